// Whole careers played from a new Easy or Normal career to the ending, with one stated policy
// (which course to race, which part to buy) and a pilot skill, on the race simulator's races.
#pragma once

#include <irrlicht.h>

#include <cstdint>
#include <map>
#include <vector>

#include "career/data/CraftCatalogue.h"
#include "career/data/ProgressRecord.h"
#include "craft/PlayerPilot.h"

namespace careersim {

struct CareerSetup {
    int32_t mode = 1;  // 0 Easy, 1 Normal
    playerpilot::PilotSkill skill = playerpilot::PilotSkill::Cautious;
    unsigned seed = 1;
    int32_t raceLimit = 250;  // a career without the ending after this many races is a dead end
};

struct RaceEntry {
    int32_t course = 0;
    int32_t place = 0;          // 13 for a retire
    int32_t creditsEarned = 0;  // negative for the retire fine
    int32_t creditsAfter = 0;
};

struct Purchase {
    int32_t afterRace = 0;  // races flown before it was bought
    int32_t category = 0, row = 0, price = 0;
    float secondsSaved = 0.0f;  // over the probe races, as the policy judged it
};

struct CareerLog {
    bool endingReached = false;
    int32_t startCredits = 0;
    std::vector<RaceEntry> races;  // in order; the ending follows the last when reached
    std::vector<Purchase> purchases;
    int32_t places[4] = {};  // 1st, 2nd, 3rd, other
    int32_t longestDryRun = 0, dryRunEnd = 0;  // races in a row without a prize, and the last of them
};

// Seconds the player's pilot needs for the probe races with a set-up: the gain of a part is the
// time it saves there. Kept across careers of one run (same set-up, same mode and skill, same time).
class ProbeTimes {
public:
    float seconds(irr::scene::ISceneManager* manager, int32_t mode, playerpilot::PilotSkill skill,
                  const int32_t parts[kPartCategoryCount]);

private:
    std::map<std::vector<int32_t>, float> known;
};

// Whether a win on the course opens a course that is locked now: a win of the top level opens
// none, so the policy does not count it as leading on.
bool winOpensACourse(const ProgressRecord& record, int32_t courseIndex);

// Plays one career. Same set-up, same log.
void playCareer(irr::scene::ISceneManager* manager, const CareerSetup& setup, ProbeTimes& probes, CareerLog& log);

// The policy in words, as the tool's help prints it.
extern const char* const kPolicyText;

}  // namespace careersim
