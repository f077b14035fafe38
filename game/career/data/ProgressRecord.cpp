// Creation of the progress record, the start of a career and the update after a race.
#include "career/data/ProgressRecord.h"

#include <cstring>
#include <limits>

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

// Counters of a saved career are outside data; a counter at the top of its range stays there.
void countUp(int32_t& counter) {
    if (counter < std::numeric_limits<int32_t>::max()) ++counter;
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
    // Credits, summed wide so that a large saved balance cannot wrap around; never below 0.
    const int64_t credits = static_cast<int64_t>(record.credits) + result.creditsEarned;
    if (credits < 0) {
        record.credits = 0;
    } else if (credits > std::numeric_limits<int32_t>::max()) {
        record.credits = std::numeric_limits<int32_t>::max();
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

void recomputeUnlockLevel(ProgressRecord& record) {
    int32_t level = 0;
    for (int32_t c = 0; c <= kLastChampionshipCourse; ++c) {
        if (record.results[c][0] > 0 && courseTable[c].unlockLevel > level) level = courseTable[c].unlockLevel;
    }
    record.unlockLevel = static_cast<int8_t>(level);
}
