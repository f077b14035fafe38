// vantrel-sim: races a course without a window (NULL driver) and prints how every craft fared.
//
//   vantrel-sim --course N [--mode M] [--seed S] [--parts H,T,B,E,S] [--pilot P] [--quiet]
//                                        one course (mode 0 Easy, 1 Normal; both if absent)
//   vantrel-sim --all [--mode M] [--seed S] [--parts H,T,B,E,S] [--pilot P] [--quiet]
//                                        courses 0 to 12
//   either with --segments               lap 2 segment by segment (below)
//
// The player's craft (the starting set-up, or the part rows of --parts) is flown through its keys
// by a pilot of the chosen skill (cautious, good, best; cautious if absent), with a human reaction
// delay (craft/SkilledPilot.h). Its lines tell where its battery went (engine, brake, wall,
// contact with other craft), what was left at the finish, its place and its wall share per lap;
// the field line how close the race was: seconds from the first craft home to the last, from the
// player to the nearest rival, and how often the player's place changed on the way.
// With --segments it also prints, for the second lap, the seconds the player and the rivals took
// over every ring-to-ring segment and their speed entering it, and the player's gain (-) or loss
// (+) on the heaviest rivals (hull 5), which a mid-field player must beat: where a layout favours
// the rivals and where the player.
// The race itself is race_sim/RaceSim.h. Same seed, same result. Exit status 3 when a rival does
// not finish in time or scrapes the wall 10 % of the time, or when the player's craft does not
// finish.
#include <irrlicht.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "career/data/CourseTable.h"
#include "career/data/CraftCatalogue.h"
#include "career/data/ProgressRecord.h"
#include "race_sim/RaceSim.h"

using namespace irr;
using namespace racesim;

namespace {

constexpr float kFinishLimitSeconds = 8 * 60;

struct CourseSummary {
    int32_t finished = 0;
    float fastest = 0.0f;
    float slowest = 0.0f;
    float wallShare = 0.0f;
    bool playerFinished = false;
};

CourseSummary printRace(const RaceSetup& setup, const RaceReport& report, bool quiet) {
    const PlayerLedger& ledger = report.player;
    const CraftResult* results = report.craft;
    CourseSummary summary;
    if (!quiet)
        std::printf("course %d (%s) mode %d, %d rings, seed %u, pilot %s\n", setup.courseIndex,
                    courseTable[setup.courseIndex].name, setup.mode, report.ringCount, setup.seed,
                    playerpilot::pilotSkillName(setup.skill));
    float playerWallShare = 0.0f;
    for (int32_t c = 0; c <= kRivals; ++c) {
        const CraftResult& r = results[c];
        const float share = r.ticksRaced > 0 ? 100.0f * r.wallTicks / r.ticksRaced : 0.0f;
        if (!quiet) {
            char who[32];
            if (c == 0) std::snprintf(who, sizeof who, "player");
            else std::snprintf(who, sizeof who, "rival %2d (hull %d)", c - 1, r.hullRow);
            if (r.finishTick >= 0)
                std::printf("  %-18s finished in %6d ticks (%6.1f s)", who, r.finishTick, r.finishTick * 0.025f);
            else
                std::printf("  %-18s %s after %d laps        ", who, c == 0 && ledger.retired ? "retired" : "stopped",
                            r.laps);
            std::printf("  wall %5d ticks (%4.1f %%)  collisions %d\n", r.wallTicks, share, r.collisions);
        }
        if (c == 0) {
            summary.playerFinished = r.finishTick >= 0;
            playerWallShare = share;
            if (!quiet) {
                std::printf("    battery %.0f of %.0f left; spent: engine %.0f, brake %.0f, wall %.0f, "
                            "craft contact %.0f\n",
                            ledger.batteryLeft, ledger.batteryCapacity, ledger.engine, ledger.brake, ledger.wall,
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
    std::printf("course %2d mode %d: rivals finished %d/%d in %.1f-%.1f s, wall %.1f %%; ", setup.courseIndex,
                setup.mode, summary.finished, kRivals, summary.fastest, summary.slowest, summary.wallShare);
    if (summary.playerFinished)
        std::printf("player %.1f s, place %d, battery %.0f/%.0f, wall %.1f %%\n", results[0].finishTick * 0.025f,
                    ledger.place, ledger.batteryLeft, ledger.batteryCapacity, playerWallShare);
    else
        std::printf("player retired after %d laps, wall %.1f %%\n", results[0].laps, playerWallShare);
    // Close racing: how far apart the field came home and how often the player's place changed.
    const FieldSpread spread = fieldSpread(report);
    std::printf("          field: first to last %.1f s, player to nearest rival ", spread.firstToLast);
    if (spread.playerToNearest >= 0.0f) std::printf("%.1f s", spread.playerToNearest);
    else std::printf("-");
    std::printf(", place changes %d (%.1f a minute)\n", ledger.placeChanges,
                ledger.lapTicks[0] + ledger.lapTicks[1] + ledger.lapTicks[2] > 0
                    ? ledger.placeChanges * 2400.0f / (ledger.lapTicks[0] + ledger.lapTicks[1] + ledger.lapTicks[2])
                    : 0.0f);
    std::fflush(stdout);
    return summary;
}

// Lap 2 of the race, segment by segment: the player against the mean of all rivals and of the
// heaviest ones. Lap 2 starts and ends at flying speed.
void printSegments(const RaceReport& report, const RingTimes& rings) {
    const int32_t n = report.ringCount;
    if (n <= 0 || 2 * n >= RingTimes::kMaxRings) return;
    std::printf("  lap 2 by segment (seconds over it, speed entering it):\n"
                "  seg   player          all rivals  hull 5 rivals    player on hull 5\n");
    float total = 0.0f;
    for (int32_t k = n; k < 2 * n; ++k) {
        auto seconds = [&](int32_t c) {
            const int32_t a = rings.tick[c][k], b = rings.tick[c][k + 1];
            return a >= 0 && b >= 0 ? (b - a) * 0.025f : -1.0f;
        };
        const float mine = seconds(0);
        float all = 0.0f, heavy = 0.0f, heavySpeed = 0.0f;
        int32_t counted = 0, heavyCounted = 0;
        for (int32_t c = 1; c <= kRivals; ++c) {
            const float t = seconds(c);
            if (t < 0.0f) continue;
            all += t;
            ++counted;
            if (report.craft[c].hullRow == 5) {
                heavy += t;
                heavySpeed += rings.speed[c][k];
                ++heavyCounted;
            }
        }
        if (mine < 0.0f || heavyCounted == 0) {
            std::printf("  %3d   -\n", k - n);
            continue;
        }
        const float gap = mine - heavy / heavyCounted;
        total += gap;
        std::printf("  %3d   %5.2f (%6.0f)   %5.2f       %5.2f (%6.0f)   %+5.2f\n", k - n, mine, rings.speed[0][k],
                    all / counted, heavy / heavyCounted, heavySpeed / heavyCounted, gap);
    }
    std::printf("  lap 2: player on hull 5 rivals %+.1f s\n", total);
}

void usage() {
    std::fprintf(stderr,
                 "usage: vantrel-sim --course N [--mode 0|1] [--seed S] [--parts H,T,B,E,S] [--pilot P] [--quiet]\n"
                 "                   [--segments]\n"
                 "       vantrel-sim --all [--mode 0|1] [--seed S] [--parts H,T,B,E,S] [--pilot P] [--quiet]\n"
                 "                   [--segments]\n"
                 "  P: cautious (the automatic pilot's judgement), good or best\n");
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
    bool all = false, quiet = false, segments = false;
    RaceSetup setup;
    // The player's craft: the parts every career starts with, unless --parts names others.
    ProgressRecord fresh;
    initProgressRecord(fresh);
    startCareer(fresh);
    for (int32_t c = 0; c < kPartCategoryCount; ++c) setup.parts[c] = fresh.equipped[c];
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--all") all = true;
        else if (arg == "--quiet") quiet = true;
        else if (arg == "--segments") segments = true;
        else if (arg == "--course" && i + 1 < argc && parseInt(argv[i + 1], 0, kCourseCount - 1, course)) ++i;
        else if (arg == "--mode" && i + 1 < argc && parseInt(argv[i + 1], 0, 1, mode)) ++i;
        else if (arg == "--seed" && i + 1 < argc && parseInt(argv[i + 1], 0, 0x7fffffff, seed)) ++i;
        else if (arg == "--parts" && i + 1 < argc && parseParts(argv[i + 1], setup.parts)) ++i;
        else if (arg == "--pilot" && i + 1 < argc && parseSkill(argv[i + 1], setup.skill)) ++i;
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
    std::unique_ptr<RingTimes> rings(segments ? new RingTimes() : nullptr);  // too large for the stack
    setup.ringTimes = rings.get();
    const long first = all ? 0 : course, last = all ? kLastChampionshipCourse : course;
    for (long c = first; c <= last; ++c) {
        for (long m = 0; m <= 1; ++m) {
            if (mode >= 0 && m != mode) continue;
            setup.courseIndex = static_cast<int32_t>(c);
            setup.mode = static_cast<int32_t>(m);
            setup.seed = static_cast<unsigned>(seed);
            RaceReport report;
            raceCourse(device->getSceneManager(), setup, report);
            const CourseSummary s = printRace(setup, report, quiet);
            if (rings) printSegments(report, *rings);
            if (s.finished < kRivals || s.slowest > kFinishLimitSeconds || s.wallShare >= 10.0f) ++failures;
            if (!s.playerFinished) ++failures;
        }
    }
    device->drop();
    return failures == 0 ? 0 : 3;
}
