// Creation of the progress record, the start of a career and the update after a race.
#include "career/data/ProgressRecord.h"

#include <cstring>

#include "career/data/CourseTable.h"

namespace {

constexpr int32_t kEasyStartCredits = 10000;
constexpr int32_t kNormalStartCredits = 8000;
constexpr int32_t kTutorialBonus = 1000;
constexpr int32_t kStartingBatteryPrice = 5000;  // battery item 1201, owned from the start

constexpr int32_t kStartingEquipped[kPartCategoryCount] = {0, 0, 1, 0, 0};
constexpr int32_t kStartingOwned[] = {1000, 1100, 1200, 1300, 1400, 1201};

// The courses whose wins lead to the ending.
constexpr int32_t kEndingCourses[] = {1, 3, 10};

bool recordedCourse(int32_t courseIndex) {
    return courseIndex >= 0 && courseIndex <= kLastChampionshipCourse;
}

// A counter at the most a career can hold stays there, so the career can still be saved and loaded.
void countUp(int32_t& counter) {
    if (counter < kMaxPlaceCount) ++counter;
}

bool allZero(const uint8_t* bytes, size_t size) {
    for (size_t i = 0; i < size; ++i) {
        if (bytes[i] != 0) return false;
    }
    return true;
}

bool zeroOrOne(int32_t value) { return value == 0 || value == 1; }

bool ownedAndEquippedConsistent(const ProgressRecord& record) {
    for (int32_t i = 0; i < kOwnedItemSlots && record.ownedItems[i] != 0; ++i) {
        int32_t category = 0;
        int32_t row = 0;
        if (!findShopItem(record.ownedItems[i], category, row)) return false;
        if (ownedIndex(record, record.ownedItems[i]) != i) return false;  // listed twice
    }
    for (int32_t category = 0; category < kPartCategoryCount; ++category) {
        // Only shop rows: the shop lays out the other rows of the category around the equipped one.
        const int32_t row = record.equipped[category];
        if (row < 0 || row >= shopRowCount(category)) return false;
        if (ownedIndex(record, catalogueRow(category, row)->itemId) < 0) return false;
    }
    return true;
}

bool resultsConsistent(const ProgressRecord& record) {
    for (int32_t c = 0; c < kRecordCourseSlots; ++c) {
        int64_t races = 0;
        for (int32_t counter : record.results[c]) {
            if (counter < 0 || counter > kMaxPlaceCount) return false;
            races += counter;
        }
        const BestTime& best = record.bestTimes[c];
        if (best.reserved != 0) return false;
        if (c > kLastChampionshipCourse) {
            // Never written: the tutorial's race does not reach the record.
            if (races != 0 || best.lap1Split != 0 || best.lap2Split != 0 || best.finishTime != 0) return false;
            continue;
        }
        if (best.lap1Split == 0) {
            if (best.lap2Split != 0 || best.finishTime != 0) return false;
            continue;
        }
        // A best time comes with the finished race that set it, whose laps each took time.
        if (races == 0) return false;
        if (!(0 < best.lap1Split && best.lap1Split < best.lap2Split && best.lap2Split < best.finishTime)) return false;
    }
    return true;
}

}  // namespace

void initProgressRecord(ProgressRecord& record) {
    std::memset(&record, 0, sizeof record);
    record.marker = kProgressRecordMarker;
}

void startCareer(ProgressRecord& record) {
    if (record.gameMode == 0) {
        record.credits = kEasyStartCredits;
    } else if (record.gameMode == 1) {
        record.credits = kNormalStartCredits;
    }
    if (record.tutorialPlayed != 0) record.credits += kTutorialBonus;
    record.credits -= kStartingBatteryPrice;
    record.unlockLevel = 0;
    record.completedCourses = 0;
    std::memset(record.ownedItems, 0, sizeof record.ownedItems);
    std::memset(record.results, 0, sizeof record.results);
    std::memset(record.bestTimes, 0, sizeof record.bestTimes);
    std::memcpy(record.equipped, kStartingEquipped, sizeof record.equipped);
    std::memcpy(record.ownedItems, kStartingOwned, sizeof kStartingOwned);
}

void applyRaceResult(ProgressRecord& record, int32_t courseIndex, const RaceResult& result, int32_t& nextId) {
    // Credits, summed wide so that nothing wraps around; never below 0, never above the most a
    // career can hold (so that the career still saves and loads).
    const int64_t credits = static_cast<int64_t>(record.credits) + result.creditsEarned;
    if (credits < 0) {
        record.credits = 0;
    } else if (credits > kMaxCareerCredits) {
        record.credits = kMaxCareerCredits;
    } else {
        record.credits = static_cast<int32_t>(credits);
    }

    if (recordedCourse(courseIndex)) {
        // Place counters: 1st, 2nd, 3rd, or any other place.
        const int32_t place = result.finalPlace;
        countUp(record.results[courseIndex][place >= 1 && place <= 3 ? place - 1 : 3]);

        // A win raises the unlock level to the course's level, never lowers it.
        const int32_t level = courseTable[courseIndex].unlockLevel;
        if (place == 1 && level > record.unlockLevel) record.unlockLevel = static_cast<int8_t>(level);

        // Best times, only for a finished race; an equal finish time keeps the stored entry.
        if (result.lapsAtEnd > 2) {
            BestTime& best = record.bestTimes[courseIndex];
            if (best.lap1Split == 0 || result.finishTime < best.finishTime) {
                best.lap1Split = result.lap1Split;
                best.lap2Split = result.lap2Split;
                best.finishTime = result.finishTime;
            }
        }
    }

    // The ending, once per career.
    if (record.endingSeen == 0) {
        bool allWon = true;
        for (int32_t course : kEndingCourses) allWon = allWon && record.results[course][0] != 0;
        if (allWon) {
            record.endingSeen = 1;
            nextId = kEndingSceneId;
        }
    }
}

int32_t completedCourseCount(const ProgressRecord& record) {
    int32_t count = 0;
    for (int32_t c = 0; c <= kLastChampionshipCourse; ++c) {
        if (record.results[c][0] > 0) ++count;
    }
    return count;
}

bool careerRecordConsistent(const ProgressRecord& record) {
    if (record.marker != kProgressRecordMarker) return false;
    if (!allZero(record.reserved8, sizeof record.reserved8) || record.reserved31 != 0 ||
        !allZero(record.reserved42, sizeof record.reserved42) || !allZero(record.reserved72, sizeof record.reserved72) ||
        !allZero(record.reserved724, sizeof record.reserved724)) {
        return false;
    }
    if (!zeroOrOne(record.gameMode) || !zeroOrOne(record.driveMode) || !zeroOrOne(record.tutorialPlayed) ||
        !zeroOrOne(record.endingSeen)) {
        return false;
    }
    if (record.credits < 0 || record.credits > kMaxCareerCredits) return false;
    return ownedAndEquippedConsistent(record) && resultsConsistent(record);
}

void recomputeUnlockLevel(ProgressRecord& record) {
    int32_t level = 0;
    for (int32_t c = 0; c <= kLastChampionshipCourse; ++c) {
        if (record.results[c][0] > 0 && courseTable[c].unlockLevel > level) level = courseTable[c].unlockLevel;
    }
    record.unlockLevel = static_cast<int8_t>(level);
}
