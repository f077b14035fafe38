// The craft catalogue: the five part tables, their lookups and the craft statistics.
#pragma once

#include <cstdint>
#include <string>

struct ProgressRecord;

// Part categories, in the order of the progress record's `equipped`.
enum PartCategory : int32_t {
    kHullCategory = 0,
    kThrusterCategory = 1,
    kBatteryCategory = 2,
    kEngineCategory = 3,
    kSideEngineCategory = 4,
};
constexpr int32_t kPartCategoryCount = 5;

// What every row begins with. Rival-only rows (item ids 2000 and up) have an empty iconImage
// and price tag 0; they follow the shop rows of their table and never appear in the shop.
struct PartRow {
    int32_t itemId;
    int32_t price;          // credits
    const char* iconImage;  // shop picture
    int32_t priceTag;       // N of the price-tag picture "data/gui/shuttle_price_%d.png"
};

// Units: masses in kg, thrust in N, capacity and drain in battery units (capacity / drain is the
// endurance in seconds), turn rates in degrees per frame, turn ramps in frames.
struct HullSpec : PartRow {
    const char* bodyModel;
    const char* ringModel;
    float bounceFactor;
    float collisionRadius;
    float mass;
};

struct ThrusterSpec : PartRow {
    float turnRate1;
    float turnRate2;
    int32_t turnRamp1;
    int32_t turnRamp2;
    float mass;
};

struct BatterySpec : PartRow {
    float capacity;
    float mass;
};

// Used by both the engine table and the side engine table.
struct EngineSpec : PartRow {
    const char* model;
    float thrust;
    float mass;
    float drain;
};

constexpr int32_t kHullRowCount = 8;
constexpr int32_t kThrusterRowCount = 4;
constexpr int32_t kBatteryRowCount = 4;
constexpr int32_t kEngineRowCount = 5;
constexpr int32_t kSideEngineRowCount = 5;

extern const HullSpec hullTable[kHullRowCount];
extern const ThrusterSpec thrusterTable[kThrusterRowCount];
extern const BatterySpec batteryTable[kBatteryRowCount];
extern const EngineSpec engineTable[kEngineRowCount];
extern const EngineSpec sideEngineTable[kSideEngineRowCount];

// Number of rows of a category's table (0 for an unknown category).
int32_t tableRowCount(int32_t category);
// Number of leading rows of a category's table that the shop offers (0 for an unknown category).
int32_t shopRowCount(int32_t category);

// The row of a category's table, or nullptr when the category or the row index is out of range.
const PartRow* catalogueRow(int32_t category, int32_t row);
// The typed rows, nullptr when the row index is out of range.
const HullSpec* hullRow(int32_t row);
const ThrusterSpec* thrusterRow(int32_t row);
const BatterySpec* batteryRow(int32_t row);
const EngineSpec* engineRow(int32_t row);
const EngineSpec* sideEngineRow(int32_t row);

// Finds a part the shop offers by item id: true with its category and row, false for ids of
// rival-only rows and unknown ids.
bool findShopItem(int32_t itemId, int32_t& category, int32_t& row);

// Position of itemId in the record's ownedItems (at most 32 entries, stopping at the first 0),
// -1 when absent. An itemId of 0 is never found.
int32_t ownedIndex(const ProgressRecord& record, int32_t itemId);
// Position of the first 0 in ownedItems, -1 when all 32 entries are used.
int32_t firstFreeOwned(const ProgressRecord& record);

struct CraftStatistics {
    float mass;             // total mass
    float mainThrustRatio;  // engine thrust / weight
    float sideThrustRatio;  // side engine thrust / weight
    float turnRate;
    float mainEndurance;    // seconds on the main engine alone
    float fullEndurance;    // seconds on both engines
};

// Statistics of a set-up given as one row index per category. false (stats untouched) when a
// row index lies outside its table.
bool craftStatistics(const int32_t equipped[kPartCategoryCount], CraftStatistics& stats);

// The six values as the craft panel prints them, one per line.
std::string craftStatisticsText(const CraftStatistics& stats);
