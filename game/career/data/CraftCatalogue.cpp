// The craft catalogue's tables, lookups and craft statistics.
#include "career/data/CraftCatalogue.h"

#include <cstdio>

#include "career/data/ProgressRecord.h"

// Prices of the shop (the course prizes and unlock levels: career/data/CourseTable.cpp).
// A career starts with 3000 to 6000 credits and owns the first row of every category and
// battery row 1. Championship prizes run from 700 (ARIES) to 4000 (PISCES).
// - Middle rows, 2500 to 4000: one or two wins each. The engine (4000) is the largest single gain
//   (the starting craft is limited by how hard it can turn, which is the main engine's thrust);
//   the thruster (2500) sharpens the turns; the side engine and battery follow.
// - Top rows, 5000 to 8000: the strongest engine (8000) wants the biggest battery (6000) with it
//   to last a race on Normal. The top engine and thruster win CAPRICORN on Easy.
// - Hulls shave 20 to 44 kg off a 1000 kg craft and cost what hull row 1 does (10000) and a
//   little more; on Normal the lightest (row 3, 12000) is part of the set-up that wins CAPRICORN.
// - The whole top set-up (hull row 3, thruster row 2, battery row 3, engine row 2, side engine
//   row 2) costs 38000: some 20 races of a well-flown Normal career.
// Price tags: 1 for the parts every career owns, 2 for hull row 1, then 3 to 13 for the other
// shop rows in table order; each tag picture shows its row's price.
const HullSpec hullTable[kHullRowCount] = {
    // itemId price  iconImage                       tag  bodyModel                       ringModel                       bounce radius mass
    {{1000,      0, "data/gui/shuttle_frame_1.png", 1}, "data/model/shuttle00body.x",   "data/model/shuttle00ring.x",   0.9f, 250.0f, 404.2f},
    {{1001,  10000, "data/gui/shuttle_frame_2.png", 2}, "data/model/shuttle01body.x",   "data/model/shuttle00ring.x",   0.9f, 250.0f, 382.0f},
    {{1002,  10500, "data/gui/shuttle_frame_3.png", 3}, "data/model/shuttle02body.x",   "data/model/shuttle02ring.x",   0.9f, 250.0f, 364.8f},
    {{1003,  12000, "data/gui/shuttle_frame_4.png", 4}, "data/model/shuttle03body.x",   "data/model/shuttle03ring.x",   0.9f, 250.0f, 360.2f},
    {{1004,  11000, "data/gui/shuttle_frame_5.png", 5}, "data/model/shuttle04body.x",   "data/model/shuttle04ring.x",   0.9f, 250.0f, 362.5f},
    {{2000,      0, "",                             0}, "data/model/shuttle00body_e.x", "data/model/shuttle00ring_e.x", 0.9f, 250.0f, 448.0f},
    {{2001,      0, "",                             0}, "data/model/shuttle00body_e.x", "data/model/shuttle00ring_e.x", 0.9f, 250.0f, 404.0f},
    {{2002,      0, "",                             0}, "data/model/shuttle02body_e.x", "data/model/shuttle02ring_e.x", 0.9f, 250.0f, 360.0f},
};

const ThrusterSpec thrusterTable[kThrusterRowCount] = {
    // itemId price  iconImage                      tag  turnRate1 turnRate2 ramp1 ramp2 mass
    {{1100,      0, "data/gui/shuttle_thru_1.png", 1}, 0.278f,   0.278f,   10,   10,   96.0f},
    {{1101,   2500, "data/gui/shuttle_thru_2.png", 6}, 0.333f,   0.333f,    8,    8,   96.0f},
    {{1102,   5000, "data/gui/shuttle_thru_3.png", 7}, 0.389f,   0.389f,    5,    5,   96.0f},
    {{2100,      0, "",                            0}, 0.278f,   0.278f,    1,    1,   96.0f},
};

const BatterySpec batteryTable[kBatteryRowCount] = {
    // itemId price  iconImage                         tag  capacity mass
    {{1200,      0, "data/gui/shuttle_battery_1.png", 1},  600.0f,  80.0f},
    {{1201,   5000, "data/gui/shuttle_battery_2.png", 1}, 1200.0f, 160.0f},
    {{1202,   3000, "data/gui/shuttle_battery_3.png", 8}, 1400.0f, 180.0f},
    {{1203,   6000, "data/gui/shuttle_battery_4.png", 9}, 1900.0f, 220.0f},
};

// The main engines' model names "data/model/.x" and "data/model/_e.x" stand as listed; no file
// of those names is loaded or shipped.
const EngineSpec engineTable[kEngineRowCount] = {
    // itemId price  iconImage                         tag  model              thrust    mass    drain
    {{1300,      0, "data/gui/shuttle_engine_1.png",  1}, "data/model/.x",   49400.0f, 170.0f, 3.0f},
    {{1301,   4000, "data/gui/shuttle_engine_2.png", 10}, "data/model/.x",   57600.0f, 108.0f, 4.0f},
    {{1302,   8000, "data/gui/shuttle_engine_3.png", 11}, "data/model/.x",   81000.0f, 140.0f, 8.0f},
    {{2300,      0, "",                               0}, "data/model/_e.x", 57600.0f, 170.0f, 2.0f},
    {{2301,      0, "",                               0}, "data/model/_e.x", 65600.0f, 216.0f, 2.0f},
};

const EngineSpec sideEngineTable[kSideEngineRowCount] = {
    // itemId price  iconImage                           tag  model                           thrust    mass    drain
    {{1400,      0, "data/gui/shuttle_engine_1bk.png",  1}, "data/model/shuttle00side.x",   65400.0f, 170.0f,  4.0f},
    {{1401,   3500, "data/gui/shuttle_engine_2bk.png", 12}, "data/model/shuttle00side.x",   73600.0f, 216.0f,  5.6f},
    {{1402,   7000, "data/gui/shuttle_engine_3bk.png", 13}, "data/model/shuttle00side.x",   97000.0f, 280.0f, 10.0f},
    {{2400,      0, "",                                 0}, "data/model/shuttle00side_e.x", 73600.0f, 170.0f,  2.0f},
    {{2401,      0, "",                                 0}, "data/model/shuttle02side_e.x", 81600.0f, 216.0f,  2.0f},
};

namespace {

constexpr int32_t kRowCounts[kPartCategoryCount] = {kHullRowCount, kThrusterRowCount, kBatteryRowCount,
                                                     kEngineRowCount, kSideEngineRowCount};
constexpr int32_t kShopRowCounts[kPartCategoryCount] = {5, 3, 4, 3, 3};

constexpr float kStandardGravity = 9.80665f;  // m/s^2, turns thrust into a thrust-to-weight ratio

bool validCategory(int32_t category) { return category >= 0 && category < kPartCategoryCount; }

template <typename Row>
const Row* rowOf(const Row* table, int32_t count, int32_t row) {
    return row >= 0 && row < count ? &table[row] : nullptr;
}

}  // namespace

int32_t tableRowCount(int32_t category) { return validCategory(category) ? kRowCounts[category] : 0; }

int32_t shopRowCount(int32_t category) { return validCategory(category) ? kShopRowCounts[category] : 0; }

const HullSpec* hullRow(int32_t row) { return rowOf(hullTable, kHullRowCount, row); }
const ThrusterSpec* thrusterRow(int32_t row) { return rowOf(thrusterTable, kThrusterRowCount, row); }
const BatterySpec* batteryRow(int32_t row) { return rowOf(batteryTable, kBatteryRowCount, row); }
const EngineSpec* engineRow(int32_t row) { return rowOf(engineTable, kEngineRowCount, row); }
const EngineSpec* sideEngineRow(int32_t row) { return rowOf(sideEngineTable, kSideEngineRowCount, row); }

const PartRow* catalogueRow(int32_t category, int32_t row) {
    switch (category) {
        case kHullCategory: return hullRow(row);
        case kThrusterCategory: return thrusterRow(row);
        case kBatteryCategory: return batteryRow(row);
        case kEngineCategory: return engineRow(row);
        case kSideEngineCategory: return sideEngineRow(row);
        default: return nullptr;
    }
}

bool findShopItem(int32_t itemId, int32_t& category, int32_t& row) {
    for (int32_t c = 0; c < kPartCategoryCount; ++c) {
        for (int32_t r = 0; r < kShopRowCounts[c]; ++r) {
            if (catalogueRow(c, r)->itemId == itemId) {
                category = c;
                row = r;
                return true;
            }
        }
    }
    return false;
}

int32_t ownedIndex(const ProgressRecord& record, int32_t itemId) {
    for (int32_t i = 0; i < kOwnedItemSlots && record.ownedItems[i] != 0; ++i) {
        if (record.ownedItems[i] == itemId) return i;
    }
    return -1;
}

int32_t firstFreeOwned(const ProgressRecord& record) {
    for (int32_t i = 0; i < kOwnedItemSlots; ++i) {
        if (record.ownedItems[i] == 0) return i;
    }
    return -1;
}

bool craftStatistics(const int32_t equipped[kPartCategoryCount], CraftStatistics& stats) {
    const HullSpec* hull = hullRow(equipped[kHullCategory]);
    const ThrusterSpec* thruster = thrusterRow(equipped[kThrusterCategory]);
    const BatterySpec* battery = batteryRow(equipped[kBatteryCategory]);
    const EngineSpec* engine = engineRow(equipped[kEngineCategory]);
    const EngineSpec* side = sideEngineRow(equipped[kSideEngineCategory]);
    if (!hull || !thruster || !battery || !engine || !side) return false;

    // 32-bit float arithmetic, summed in this order, as the craft's own motion model does.
    const float mass = hull->mass + battery->mass + thruster->mass + engine->mass + side->mass;
    stats.mass = mass;
    stats.mainThrustRatio = engine->thrust / (mass * kStandardGravity);
    stats.sideThrustRatio = side->thrust / (mass * kStandardGravity);
    stats.turnRate = thruster->turnRate1;
    stats.mainEndurance = battery->capacity / engine->drain;
    stats.fullEndurance = battery->capacity / (side->drain + engine->drain);
    return true;
}

std::string craftStatisticsText(const CraftStatistics& stats) {
    char text[160];
    std::snprintf(text, sizeof text, "%0.1f\n  %0.2f\n  %0.2f\n %0.3f\n   %0.0f\n   %0.0f",
                  static_cast<double>(stats.mass), static_cast<double>(stats.mainThrustRatio),
                  static_cast<double>(stats.sideThrustRatio), static_cast<double>(stats.turnRate),
                  static_cast<double>(stats.mainEndurance), static_cast<double>(stats.fullEndurance));
    return text;
}
