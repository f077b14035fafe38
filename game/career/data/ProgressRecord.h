// The progress record (one career's 728-byte state, stored in every save slot) and its rules.
#pragma once

#include <cstddef>
#include <cstdint>

#include "career/data/CraftCatalogue.h"
#include "shell/framework/SceneIds.h"

#if !defined(__BYTE_ORDER__) || __BYTE_ORDER__ != __ORDER_LITTLE_ENDIAN__
#error "The progress record is stored as its in-memory image, which is little-endian."
#endif

constexpr uint32_t kProgressRecordMarker = 0x390D2C50;
constexpr int32_t kRecordCourseSlots = 16;  // course indices 0 to 12 are used, 13 to 15 never
constexpr int32_t kOwnedItemSlots = 32;
constexpr int32_t kPlaceCounters = 4;       // 1st, 2nd, 3rd, any other place (or left early)

// The most a career can hold. A race pays at most 4000 credits (a win on PISCES) and even the
// shortest race a career counts, a retire straight after the start, lasts the countdown and the
// retire's wait, over ten seconds; a win takes the fly-by, three laps and the finish as well. So
// a billion credits is 250,000 wins on the best-paid course and ten million races on one counter
// over three years of racing without a break: no career gets there, and a saved one beyond either
// is damaged. The race update stops counting at both.
constexpr int32_t kMaxCareerCredits = 1000000000;
constexpr int32_t kMaxPlaceCount = 10000000;

// Best race of a course, milliseconds from the start. An entry whose lap1Split is 0 is empty.
struct BestTime {
    int32_t lap1Split;
    int32_t lap2Split;
    int32_t finishTime;
    int32_t reserved;  // always 0
};

// Every field sits at a fixed byte offset (checked below); reserved bytes stay 0.
struct ProgressRecord {
    uint32_t marker;            // kProgressRecordMarker; a save slot starting with 0 is empty
    uint32_t salt;              // scramble salt of the save slot; 0 = body stored plain
    uint8_t reserved8[8];
    int64_t saveTime;           // seconds since 1970 (UTC) of the last save, 0 before it
    int32_t gameMode;           // 0 Easy, 1 Normal
    int8_t completedCourses;    // courses 0 to 12 won at least once, counted at save
    int8_t unlockLevel;         // highest unlock level among the courses won
    uint8_t tutorialPlayed;     // 1 when the tutorial was played before this career began
    uint8_t reserved31;
    int32_t savedCredits;       // credits at the last save, for the slot list
    int32_t credits;
    uint8_t driveMode;
    uint8_t endingSeen;
    uint8_t reserved42[10];
    int32_t equipped[kPartCategoryCount];  // row index per category: hull, thruster, battery,
                                           // engine, side engine
    uint8_t reserved72[12];
    int32_t ownedItems[kOwnedItemSlots];   // item ids in order of purchase, ended by the first 0
    int32_t results[kRecordCourseSlots][kPlaceCounters];
    BestTime bestTimes[kRecordCourseSlots];
    uint8_t reserved724[4];
};

static_assert(sizeof(BestTime) == 16, "best time entry is four words");
static_assert(sizeof(ProgressRecord) == 728, "the progress record is 728 bytes");
static_assert(offsetof(ProgressRecord, marker) == 0, "marker");
static_assert(offsetof(ProgressRecord, salt) == 4, "salt");
static_assert(offsetof(ProgressRecord, reserved8) == 8, "reserved 8");
static_assert(offsetof(ProgressRecord, saveTime) == 16, "saveTime");
static_assert(offsetof(ProgressRecord, gameMode) == 24, "gameMode");
static_assert(offsetof(ProgressRecord, completedCourses) == 28, "completedCourses");
static_assert(offsetof(ProgressRecord, unlockLevel) == 29, "unlockLevel");
static_assert(offsetof(ProgressRecord, tutorialPlayed) == 30, "tutorialPlayed");
static_assert(offsetof(ProgressRecord, reserved31) == 31, "reserved 31");
static_assert(offsetof(ProgressRecord, savedCredits) == 32, "savedCredits");
static_assert(offsetof(ProgressRecord, credits) == 36, "credits");
static_assert(offsetof(ProgressRecord, driveMode) == 40, "driveMode");
static_assert(offsetof(ProgressRecord, endingSeen) == 41, "endingSeen");
static_assert(offsetof(ProgressRecord, reserved42) == 42, "reserved 42");
static_assert(offsetof(ProgressRecord, equipped) == 52, "equipped");
static_assert(offsetof(ProgressRecord, reserved72) == 72, "reserved 72");
static_assert(offsetof(ProgressRecord, ownedItems) == 84, "ownedItems");
static_assert(offsetof(ProgressRecord, results) == 212, "results");
static_assert(offsetof(ProgressRecord, bestTimes) == 468, "bestTimes");
static_assert(offsetof(ProgressRecord, reserved724) == 724, "reserved 724");

// What the race screen reports after every race.
struct RaceResult {
    int32_t creditsEarned;  // negative for the retire fine
    int32_t finalPlace;     // 1 for the winner; above 3 (also when left early) counts as other
    int32_t lapsAtEnd;      // laps completed; above 2 means the race was finished
    int32_t lap1Split;      // milliseconds from the start
    int32_t lap2Split;
    int32_t finishTime;
};

// Scene id of the ending screen, which a race update may name instead of the race's own choice.
constexpr int32_t kEndingSceneId = sceneid::kEnding;

// Start-up: all 728 bytes 0, then the marker.
void initProgressRecord(ProgressRecord& record);

// A new career, when the career hub is entered from the game mode select or the tutorial:
// starting credits by game mode (+1000 after the tutorial, -5000 for the starting battery),
// results and best times cleared, the starting parts owned and equipped.
void startCareer(ProgressRecord& record);

// Folds a race on courseIndex into the record: credits (never below 0), place counters, unlock
// level, best times, and the ending, which sets nextId to 14 once courses 1, 3 and 10 have all
// been won in this career. Course indices outside 0 to 12 change only credits and the ending.
void applyRaceResult(ProgressRecord& record, int32_t courseIndex, const RaceResult& result, int32_t& nextId);

// The number of course indices 0 to 12 whose first-place counter is above 0.
int32_t completedCourseCount(const ProgressRecord& record);

// Whether the record holds a career that the game's own rules can produce: the marker; reserved
// bytes 0; game mode, drive mode and the two flags 0 or 1; credits from 0 to kMaxCareerCredits;
// owned ids (up to the first 0) shop parts listed once; each equipped row a shop row of its
// category whose part is owned; place counters from 0 to kMaxPlaceCount; best times empty (all
// 0) or 0 < lap1Split < lap2Split < finishTime on a course with a race counted; course slots 13
// to 15 never written. The unlock level, the completed-course count, savedCredits and saveTime
// are not looked at: a load recomputes the first and the others are the slot list's.
bool careerRecordConsistent(const ProgressRecord& record);

// unlockLevel = the highest unlock level among the course indices 0 to 12 won at least once, 0
// when none: what a loaded career is entitled to, whatever value its slot held.
void recomputeUnlockLevel(ProgressRecord& record);
