// One race without a window (NULL driver): the player's craft, flown by a pilot of a chosen skill,
// against the 13 rivals as the race builds them. Shared by vantrel-sim and vantrel-career-sim.
#pragma once

#include <irrlicht.h>

#include <cstdint>

#include "career/data/CraftCatalogue.h"
#include "craft/PlayerPilot.h"

namespace racesim {

constexpr int32_t kRivals = 13;
constexpr int32_t kLaps = 3;
constexpr uint32_t kTickMs = 25;
constexpr int32_t kStartSignalTicks = 80;
constexpr int32_t kTickLimit = 40 * 60 * 10;  // ten simulated minutes after the start signal

// When each craft first counted each ring of its race (rings passed 1 to three laps' worth), and
// how fast it was then: where on the course the player gains or loses on the field.
struct RingTimes {
    static constexpr int32_t kMaxRings = kLaps * 128 + 1;
    int32_t tick[kRivals + 1][kMaxRings];  // ticks from the start signal, -1 until counted
    float speed[kRivals + 1][kMaxRings];   // world units per second when counted
};

struct RaceSetup {
    int32_t courseIndex = 1;
    int32_t mode = 1;  // 0 Easy, 1 Normal
    unsigned seed = 1;
    int32_t parts[kPartCategoryCount] = {0, 0, 1, 0, 0};  // hull, thruster, battery, engine, side engine
    playerpilot::PilotSkill skill = playerpilot::PilotSkill::Cautious;
    // Stop as soon as the player's race is decided (finish or retire) instead of when every
    // craft is home: all a career needs.
    bool stopWhenPlayerDone = false;
    RingTimes* ringTimes = nullptr;  // filled in when given
};

// How one craft fared.
struct CraftResult {
    int32_t finishTick = -1;  // ticks from the start signal to the end of lap 3, -1 if not reached
    int32_t laps = 0;
    int32_t ticksRaced = 0;
    int32_t wallTicks = 0;
    int32_t collisions = 0;
    int32_t hullRow = 0;
};

// Where the player's energy went, and how each lap went.
struct PlayerLedger {
    float engine = 0.0f, brake = 0.0f, wall = 0.0f, contact = 0.0f;
    int32_t lapTicks[kLaps] = {}, lapWallTicks[kLaps] = {};
    int32_t lapEndTick[kLaps] = {-1, -1, -1};  // tick at the end of each lap, -1 if not reached
    int32_t place = 0;                        // at the finish, as the race ranks it
    float batteryLeft = 0.0f, batteryCapacity = 0.0f;
    bool retired = false;  // the battery ran flat
    int32_t placeChanges = 0;  // ticks on which the race's place display changed, start signal to finish
};

struct RaceReport {
    int32_t ringCount = 0;
    CraftResult craft[kRivals + 1];  // 0 the player, 1.. the rivals
    PlayerLedger player;
    bool playerFinished() const { return craft[0].finishTick >= 0; }
};

// How close the race was at the finish, in seconds: first to last of every craft that finished,
// and the player to the rival that finished nearest in time (-1 when the player did not finish).
struct FieldSpread {
    float firstToLast = 0.0f;
    float playerToNearest = -1.0f;
};
FieldSpread fieldSpread(const RaceReport& report);

// Races one course as the race screen does, tick by tick. The scene manager is cleared first.
// Same set-up, same report.
void raceCourse(irr::scene::ISceneManager* manager, const RaceSetup& setup, RaceReport& report);

// What the race screen would report to the career for this race (retire fine, prize split by place).
struct CareerRaceResult {
    int32_t creditsEarned = 0;
    int32_t finalPlace = 14;
    int32_t lapsAtEnd = 0;
    int32_t lap1Split = 0, lap2Split = 0, finishTime = 0;  // milliseconds from the start signal
};
CareerRaceResult careerResult(const RaceReport& report, int32_t prize);

// Parses a pilot skill name ("cautious", "good", "best"); false when none matches.
bool parseSkill(const char* text, playerpilot::PilotSkill& skill);

}  // namespace racesim
