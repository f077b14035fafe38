// The race loop of the simulators: grid, pilots, motion, collisions and the player's ledger.
//
// The 13 rivals are built as the race builds them (rows, course and Easy masses, start grid) and
// every 25 ms tick runs the race's order of calls: the player's keys from its pilot, its control,
// effects and jets, each rival's step and effects, then the collisions with the player first.
#include "race_sim/RaceSim.h"

#include <cstdlib>
#include <cstring>

#include "career/data/CourseTable.h"
#include "craft/CraftTrack.h"
#include "craft/ShuttleShipEnemy.h"
#include "craft/ShuttleShipMine.h"
#include "craft/SkilledPilot.h"

using namespace irr;

namespace racesim {

namespace {

// Runs a race without drawing it, in fixed ticks of kTickMs, and turns it into figures. raceCourse
// builds the craft from part rows, sets them on this grid and loops until all are done, the player
// is done if the setup asks for that, or the tick limit is reached. Along the way it fills the
// report, where index 0 is the player and rival i is at i + 1. fieldSpread and careerResult only
// read a filled report. Tick counts in it start at 1, with -1 for something that did not happen.
const float kGrid[14][2] = {{0, 3750},     {1750, 2500},   {3500, 1250},  {-1750, 2500}, {0, 1250},
                            {1750, 0},     {3500, -1250},  {-3500, 1250}, {-1750, 0},    {0, -1250},
                            {1750, -2500}, {-3500, -1250}, {-1750, -2500}, {0, -3750}};

// Craft built from their part rows without meshes: the body is an empty node.
template <class Base>
struct SimCraft : Base {
    using Base::setUpFromParts;
    // The node needs a mesh that is not null, so it gets one with a single empty frame. addMesh
    // and the node take their own references, which is why both local ones are dropped. The node
    // belongs to the scene manager and lasts until the scene is cleared.
    void attachBody(scene::ISceneManager* manager) {
        scene::SAnimatedMesh* empty = new scene::SAnimatedMesh();
        scene::SMesh* frame = new scene::SMesh();
        empty->addMesh(frame);
        frame->drop();
        this->bodyNode = manager->addAnimatedMeshSceneNode(empty);
        empty->drop();
    }
};

}  // namespace

void raceCourse(scene::ISceneManager* manager, const RaceSetup& setup, RaceReport& report) {
    // Report and scene may come from an earlier race. Resetting both, and the random generator,
    // keeps that race's results, nodes and random draws out of this one.
    report = RaceReport();
    manager->clear();
    std::srand(setup.seed);
    const int32_t courseIndex = setup.courseIndex;
    const int32_t mode = setup.mode;
    CraftTrack track;
    track.readLayout(*courseTable[courseIndex].ringLayout);
    report.ringCount = track.ringCount;

    SimCraft<ShuttleShipEnemy> rivals[kRivals];
    ShuttleShip* rivalList[kRivals];
    for (int32_t i = 0; i < kRivals; ++i) {
        SimCraft<ShuttleShipEnemy>& rival = rivals[i];
        // Hull rows repeat as 5, 6, 7: rival 0 gets 5, rival 2 gets 7 and rival 3 gets 5 again.
        // The engine rows of a row 7 hull must be changed before setUpFromParts, which builds the
        // craft from its rows.
        rival.hullRow = 5 + i % 3;
        if (rival.hullRow == 7 && courseIndex != 1 && courseIndex != 3) rival.engineRow = rival.sideEngineRow = 4;
        rival.setUpFromParts();
        // Mass is adjusted on top of what the parts gave, so this follows setUpFromParts. Each
        // mass change is followed by updatePerformance to bring the derived figures in line.
        rival.mass += ShuttleShipEnemy::courseMassChange(courseIndex);
        rival.updatePerformance();
        rival.attachBody(manager);
        if (mode == 0) {
            rival.mass += 300.0f;
            rival.updatePerformance();
        }
        rivalList[i] = &rival;
        report.craft[i + 1].hullRow = rival.hullRow;
    }
    SimCraft<ShuttleShipMine> player;
    player.hullRow = setup.parts[kHullCategory];
    player.thrusterRow = setup.parts[kThrusterCategory];
    player.batteryRow = setup.parts[kBatteryCategory];
    player.engineRow = setup.parts[kEngineCategory];
    player.sideEngineRow = setup.parts[kSideEngineCategory];
    player.setUpFromParts();
    player.updatePerformance();
    player.attachBody(manager);
    // The Easy bonus has to come before the battery is filled and the capacity reported: a battery
    // of 1000 then starts, and is reported, at 1400.
    if (mode == 0) player.batteryCapacity += 400.0f;
    player.battery = player.batteryCapacity;
    player.easyMode = mode == 0;
    player.finished = 0;  // flown through its keys by the pilot below
    report.craft[0].hullRow = player.hullRow;
    report.player.batteryCapacity = player.batteryCapacity;
    SkilledPilot pilot(setup.skill, setup.seed);

    // Start grid.
    const int32_t playerSlot = std::rand() % 13;
    const core::vector3df firstRing = track.ringCount > 0 ? track.rotations[0] : core::vector3df(0, 0, 0);
    int32_t nextRival = 0;
    // Rivals fill the free slots in index order: with the player in slot 4, rivals 0 to 3 take
    // slots 0 to 3 and rival 4 takes slot 5. The loop ends once the rivals run out, so the
    // player's slot must not be the last one; drawing it from 0 to 12 ensures that, as slot 13
    // then goes to a rival.
    for (int32_t slot = 0; slot < 14 && nextRival < kRivals; ++slot) {
        ShuttleShip* craft = slot == playerSlot ? static_cast<ShuttleShip*>(&player) : rivalList[nextRival];
        if (slot != playerSlot) craft->racerIndex = nextRival++;
        craft->gridSlot = slot;
        craft->bodyNode->setPosition(core::vector3df(kGrid[slot][0], kGrid[slot][1], 0));
        // The craft take the pitch of the first ring and its yaw turned by half a circle, without
        // roll.
        craft->bodyNode->setRotation(core::vector3df(firstRing.X, firstRing.Y - 180.0f, 0));
        // Nothing is drawn here that would refresh the absolute transform, so it is done by hand
        // after placing the node.
        craft->bodyNode->updateAbsolutePosition();
    }
    player.position = player.bodyNode->getPosition();
    player.rotation = player.bodyNode->getRotation();

    CraftResult* results = report.craft;
    ShuttleShip* all[kRivals + 1] = {&player};
    for (int32_t i = 0; i < kRivals; ++i) all[i + 1] = rivalList[i];
    bool playerOut = false;
    PlayerLedger& ledger = report.player;
    const float dt = kTickMs / 1000.0f;
    int32_t shownPlace = 0;
    RingTimes* rings = setup.ringTimes;
    if (rings) {
        for (int32_t c = 0; c <= kRivals; ++c) {
            for (int32_t k = 0; k < RingTimes::kMaxRings; ++k) {
                // Ring 0 counts as passed at the start; -1 marks the others as not reached yet.
                rings->tick[c][k] = k == 0 ? 0 : -1;
                rings->speed[c][k] = 0.0f;
            }
        }
    }
    for (int32_t tick = 0; tick < kTickLimit + kStartSignalTicks; ++tick) {
        // Fixed for the whole tick before anything moves, so the tick in which the player finishes
        // still counts as racing in the ledger.
        const bool playerRacing = !playerOut && results[0].finishTick < 0;
        if (!playerOut) {
            const float before = player.battery;
            // After the finish the race hands the craft to its automatic pilot.
            if (playerRacing) pilot.fly(player, kTickMs, track);
            else player.finished = 1;
            // Reads the keys the pilot has just set; called before the pilot, it would fly on
            // those of the previous tick.
            player.control(kTickMs, nullptr, track);
            player.updateEffects(kTickMs);
            player.updateJets(kTickMs);
            if (playerRacing) {
                // step's own order: engine, then brake, then the wall takes the rest.
                const float engine = (player.thrustKey || player.steerThrust) ? player.engineDrain * dt : 0.0f;
                const float brake = (player.brakeKey || player.steerBrake) ? player.brakeDrain * dt : 0.0f;
                ledger.engine += engine;
                ledger.brake += brake;
                // Engine and brake shares are computed from their rates, and the wall gets the
                // rest. If the battery falls from 100 to 97 with an engine drain of 40 per second
                // and no brake, the engine takes 40 * 0.025 = 1 and the wall 2.
                ledger.wall += before - player.battery - engine - brake;
                // In the finishing tick lapsCompleted has already reached kLaps, one past the last
                // array slot, so that tick is booked on the last lap.
                const int32_t lap = player.lapsCompleted < kLaps ? player.lapsCompleted : kLaps - 1;
                ++ledger.lapTicks[lap];
                if (player.hitCount > 0) ++ledger.lapWallTicks[lap];
            }
            if (player.battery < 0.0f && playerRacing) playerOut = true;  // the race retires it
        }
        for (int32_t i = 0; i < kRivals; ++i) {
            rivals[i].step(kTickMs, track);
            rivals[i].updateEffects(kTickMs);
        }
        if (!playerOut) {
            // A fresh reading separates what contacts cost from the engine, brake and wall shares
            // above.
            const float before = player.battery;
            player.collideWith(kTickMs, rivalList, kRivals);
            if (playerRacing) ledger.contact += before - player.battery;
            if (player.battery < 0.0f && playerRacing) playerOut = true;
        }
        if (playerRacing && !playerOut) {
            const int32_t place = player.currentPlace(kRivals, rivalList);
            // shownPlace is 0 until the first reading, so taking up the first place is not counted
            // as a change.
            if (shownPlace > 0 && place != shownPlace) ++ledger.placeChanges;
            shownPlace = place;
            for (int32_t lap = 0; lap < kLaps; ++lap) {
                // Written once per lap, because the value is no longer negative afterwards. The +
                // 1 makes it the number of ticks flown.
                if (ledger.lapEndTick[lap] < 0 && player.lapsCompleted > lap) ledger.lapEndTick[lap] = tick + 1;
            }
            // Reached in one tick only, since playerRacing is false from the next one on. Place
            // and battery are therefore those at the line, whatever the craft does later.
            if (player.lapsCompleted >= kLaps) {
                ledger.place = player.currentPlace(kRivals, rivalList);
                ledger.batteryLeft = player.battery;
            }
        }
        // Each rival is tested only against those after it, so each pair is handled once: rival 0
        // against 1 to 12, rival 1 against 2 to 12.
        for (int32_t i = 0; i + 1 < kRivals; ++i) rivals[i].collideWith(kTickMs, rivalList + i + 1, kRivals - i - 1);

        if (rings) {
            for (int32_t c = 0; c <= kRivals; ++c) {
                const int32_t passed = all[c]->ringsPassed;
                // Keeps the first time a count is seen. If a craft's count rose by two within one
                // tick, the ring in between would stay at -1.
                if (passed <= 0 || passed >= RingTimes::kMaxRings || rings->tick[c][passed] >= 0) continue;
                rings->tick[c][passed] = tick + 1;
                rings->speed[c][passed] = all[c]->velocity.getLength();
            }
        }
        bool allDone = true;
        for (int32_t c = 0; c <= kRivals; ++c) {
            CraftResult& r = results[c];
            ShuttleShip* craft = all[c];
            // Finished craft and a retired player are skipped, so their figures stay frozen and
            // they do not hold up allDone.
            if (r.finishTick >= 0 || (c == 0 && playerOut)) continue;
            ++r.ticksRaced;
            if (craft->hitCount > 0) ++r.wallTicks;
            if (craft->collided) ++r.collisions;
            r.laps = craft->lapsCompleted;
            if (craft->lapsCompleted >= kLaps) r.finishTick = tick + 1;
            else allDone = false;  // the player too: it races on after the last rival
        }
        if (allDone) break;
        if (setup.stopWhenPlayerDone && (playerOut || results[0].finishTick >= 0)) break;
    }
    ledger.retired = playerOut;
    // A finisher's battery was saved at the line; for a retired or timed-out player the last value
    // is used, which can be below zero.
    if (results[0].finishTick < 0) ledger.batteryLeft = player.battery;
}

FieldSpread fieldSpread(const RaceReport& report) {
    FieldSpread spread;
    int32_t first = -1, last = -1;
    for (const CraftResult& r : report.craft) {
        if (r.finishTick < 0) continue;
        if (first < 0 || r.finishTick < first) first = r.finishTick;
        if (r.finishTick > last) last = r.finishTick;
    }
    // A single finisher gives a spread of 0. Finishes at ticks 4000 and 4400 give 400 * 25 / 1000
    // = 10 seconds.
    if (first >= 0) spread.firstToLast = (last - first) * kTickMs / 1000.0f;
    const int32_t mine = report.craft[0].finishTick;
    // Without a finish of the player there is no gap to measure, so playerToNearest keeps its
    // initial value.
    if (mine < 0) return spread;
    for (int32_t c = 1; c <= kRivals; ++c) {
        const int32_t theirs = report.craft[c].finishTick;
        if (theirs < 0) continue;
        // The gap has no sign: a rival just behind counts as much as one just ahead.
        const float gap = std::abs(theirs - mine) * kTickMs / 1000.0f;
        if (spread.playerToNearest < 0.0f || gap < spread.playerToNearest) spread.playerToNearest = gap;
    }
    return spread;
}

CareerRaceResult careerResult(const RaceReport& report, int32_t prize) {
    CareerRaceResult r;
    const PlayerLedger& p = report.player;
    const int32_t* ends = p.lapEndTick;
    if (report.playerFinished()) {
        r.finalPlace = p.place;
        // Integer division rounds down: a prize of 1001 pays 1001, 500 and 250, and nothing from
        // fourth place on.
        r.creditsEarned = p.place == 1 ? prize : p.place == 2 ? prize / 2 : p.place == 3 ? prize / 4 : 0;
        r.lapsAtEnd = kLaps;
    } else {
        // A flat battery retires the craft (so does a race that never ends): 13th and the fine.
        r.finalPlace = kRivals;
        r.creditsEarned = -(prize / 10);
        r.lapsAtEnd = -1;
    }
    // Times are milliseconds since the first tick, not lap durations: 1200 ticks give 30000. A lap
    // that was not completed gives 0.
    r.lap1Split = ends[0] >= 0 ? ends[0] * static_cast<int32_t>(kTickMs) : 0;
    r.lap2Split = ends[1] >= 0 ? ends[1] * static_cast<int32_t>(kTickMs) : 0;
    r.finishTime = ends[2] >= 0 ? ends[2] * static_cast<int32_t>(kTickMs) : 0;
    return r;
}

// The text must match a name exactly, including case. On failure skill keeps its old value.
bool parseSkill(const char* text, playerpilot::PilotSkill& skill) {
    for (int32_t i = 0; i < playerpilot::kPilotSkillCount; ++i) {
        const playerpilot::PilotSkill s = static_cast<playerpilot::PilotSkill>(i);
        if (std::strcmp(text, playerpilot::pilotSkillName(s)) == 0) {
            skill = s;
            return true;
        }
    }
    return false;
}

}  // namespace racesim
