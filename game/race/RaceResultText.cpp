// The result panel's words, from the career record before and after the race.
#include "race/RaceResultText.h"

#include "career/data/CourseTable.h"

#include <cctype>
#include <cstdio>

namespace {
// Turns a race's outcome into display strings. describe takes the finish or retirement from the
// race result, but reads the best time, money and onward step from the two career records, so the
// panel shows what the record really holds. ordinal and time format single numbers for it. No
// state is kept between calls.
constexpr int32_t kRacers = 14;

// The pattern must hold exactly one %lld, and text beyond 63 characters is cut off.
std::string format(const char* pattern, long long value) {
    char text[64];
    std::snprintf(text, sizeof text, pattern, value);
    return text;
}

// All three times must match, so a race that leaves the stored best unchanged is not reported as a
// new one.
bool sameBest(const BestTime& a, const BestTime& b) {
    return a.lap1Split == b.lap1Split && a.lap2Split == b.lap2Split && a.finishTime == b.finishTime;
}
}  // namespace

std::string RaceResultText::ordinal(int32_t place) {
    // 11, 12 and 13 keep "th" in every hundred: 112 gives "112th", while 21 gives "21st".
    const int32_t lastTwo = place % 100;
    const char* suffix = "th";
    if (lastTwo < 11 || lastTwo > 13) {
        switch (place % 10) {
            case 1: suffix = "st"; break;
            case 2: suffix = "nd"; break;
            case 3: suffix = "rd"; break;
            default: break;
        }
    }
    return std::to_string(place) + suffix;
}

std::string RaceResultText::time(int32_t ms) {
    char text[32];
    // 83456 ms splits into 1, 23 and 456, shown as 01'23"456. Minutes do not wrap into hours.
    std::snprintf(text, sizeof text, "%.2d'%.2d\"%.3d", ms / 60000, (ms / 1000) % 60, ms % 1000);
    return text;
}

RaceResultText RaceResultText::describe(int32_t courseIndex, const RaceResult& result, const ProgressRecord& before,
                                        const ProgressRecord& after) {
    RaceResultText text;
    const bool finished = result.lapsAtEnd > 2;
    const CourseRow* row = courseRow(courseIndex);
    std::string course = row ? row->name : "Race";
    // toupper needs a non-negative value, hence the cast through unsigned char.
    for (char& c : course) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    text.title = course + (finished ? " - FINISHED" : " - RETIRED");
    text.place = finished ? ordinal(result.finalPlace) + " of " + std::to_string(kRacers) : "Retired";
    text.raceTime = finished ? time(result.finishTime) : "--'--\"---";

    // This range check also guards the bestTimes indexing below.
    const bool kept = courseIndex >= 0 && courseIndex <= kLastChampionshipCourse;
    if (!kept) {
        text.bestTime = "not kept";
    } else {
        const BestTime& best = after.bestTimes[courseIndex];
        // A first lap split of 0 marks a course without a best time.
        text.bestTime = best.lap1Split == 0 ? "none" : time(best.finishTime);
        text.newBest = finished && best.lap1Split != 0 && !sameBest(best, before.bestTimes[courseIndex]);
    }

    // What the record's rules took or gave, which a fine larger than the balance makes smaller
    // than the fine.
    const long long applied = static_cast<long long>(after.credits) - before.credits;
    if (!finished) {
        text.moneyLabel = "Fine";
        if (result.creditsEarned == 0) {
            text.money = "none";
        } else if (applied == 0) {
            text.money = "none taken (no credits held)";
        } else {
            // The amount is negative and brings its own minus sign. With 40 credits held and a
            // fine of 60, this gives "-40 credits", then " (of 60, all you held)".
            text.money = format("%lld credits", applied);
            // A fine larger than the balance takes the balance.
            if (applied != result.creditsEarned)
                text.money += format(" (of %lld, all you held)", -static_cast<long long>(result.creditsEarned));
        }
    } else {
        text.moneyLabel = "Prize";
        text.money = applied == 0 ? "none" : format("+%lld credits", applied);
    }
    text.credits = format("%lld", static_cast<long long>(after.credits));
    // The record's rules mark the ending seen on the race that earns it, and the ending follows.
    text.onward = after.endingSeen != 0 && before.endingSeen == 0 ? "the ending" : "the career hub";
    return text;
}
