// The career loop: the policy's choice of course and part, the race, and the career's own rules.
#include "career_sim/CareerSim.h"

#include "career/ShopPage.h"
#include "career/data/CourseTable.h"
#include "career/data/ProgressRecord.h"
#include "race_sim/RaceSim.h"

namespace careersim {

namespace {

constexpr int32_t kEndingCourses[] = {1, 3, 10};
constexpr int32_t kRecentRaces = 3;             // results remembered per course and set-up
constexpr int32_t kRetryEvery = 10;             // every this many races, a course that leads on
constexpr int32_t kProbeCourses[] = {1, 10};     // the first and the last ending course
constexpr unsigned kProbeSeed = 7;
constexpr float kRetiredProbeSeconds = racesim::kTickLimit * 0.025f;  // a probe not finished counts as this

bool isEndingCourse(int32_t c) {
    for (int32_t e : kEndingCourses)
        if (e == c) return true;
    return false;
}

// The race's own seed from the career's seed and the race number.
unsigned raceSeed(unsigned careerSeed, int32_t race) {
    uint32_t x = careerSeed * 0x9E3779B1u ^ (static_cast<uint32_t>(race) + 0x7F4A7C15u) * 0x85EBCA77u;
    x ^= x >> 15;
    x *= 0x2C1B3C6Du;
    x ^= x >> 12;
    return x & 0x7fffffffu;
}

}  // namespace

const char* const kPolicyText =
    "Policy (the same for every career):\n"
    "  Drive mode: 0. An Easy career starts in drive mode 1; the player switches it in the first\n"
    "    race and the switch stays with the career.\n"
    "  Course: among the open championship courses, race the one with the best expected prize. The\n"
    "    expectation is the prize times the mean share won (1, 1/2, 1/4, 0, a retire -1/10) in the\n"
    "    last 3 races there with the craft as it is now; a course not yet raced with this craft\n"
    "    counts as a win (so every open course is tried after each purchase). A win that opens a\n"
    "    new course or is still missing for the ending (ARIES, GEMINI, CAPRICORN) counts double.\n"
    "    Ties: the course raced least with this craft, then the later course. Every 10th race goes\n"
    "    to the best of the courses whose win would lead on, however the last tries there went.\n"
    "  Parts: the gain of a purchase is the seconds it saves the pilot over two probe races (ARIES\n"
    "    and CAPRICORN, same mode, fixed seed) with the rest of the craft as it is. Purchases\n"
    "    weighed: every shop part not owned; every stronger engine or side engine together with\n"
    "    each bigger battery (a strong engine may need one to last the race); and everything still\n"
    "    missing of the top set-up (lightest hull, last row of every other category). The one with\n"
    "    the most seconds per credit, and at least 0.5 s per 1000 credits, is the next purchase:\n"
    "    bought and fitted as soon as the credits cover all of it (nothing else is bought meanwhile).\n";

float ProbeTimes::seconds(irr::scene::ISceneManager* manager, int32_t mode, playerpilot::PilotSkill skill,
                          const int32_t parts[kPartCategoryCount]) {
    std::vector<int32_t> key(parts, parts + kPartCategoryCount);
    key.push_back(mode);
    key.push_back(static_cast<int32_t>(skill));
    auto found = known.find(key);
    if (found != known.end()) return found->second;
    float total = 0.0f;
    for (int32_t course : kProbeCourses) {
        racesim::RaceSetup race;
        race.courseIndex = course;
        race.mode = mode;
        race.seed = kProbeSeed;
        race.skill = skill;
        race.stopWhenPlayerDone = true;
        for (int32_t c = 0; c < kPartCategoryCount; ++c) race.parts[c] = parts[c];
        racesim::RaceReport report;
        racesim::raceCourse(manager, race, report);
        total += report.playerFinished() ? report.craft[0].finishTick * 0.025f : kRetiredProbeSeconds;
    }
    known[key] = total;
    return total;
}

namespace {

constexpr float kMinSecondsPerThousand = 0.5f;  // a purchase must save at least this per 1000 credits

// One purchase: a part, a stronger engine or side engine with the bigger battery it needs to
// last the race, or everything still missing of the top set-up.
struct NextPart {
    int32_t rows[kPartCategoryCount] = {-1, -1, -1, -1, -1};  // the row bought per category, -1 none
    int32_t price = 0;
    float saved = 0.0f;
    bool any() const {
        for (int32_t r : rows)
            if (r >= 0) return true;
        return false;
    }
};

// The top set-up: the lightest hull and the last shop row of every other category.
int32_t topRow(int32_t category) {
    if (category != kHullCategory) return shopRowCount(category) - 1;
    int32_t lightest = 0;
    for (int32_t r = 1; r < shopRowCount(kHullCategory); ++r)
        if (hullTable[r].mass < hullTable[lightest].mass) lightest = r;
    return lightest;
}

// The purchase the policy aims at with the craft as it is: the most seconds saved per credit,
// and at least kMinSecondsPerThousand.
NextPart choosePart(irr::scene::ISceneManager* manager, const ProgressRecord& record, int32_t mode,
                    playerpilot::PilotSkill skill, ProbeTimes& probes) {
    NextPart best;
    const float now = probes.seconds(manager, mode, skill, record.equipped);
    float bestRate = kMinSecondsPerThousand / 1000.0f;
    auto weigh = [&](const NextPart& offer) {
        NextPart candidate = offer;
        int32_t parts[kPartCategoryCount];
        for (int32_t c = 0; c < kPartCategoryCount; ++c) {
            parts[c] = record.equipped[c];
            if (candidate.rows[c] < 0) continue;
            const PartRow* part = catalogueRow(c, candidate.rows[c]);
            // A part owned already is fitted, not bought.
            if (ownedIndex(record, part->itemId) < 0) {
                if (part->price <= 0) return;
                candidate.price += part->price;
            }
            parts[c] = offer.rows[c];
        }
        if (candidate.price <= 0) return;
        const float saved = now - probes.seconds(manager, mode, skill, parts);
        const float rate = saved / static_cast<float>(candidate.price);
        if (rate > bestRate) {
            bestRate = rate;
            best = candidate;
            best.saved = saved;
        }
    };
    for (int32_t c = 0; c < kPartCategoryCount; ++c) {
        for (int32_t r = 0; r < shopRowCount(c); ++r) {
            NextPart single;
            single.rows[c] = r;
            weigh(single);
            if (c != kEngineCategory && c != kSideEngineCategory) continue;
            for (int32_t b = record.equipped[kBatteryCategory] + 1; b < shopRowCount(kBatteryCategory); ++b) {
                NextPart bundle = single;
                bundle.rows[kBatteryCategory] = b;
                weigh(bundle);
            }
        }
    }
    NextPart top;
    for (int32_t c = 0; c < kPartCategoryCount; ++c) top.rows[c] = topRow(c);
    weigh(top);
    return best;
}

struct CourseMemory {
    float recent[kRecentRaces] = {};  // share of the prize earned (1, 1/2, 1/4, 0, -1/10), newest first
    int32_t count = 0;                  // races with this craft
};

// retryOnly: only the courses whose win would lead on are weighed.
int32_t chooseCourse(const ProgressRecord& record, const CourseMemory memory[kCourseCount], bool retryOnly) {
    int32_t chosen = -1;
    float bestScore = 0.0f;
    for (int32_t c = kFirstChampionshipCourse; c <= kLastChampionshipCourse; ++c) {
        if (courseLocked(c, record.unlockLevel)) continue;
        const CourseRow& row = courseTable[c];
        const bool leadsOn = record.results[c][0] == 0 &&
                             (winOpensACourse(record, c) || isEndingCourse(c));
        if (retryOnly && !leadsOn) continue;
        const CourseMemory& m = memory[c];
        float winShare = 1.0f, otherShare = 0.0f;  // untried with this craft: counted as a win
        if (m.count > 0) {
            const int32_t n = m.count < kRecentRaces ? m.count : kRecentRaces;
            winShare = 0.0f;
            for (int32_t k = 0; k < n; ++k) {
                if (m.recent[k] >= 1.0f) winShare += 1.0f / n;
                else otherShare += m.recent[k] / n;
            }
        }
        const float score = row.prize * (winShare * (leadsOn ? 2.0f : 1.0f) + otherShare);
        const bool better = chosen < 0 || score > bestScore ||
                            (score == bestScore && m.count < memory[chosen].count) ||
                            (score == bestScore && m.count == memory[chosen].count);  // the later course
        if (better) {
            chosen = c;
            bestScore = score;
        }
    }
    return chosen;
}

}  // namespace

bool winOpensACourse(const ProgressRecord& record, int32_t courseIndex) {
    const int32_t level = courseTable[courseIndex].unlockLevel;
    if (level <= record.unlockLevel) return false;
    for (int32_t c = 0; c < kCourseCount; ++c)
        if (courseLocked(c, record.unlockLevel) && !courseLocked(c, level)) return true;
    return false;
}

void playCareer(irr::scene::ISceneManager* manager, const CareerSetup& setup, ProbeTimes& probes, CareerLog& log) {
    log = CareerLog();
    // A new career as the game starts one from the game mode select (no tutorial first).
    ProgressRecord record;
    initProgressRecord(record);
    record.gameMode = setup.mode;
    record.driveMode = setup.mode == 0 ? 1 : 0;  // as the game sets it for a new career
    startCareer(record);
    // The pilots fly drive mode 0: on Easy the player switches to it in the first race, and the
    // switch stays with the career.
    record.driveMode = 0;
    log.startCredits = record.credits;

    CourseMemory memory[kCourseCount];
    NextPart next = choosePart(manager, record, setup.mode, setup.skill, probes);
    int32_t dryRun = 0;
    for (int32_t race = 0; race < setup.raceLimit && !log.endingReached; ++race) {
        // The shop, before every race: the aimed-at part as soon as the credits cover it.
        while (next.any() && record.credits >= next.price) {
            bool bought = true;
            for (int32_t c = 0; c < kPartCategoryCount && bought; ++c) {
                if (next.rows[c] < 0 || record.equipped[c] == next.rows[c]) continue;
                if (ownedIndex(record, catalogueRow(c, next.rows[c])->itemId) >= 0) {
                    record.equipped[c] = next.rows[c];
                    continue;
                }
                bought = ShopPage::buyPart(record, c, next.rows[c]);
                if (bought)
                    log.purchases.push_back(
                        {race, c, next.rows[c], catalogueRow(c, next.rows[c])->price, next.saved});
            }
            if (!bought) break;
            for (CourseMemory& m : memory) m = CourseMemory();  // a new craft: every course is new again
            next = choosePart(manager, record, setup.mode, setup.skill, probes);
        }

        // Every tenth race tries a course that leads on, however the last tries there went, so
        // that a rich career does not settle on one well-paid course for good.
        int32_t course = -1;
        if (race % kRetryEvery == kRetryEvery - 1) course = chooseCourse(record, memory, true);
        if (course < 0) course = chooseCourse(record, memory, false);
        racesim::RaceSetup raceSetup;
        raceSetup.courseIndex = course;
        raceSetup.mode = setup.mode;
        raceSetup.seed = raceSeed(setup.seed, race);
        raceSetup.skill = setup.skill;
        raceSetup.stopWhenPlayerDone = true;
        for (int32_t c = 0; c < kPartCategoryCount; ++c) raceSetup.parts[c] = record.equipped[c];
        racesim::RaceReport report;
        racesim::raceCourse(manager, raceSetup, report);
        const racesim::CareerRaceResult r = racesim::careerResult(report, courseTable[course].prize);

        RaceResult result;
        result.creditsEarned = r.creditsEarned;
        result.finalPlace = r.finalPlace;
        result.lapsAtEnd = r.lapsAtEnd;
        result.lap1Split = r.lap1Split;
        result.lap2Split = r.lap2Split;
        result.finishTime = r.finishTime;
        int32_t nextId = 5;  // the career hub, unless the ending follows
        applyRaceResult(record, course, result, nextId);
        log.endingReached = nextId == kEndingSceneId;

        log.races.push_back({course, r.finalPlace, r.creditsEarned, record.credits});
        ++log.places[r.finalPlace >= 1 && r.finalPlace <= 3 ? r.finalPlace - 1 : 3];
        CourseMemory& m = memory[course];
        for (int32_t k = kRecentRaces - 1; k > 0; --k) m.recent[k] = m.recent[k - 1];
        m.recent[0] = static_cast<float>(r.creditsEarned) / static_cast<float>(courseTable[course].prize);
        ++m.count;
        dryRun = r.creditsEarned > 0 ? 0 : dryRun + 1;
        if (dryRun > log.longestDryRun) {
            log.longestDryRun = dryRun;
            log.dryRunEnd = race + 1;
        }
    }
}

}  // namespace careersim
