// The words of the result panel shown after a race: place, race time, best time and the credits
// won or the fine, read off the career record before and after the race's result is folded in.
#pragma once

#include "career/data/ProgressRecord.h"

#include <cstdint>
#include <string>

struct RaceResultText {
    std::string title;       // "ARIES - FINISHED" or "PRACTICE TRACK - RETIRED": the course in capitals
    std::string place;       // "3rd of 14", or "Retired"
    std::string raceTime;    // the finish time, as the race's timer shows it
    std::string bestTime;    // the course's best after this race ("none" when it has none)
    bool newBest = false;    // this race set the best time
    std::string moneyLabel;  // "Prize" or "Fine"
    std::string money;       // "+600 credits", "-60 credits", "none"
    std::string credits;     // the balance after the race
    std::string onward;      // what comes next: "the career hub", or "the ending" the race has earned

    // `before` is the career as the race found it; `after` the same career with the race's
    // result folded in by the career's own rules (applyRaceResult), so that the panel shows
    // what is applied, to the credit.
    static RaceResultText describe(int32_t courseIndex, const RaceResult& result, const ProgressRecord& before,
                                   const ProgressRecord& after);
    // "1st", "2nd", "3rd", "4th" ... "11th", "12th", "13th", "21st".
    static std::string ordinal(int32_t place);
    // Milliseconds as mm'ss"mmm.
    static std::string time(int32_t ms);
};
