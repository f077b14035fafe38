// vantrel-sim: races a course without a window (NULL driver) and prints how every craft fared.
//
//   vantrel-sim --course N [--mode M] [--seed S] [--parts H,T,B,E,S] [--quiet]
//                                        one course (mode 0 Easy, 1 Normal; both if absent)
//   vantrel-sim --all [--mode M] [--seed S] [--parts H,T,B,E,S] [--quiet]
//                                        courses 0 to 12
//
// The player's craft (the starting set-up, or the part rows of --parts) is flown by its autopilot,
// the one that flies it after the finish; its lines tell where its battery went (engine, brake,
// wall, contact with other craft), what was left at the finish, its place and its wall share per
// lap. The 13 rivals are built as the race builds them (rows, course and Easy masses, start grid)
// and every 25 ms tick runs the race's order of calls: the player's control, effects and jets,
// each rival's step and effects, then the collisions with the player first. Same seed, same
// result. Exit status 3 when a rival does not finish in time or scrapes the wall 10 % of the time,
// or when the player's craft does not finish.
#include <irrlicht.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "career/data/CraftCatalogue.h"
#include "career/data/ProgressRecord.h"
#include "craft/CraftTrack.h"
#include "craft/ShuttleShipEnemy.h"
#include "craft/ShuttleShipMine.h"
#include "career/data/CourseTable.h"

using namespace irr;

namespace {

constexpr uint32_t kTick = 25;
constexpr int32_t kRivals = 13;
constexpr int32_t kLaps = 3;
constexpr int32_t kStartSignalTicks = 80;
constexpr int32_t kTickLimit = 40 * 60 * 10;  // ten simulated minutes after the start signal
constexpr float kFinishLimitSeconds = 8 * 60;

const float kGrid[14][2] = {{0, 3750},     {1750, 2500},   {3500, 1250},  {-1750, 2500}, {0, 1250},
                            {1750, 0},     {3500, -1250},  {-3500, 1250}, {-1750, 0},    {0, -1250},
                            {1750, -2500}, {-3500, -1250}, {-1750, -2500}, {0, -3750}};

// Craft built from their part rows without meshes: the body is an empty node.
template <class Base>
struct SimCraft : Base {
    using Base::setUpFromParts;
    void attachBody(scene::ISceneManager* manager) {
        scene::SAnimatedMesh* empty = new scene::SAnimatedMesh();
        scene::SMesh* frame = new scene::SMesh();
        empty->addMesh(frame);
        frame->drop();
        this->bodyNode = manager->addAnimatedMeshSceneNode(empty);
        empty->drop();
    }
};

struct Result {
    int32_t finishTick = -1;  // ticks from the start signal to the end of lap 3, -1 if not reached
    int32_t laps = 0;
    int32_t ticksRaced = 0;
    int32_t wallTicks = 0;
    int32_t collisions = 0;
};

// Where the player's energy went, and how each lap went.
struct PlayerLedger {
    float engine = 0.0f, brake = 0.0f, wall = 0.0f, contact = 0.0f;
    int32_t lapTicks[kLaps] = {}, lapWallTicks[kLaps] = {};
    int32_t place = 0;  // at the finish, as the race ranks it
    float batteryLeft = 0.0f;
};

struct CourseSummary {
    int32_t finished = 0;
    float fastest = 0.0f;
    float slowest = 0.0f;
    float wallShare = 0.0f;
    bool playerFinished = false;
    float playerTime = 0.0f;
    int32_t playerPlace = 0;
    float playerBattery = 0.0f, playerCapacity = 0.0f;
    float playerWallShare = 0.0f;
};

CourseSummary raceCourse(scene::ISceneManager* manager, int32_t courseIndex, int32_t mode, unsigned seed, bool quiet,
                         const int32_t parts[kPartCategoryCount]) {
    manager->clear();
    std::srand(seed);
    CraftTrack track;
    track.readLayout(*courseTable[courseIndex].ringLayout);

    SimCraft<ShuttleShipEnemy> rivals[kRivals];
    ShuttleShip* rivalList[kRivals];
    for (int32_t i = 0; i < kRivals; ++i) {
        SimCraft<ShuttleShipEnemy>& rival = rivals[i];
        rival.hullRow = 5 + i % 3;
        if (rival.hullRow == 7 && courseIndex != 1 && courseIndex != 3) rival.engineRow = rival.sideEngineRow = 4;
        rival.setUpFromParts();
        rival.mass += ShuttleShipEnemy::courseMassChange(courseIndex);
        rival.updatePerformance();
        rival.attachBody(manager);
        if (mode == 0) {
            rival.mass += 300.0f;
            rival.updatePerformance();
        }
        rivalList[i] = &rival;
    }
    SimCraft<ShuttleShipMine> player;
    player.hullRow = parts[kHullCategory];
    player.thrusterRow = parts[kThrusterCategory];
    player.batteryRow = parts[kBatteryCategory];
    player.engineRow = parts[kEngineCategory];
    player.sideEngineRow = parts[kSideEngineCategory];
    player.setUpFromParts();
    player.updatePerformance();
    player.attachBody(manager);
    if (mode == 0) player.batteryCapacity += 400.0f;
    player.battery = player.batteryCapacity;
    player.easyMode = mode == 0;
    player.finished = 1;  // flown by the autopilot

    // Start grid.
    const int32_t playerSlot = std::rand() % 13;
    const core::vector3df firstRing = track.ringCount > 0 ? track.rotations[0] : core::vector3df(0, 0, 0);
    int32_t nextRival = 0;
    for (int32_t slot = 0; slot < 14 && nextRival < kRivals; ++slot) {
        ShuttleShip* craft = slot == playerSlot ? static_cast<ShuttleShip*>(&player) : rivalList[nextRival];
        if (slot != playerSlot) craft->racerIndex = nextRival++;
        craft->gridSlot = slot;
        craft->bodyNode->setPosition(core::vector3df(kGrid[slot][0], kGrid[slot][1], 0));
        craft->bodyNode->setRotation(core::vector3df(firstRing.X, firstRing.Y - 180.0f, 0));
        craft->bodyNode->updateAbsolutePosition();
    }

    Result results[kRivals + 1];  // 0 the player, 1.. the rivals
    ShuttleShip* all[kRivals + 1] = {&player};
    for (int32_t i = 0; i < kRivals; ++i) all[i + 1] = rivalList[i];
    bool playerOut = false;
    PlayerLedger ledger;
    const float dt = kTick / 1000.0f;
    for (int32_t tick = 0; tick < kTickLimit + kStartSignalTicks; ++tick) {
        const bool playerRacing = !playerOut && results[0].finishTick < 0;
        if (!playerOut) {
            const float before = player.battery;
            player.control(kTick, nullptr, track);
            player.updateEffects(kTick);
            player.updateJets(kTick);
            if (playerRacing) {
                // step's own order: engine, then brake, then the wall takes the rest.
                const float engine = (player.thrustKey || player.steerThrust) ? player.engineDrain * dt : 0.0f;
                const float brake = (player.brakeKey || player.steerBrake) ? player.brakeDrain * dt : 0.0f;
                ledger.engine += engine;
                ledger.brake += brake;
                ledger.wall += before - player.battery - engine - brake;
                const int32_t lap = player.lapsCompleted < kLaps ? player.lapsCompleted : kLaps - 1;
                ++ledger.lapTicks[lap];
                if (player.hitCount > 0) ++ledger.lapWallTicks[lap];
            }
            if (player.battery < 0.0f && playerRacing) playerOut = true;  // the race retires it
        }
        for (int32_t i = 0; i < kRivals; ++i) {
            rivals[i].step(kTick, track);
            rivals[i].updateEffects(kTick);
        }
        if (!playerOut) {
            const float before = player.battery;
            player.collideWith(kTick, rivalList, kRivals);
            if (playerRacing) ledger.contact += before - player.battery;
            if (player.battery < 0.0f && playerRacing) playerOut = true;
        }
        if (playerRacing && !playerOut && player.lapsCompleted >= kLaps) {
            ledger.place = player.currentPlace(kRivals, rivalList);
            ledger.batteryLeft = player.battery;
        }
        for (int32_t i = 0; i + 1 < kRivals; ++i) rivals[i].collideWith(kTick, rivalList + i + 1, kRivals - i - 1);

        bool allDone = true;
        for (int32_t c = 0; c <= kRivals; ++c) {
            Result& r = results[c];
            ShuttleShip* craft = all[c];
            if (r.finishTick >= 0 || (c == 0 && playerOut)) continue;
            ++r.ticksRaced;
            if (craft->hitCount > 0) ++r.wallTicks;
            if (craft->collided) ++r.collisions;
            r.laps = craft->lapsCompleted;
            if (craft->lapsCompleted >= kLaps) r.finishTick = tick + 1;
            else allDone = false;  // the player too: it races on after the last rival
        }
        if (allDone) break;
    }

    CourseSummary summary;
    if (!quiet) std::printf("course %d (%s) mode %d, %d rings, seed %u\n", courseIndex, courseTable[courseIndex].name,
                            mode, track.ringCount, seed);
    for (int32_t c = 0; c <= kRivals; ++c) {
        const Result& r = results[c];
        const float share = r.ticksRaced > 0 ? 100.0f * r.wallTicks / r.ticksRaced : 0.0f;
        if (!quiet) {
            char who[32];
            if (c == 0) std::snprintf(who, sizeof who, "player");
            else std::snprintf(who, sizeof who, "rival %2d (hull %d)", c - 1, rivals[c - 1].hullRow);
            if (r.finishTick >= 0)
                std::printf("  %-18s finished in %6d ticks (%6.1f s)", who, r.finishTick, r.finishTick * 0.025f);
            else
                std::printf("  %-18s %s after %d laps        ", who, c == 0 && playerOut ? "retired" : "stopped", r.laps);
            std::printf("  wall %5d ticks (%4.1f %%)  collisions %d\n", r.wallTicks, share, r.collisions);
        }
        if (c == 0) {
            summary.playerFinished = r.finishTick >= 0;
            summary.playerTime = r.finishTick * 0.025f;
            summary.playerPlace = ledger.place;
            summary.playerBattery = r.finishTick >= 0 ? ledger.batteryLeft : player.battery;
            summary.playerCapacity = player.batteryCapacity;
            summary.playerWallShare = share;
            if (!quiet) {
                std::printf("    battery %.0f of %.0f left; spent: engine %.0f, brake %.0f, wall %.0f, "
                            "craft contact %.0f\n",
                            summary.playerBattery, player.batteryCapacity, ledger.engine, ledger.brake, ledger.wall,
                            ledger.contact);
                std::printf("    wall share per lap:");
                for (int32_t lap = 0; lap < kLaps; ++lap) {
                    if (ledger.lapTicks[lap] > 0)
                        std::printf(" %4.1f %%", 100.0f * ledger.lapWallTicks[lap] / ledger.lapTicks[lap]);
                }
                if (summary.playerFinished) std::printf("; place %d of 14", ledger.place);
                std::printf("\n");
            }
            continue;
        }
        if (r.finishTick >= 0 && r.finishTick * 0.025f <= kFinishLimitSeconds) ++summary.finished;
        if (r.finishTick >= 0 && (summary.fastest == 0.0f || r.finishTick * 0.025f < summary.fastest))
            summary.fastest = r.finishTick * 0.025f;
        if (r.finishTick >= 0 && r.finishTick * 0.025f > summary.slowest) summary.slowest = r.finishTick * 0.025f;
        if (r.finishTick < 0) summary.slowest = kTickLimit * 0.025f;
        if (share > summary.wallShare) summary.wallShare = share;
    }
    std::printf("course %2d mode %d: rivals finished %d/%d in %.1f-%.1f s, wall %.1f %%; ", courseIndex, mode,
                summary.finished, kRivals, summary.fastest, summary.slowest, summary.wallShare);
    if (summary.playerFinished)
        std::printf("player %.1f s, place %d, battery %.0f/%.0f, wall %.1f %%\n", summary.playerTime,
                    summary.playerPlace, summary.playerBattery, summary.playerCapacity, summary.playerWallShare);
    else
        std::printf("player retired after %d laps, wall %.1f %%\n", results[0].laps, summary.playerWallShare);
    std::fflush(stdout);
    return summary;
}

void usage() {
    std::fprintf(stderr, "usage: vantrel-sim --course N [--mode 0|1] [--seed S] [--parts H,T,B,E,S] [--quiet]\n"
                         "       vantrel-sim --all [--mode 0|1] [--seed S] [--parts H,T,B,E,S] [--quiet]\n");
}

bool parseInt(const char* text, long low, long high, long& out) {
    char* end = nullptr;
    out = std::strtol(text, &end, 10);
    return end && *end == '\0' && end != text && out >= low && out <= high;
}

// "H,T,B,E,S": five table rows of the player's craft (rival-only rows allowed, for comparisons).
bool parseParts(const char* text, int32_t parts[kPartCategoryCount]) {
    std::string rest = text;
    for (int32_t c = 0; c < kPartCategoryCount; ++c) {
        const std::string::size_type comma = rest.find(',');
        if ((comma == std::string::npos) != (c == kPartCategoryCount - 1)) return false;
        long row = 0;
        if (!parseInt(rest.substr(0, comma).c_str(), 0, tableRowCount(c) - 1, row)) return false;
        parts[c] = static_cast<int32_t>(row);
        rest = comma == std::string::npos ? std::string() : rest.substr(comma + 1);
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    long course = -1, mode = -1, seed = 1;
    bool all = false, quiet = false;
    // The player's craft: the parts every career starts with, unless --parts names others.
    ProgressRecord fresh;
    initProgressRecord(fresh);
    startCareer(fresh);
    int32_t parts[kPartCategoryCount];
    for (int32_t c = 0; c < kPartCategoryCount; ++c) parts[c] = fresh.equipped[c];
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--all") all = true;
        else if (arg == "--quiet") quiet = true;
        else if (arg == "--course" && i + 1 < argc && parseInt(argv[i + 1], 0, kCourseCount - 1, course)) ++i;
        else if (arg == "--mode" && i + 1 < argc && parseInt(argv[i + 1], 0, 1, mode)) ++i;
        else if (arg == "--seed" && i + 1 < argc && parseInt(argv[i + 1], 0, 0x7fffffff, seed)) ++i;
        else if (arg == "--parts" && i + 1 < argc && parseParts(argv[i + 1], parts)) ++i;
        else {
            usage();
            return 2;
        }
    }
    if (all == (course >= 0)) {
        usage();
        return 2;
    }
    SIrrlichtCreationParameters params;
    params.DriverType = video::EDT_NULL;
    params.LoggingLevel = ELL_NONE;
    IrrlichtDevice* device = createDeviceEx(params);
    if (!device) {
        std::fprintf(stderr, "vantrel-sim: cannot create the NULL device\n");
        return 1;
    }
    int failures = 0;
    const long first = all ? 0 : course, last = all ? kLastChampionshipCourse : course;
    for (long c = first; c <= last; ++c) {
        for (long m = 0; m <= 1; ++m) {
            if (mode >= 0 && m != mode) continue;
            const CourseSummary s = raceCourse(device->getSceneManager(), static_cast<int32_t>(c),
                                               static_cast<int32_t>(m), static_cast<unsigned>(seed), quiet, parts);
            if (s.finished < kRivals || s.slowest > kFinishLimitSeconds || s.wallShare >= 10.0f) ++failures;
            if (!s.playerFinished) ++failures;
        }
    }
    device->drop();
    return failures == 0 ? 0 : 3;
}
