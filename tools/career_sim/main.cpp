// vantrel-career-sim: plays whole careers without a window, from a new career to the ending.
//
//   vantrel-career-sim [--mode 0|1] [--pilot P] [--seed S] [--races N]   one career, in detail
//   vantrel-career-sim --table [--seed S] [--races N]    Easy and Normal x cautious, good, best
//
// Each race is the race simulator's (race_sim/RaceSim.h) with the career's craft; the career
// itself runs on the game's rules: startCareer, applyRaceResult, the shop's buyPart.
#include <irrlicht.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "career/data/CourseTable.h"
#include "career/data/ProgressRecord.h"
#include "career_sim/CareerSim.h"
#include "race_sim/RaceSim.h"

using namespace irr;
using namespace careersim;

namespace {

// Reads the options into a setup, plays careers through playCareer on an Irrlicht device without a
// window and prints their logs. Without --table one career runs and goes straight to printCareer.
// With it, each pairing of mode and pilot is played and printed in turn, then condensed to one
// summary row, and the starting craft is raced over the championship courses as a baseline. All
// careers of a run get the same scene manager, ProbeTimes object, seed and race limit, so only
// mode and pilot differ between them.
const char* const kCategoryNames[kPartCategoryCount] = {"hull", "thruster", "battery", "engine", "side engine"};
const char* const kModeNames[2] = {"Easy", "Normal"};

// The policy text goes in through %s, so a percent sign inside it is printed and not taken as a
// conversion.
void usage() {
    std::fprintf(stderr,
                 "usage: vantrel-career-sim [--mode 0|1] [--pilot cautious|good|best] [--seed S] [--races N]\n"
                 "       vantrel-career-sim --table [--seed S] [--races N]\n"
                 "  Plays careers from a new Easy (0) or Normal (1) career (no tutorial bonus) until the\n"
                 "  ending (wins on ARIES, GEMINI and CAPRICORN) or N races (250 if absent): a dead end.\n"
                 "  The pilot flies the player's craft through its keys with a human reaction delay.\n"
                 "  Same seed, same result.\n\n%s",
                 kPolicyText);
}

// Succeeds only if strtol consumed the whole text and the value lies in low to high, both
// included: "12x" stops at the x and fails, and an empty text leaves end at its start and fails.
// out is overwritten even on failure, so a caller must not go on with it after false.
bool parseInt(const char* text, long low, long high, long& out) {
    char* end = nullptr;
    out = std::strtol(text, &end, 10);
    return end && *end == '\0' && end != text && out >= low && out <= high;
}

void printCareer(const CareerSetup& setup, const CareerLog& log) {
    const int32_t n = static_cast<int32_t>(log.races.size());
    std::printf("career: %s, pilot %s, seed %u\n", kModeNames[setup.mode], playerpilot::pilotSkillName(setup.skill),
                setup.seed);
    if (log.endingReached) std::printf("  ending after %d races\n", n);
    else std::printf("  no ending within %d races (dead end)\n", setup.raceLimit);
    std::printf("  credits over time (after race):  0:%d", log.startCredits);
    for (int32_t i = 0; i < n; ++i) {
        // Prints each tenth race and the last one: 23 races give 10, 20 and 23. A last race that
        // is also a tenth appears once, since one condition covers both.
        if ((i + 1) % 10 == 0 || i + 1 == n) std::printf("  %d:%d", i + 1, log.races[i].creditsAfter);
    }
    std::printf("\n  longest run without a prize: %d races", log.longestDryRun);
    // The range includes both ends, hence the + 1: a run of 5 that ended with race 12 covers races
    // 8 to 12.
    if (log.longestDryRun > 0) std::printf(" (races %d to %d)", log.dryRunEnd - log.longestDryRun + 1, log.dryRunEnd);
    std::printf("\n  parts bought:");
    if (log.purchases.empty()) std::printf(" none");
    // A purchase is logged by the race before it, so afterRace 4 is shown as before race 5, and 0
    // as before race 1.
    for (const Purchase& p : log.purchases)
        std::printf("\n    before race %d: %s row %d for %d (saves %.1f s over the probes)", p.afterRace + 1,
                    kCategoryNames[p.category], p.row, p.price, p.secondsSaved);
    // The n tests avoid dividing by zero for a log without races. Each share is rounded by itself,
    // so the four need not add up to 100: three equal thirds print as 33, 33 and 33.
    std::printf("\n  places: 1st %.0f %%, 2nd %.0f %%, 3rd %.0f %%, other %.0f %% of %d races\n",
                n ? 100.0 * log.places[0] / n : 0.0, n ? 100.0 * log.places[1] / n : 0.0,
                n ? 100.0 * log.places[2] / n : 0.0, n ? 100.0 * log.places[3] / n : 0.0, n);
    std::printf("  races by course (wins/races):");
    // Goes through the whole race list once per course, which gives course order instead of race
    // order. Courses that were not raced are left out of the line.
    for (int32_t c = kFirstChampionshipCourse; c <= kLastChampionshipCourse; ++c) {
        int32_t raced = 0, won = 0;
        for (const RaceEntry& r : log.races) {
            if (r.course != c) continue;
            ++raced;
            if (r.place == 1) ++won;
        }
        if (raced) std::printf(" %s %d/%d", courseTable[c].name, won, raced);
    }
    std::printf("\n");
    // Standard output to a file or pipe is buffered in blocks; the flush makes this report visible
    // before the next career starts.
    std::fflush(stdout);
}

// The starting craft's place on every championship course with each mode and pilot, one seed.
void printStartingPlaces(scene::ISceneManager* manager, unsigned seed) {
    // Only the equipped rows of this record are read below, and nothing changes them after
    // startCareer, so each race flies the same craft.
    ProgressRecord fresh;
    initProgressRecord(fresh);
    startCareer(fresh);
    std::printf("starting craft, place per course (seed %u; R = retired):\n  %-16s", seed, "");
    for (int32_t c = kFirstChampionshipCourse; c <= kLastChampionshipCourse; ++c) std::printf(" %3d", c);
    std::printf("\n");
    for (int32_t mode = 0; mode <= 1; ++mode) {
        for (int32_t s = 0; s < playerpilot::kPilotSkillCount; ++s) {
            const playerpilot::PilotSkill skill = static_cast<playerpilot::PilotSkill>(s);
            std::printf("  %-6s %-9s", kModeNames[mode], playerpilot::pilotSkillName(skill));
            for (int32_t c = kFirstChampionshipCourse; c <= kLastChampionshipCourse; ++c) {
                racesim::RaceSetup race;
                race.courseIndex = c;
                race.mode = mode;
                race.seed = seed;
                race.skill = skill;
                // Only the player's place is printed, and raceCourse fixes it in the tick the
                // player finishes, so flying the rivals home would add time and change nothing.
                race.stopWhenPlayerDone = true;
                for (int32_t k = 0; k < kPartCategoryCount; ++k) race.parts[k] = fresh.equipped[k];
                racesim::RaceReport report;
                racesim::raceCourse(manager, race, report);
                // Both branches print four characters, which keeps the columns under the course
                // numbers of the heading.
                if (report.playerFinished()) std::printf(" %3d", report.player.place);
                else std::printf("   R");
            }
            std::printf("\n");
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    // These defaults apply to whatever the command line leaves out. They are long because parseInt
    // writes through a long reference; the narrowing below fits, as the accepted ranges stay
    // within 32 bits.
    long mode = 1, seed = 1, races = 250;
    bool table = false;
    playerpilot::PilotSkill skill = playerpilot::PilotSkill::Cautious;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--table") table = true;
        else if (arg == "--mode" && i + 1 < argc && parseInt(argv[i + 1], 0, 1, mode)) ++i;
        else if (arg == "--seed" && i + 1 < argc && parseInt(argv[i + 1], 0, 0x7fffffff, seed)) ++i;
        else if (arg == "--races" && i + 1 < argc && parseInt(argv[i + 1], 1, 100000, races)) ++i;
        else if (arg == "--pilot" && i + 1 < argc && racesim::parseSkill(argv[i + 1], skill)) ++i;
        else {
            usage();
            // Asking for help counts as success; a bad option returns 2, which keeps it apart from
            // the 1 of a failed device.
            return arg == "--help" || arg == "-h" ? 0 : 2;
        }
    }
    SIrrlichtCreationParameters params;
    // The null driver opens no window and draws nothing, yet still supplies the scene manager
    // whose nodes the races use to hold craft positions.
    params.DriverType = video::EDT_NULL;
    params.LoggingLevel = ELL_NONE;
    IrrlichtDevice* device = createDeviceEx(params);
    if (!device) {
        std::fprintf(stderr, "vantrel-career-sim: cannot create the NULL device\n");
        return 1;
    }
    scene::ISceneManager* manager = device->getSceneManager();
    ProbeTimes probes;
    CareerSetup setup;
    setup.seed = static_cast<unsigned>(seed);
    setup.raceLimit = static_cast<int32_t>(races);
    if (!table) {
        setup.mode = static_cast<int32_t>(mode);
        setup.skill = skill;
        CareerLog log;
        playCareer(manager, setup, probes, log);
        printCareer(setup, log);
    } else {
        // All logs are kept until the last career is done, because the summary table below needs
        // them together.
        CareerLog logs[2][playerpilot::kPilotSkillCount];
        for (int32_t m = 0; m <= 1; ++m) {
            for (int32_t s = 0; s < playerpilot::kPilotSkillCount; ++s) {
                setup.mode = m;
                setup.skill = static_cast<playerpilot::PilotSkill>(s);
                playCareer(manager, setup, probes, logs[m][s]);
                printCareer(setup, logs[m][s]);
            }
        }
        std::printf("\n%-6s %-8s %-9s %5s %5s %5s %5s %5s %5s %7s\n", "mode", "pilot", "ending", "races", "dry",
                    "1st%", "2nd%", "3rd%", "oth%", "parts");
        for (int32_t m = 0; m <= 1; ++m) {
            for (int32_t s = 0; s < playerpilot::kPilotSkillCount; ++s) {
                const CareerLog& log = logs[m][s];
                const int32_t n = static_cast<int32_t>(log.races.size());
                std::printf("%-6s %-8s %-9s %5d %5d %5.0f %5.0f %5.0f %5.0f %7d\n", kModeNames[m],
                            playerpilot::pilotSkillName(static_cast<playerpilot::PilotSkill>(s)),
                            log.endingReached ? "reached" : "dead end", n, log.longestDryRun,
                            100.0 * log.places[0] / n, 100.0 * log.places[1] / n, 100.0 * log.places[2] / n,
                            100.0 * log.places[3] / n, static_cast<int32_t>(log.purchases.size()));
            }
        }
        std::printf("\n");
        printStartingPlaces(manager, setup.seed);
    }
    // The scene manager belongs to the device, so this has to follow the last race, including
    // those of printStartingPlaces.
    device->drop();
    return 0;
}
