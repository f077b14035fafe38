// The run: menus by clicks (what the screen's captions name), then the race by pixels and keys.
#include "screen_pilot/PilotRun.h"

#include "KVXConf.h"
#include "career/data/CourseTable.h"
#include "screen_pilot/GaugeReader.h"
#include "screen_pilot/ImageFiles.h"
#include "screen_pilot/MarkerFinder.h"
#include "screen_pilot/PilotPolicy.h"
#include "screen_pilot/SignMatcher.h"
#include "screen_pilot/TimesReader.h"
#include "screen_pilot/TutorialLessons.h"
#include "screen_pilot/XWindowLink.h"
#include "support/GameProcess.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

void sleepMs(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

double msSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Screen positions of the menus at 1024 x 768 (the same as the menu journeys click).
constexpr int kQuestionYesX = 372 + 15 + 57;
constexpr int kQuestionNoX = 372 + 150 + 57;
constexpr int kQuestionY = 316 + 75 + 23;
constexpr int kHubButtonX = 17 + 90;
int hubButtonY(int i) { return 80 + 42 * i + 20; }
int courseButtonX(int course) { return 322 + 32 + 68 + 150 * course; }
constexpr int kCourseButtonY = 530;

constexpr int kTutorialFrameHeight = 180;  // the tutorial's message frame
constexpr int kFrameMs = 50;          // about 20 pictures a second
constexpr int kSpeedLow = 120;        // the speed band the pilot keeps
constexpr int kSpeedHigh = 220;
constexpr int kShieldCalmFrames = 6;  // frames without the shield before its next showing counts
constexpr int kTimesEvery = 10;       // frames between readings of the lap times
constexpr double kFrozenMs = 1500;    // the finish time standing still this long: the race is over
constexpr int kShotEveryMs = 15000;
constexpr int kMaxFlashShots = 4;


bool reach(const VirtualDisplay& display, const std::string& caption, int settleMs, int timeoutMs = 30000) {
    if (display.waitForWindow(caption, timeoutMs).empty()) return false;
    sleepMs(settleMs);
    return true;
}

std::string shotName(const RunPlan& plan, const std::string& what) {
    char name[128];
    const std::string where = plan.tutorial ? "tutorial" : "course" + std::to_string(plan.course);
    std::snprintf(name, sizeof name, "/%s_%s_%s.png", where.c_str(), plan.assisted ? "assisted" : "manual", what.c_str());
    return plan.shotFolder + name;
}

std::string lapTime(int ms) {
    char text[32];
    std::snprintf(text, sizeof text, "%d:%02d.%03d", ms / 60000, (ms / 1000) % 60, ms % 1000);
    return text;
}

}  // namespace

std::string PilotRun::picturePath(const std::string& relative) {
    return std::string(VANTREL_BUILD_DIR) + "/assets/pictures/data/" + relative;
}

std::string PilotRun::courseName(int course) {
    const CourseRow* row = courseRow(course);
    return row ? row->name : "course " + std::to_string(course);
}

RunReport PilotRun::run(const RunPlan& plan) {
    RunReport report;
    report.course = plan.tutorial ? "Tutorial free lap" : courseName(plan.course);
    report.tutorial = plan.tutorial;
    report.driveMode = plan.assisted ? "ASSISTED?" : "MANUAL?";

    TimesReader times;
    // The tutorial's message frame hangs from the top of the screen, the drive mode sign moved
    // down under it while it shows (older games: the frame along the bottom): each where it may be.
    SignMatcher manualSign, assistedSign, manualSignLow, assistedSignLow, retireBanner;
    // At the top it shows a pixel lower than its picture's place, so both rows are tried.
    constexpr int kFramePlaces = 3;
    SignMatcher messageFrame[kFramePlaces], lapFailedPage[kFramePlaces], lapDonePage[kFramePlaces];
    bool pictures = times.loadFont(picturePath("font/font-arialblack-20.xml")) &&
                    manualSign.load(picturePath("gui/drive_mode_1.png"), 0, 0) &&
                    assistedSign.load(picturePath("gui/drive_mode_2.png"), 0, 0) &&
                    manualSignLow.load(picturePath("gui/drive_mode_1.png"), 0, kTutorialFrameHeight + 4) &&
                    assistedSignLow.load(picturePath("gui/drive_mode_2.png"), 0, kTutorialFrameHeight + 4) &&
                    retireBanner.load(picturePath("gui/race_rd_3.png"), 1024 / 2 - 200, 768 / 2 - 80);
    for (int k = 0; k < kFramePlaces; ++k) {
        const int top = k < 2 ? k : 768 - kTutorialFrameHeight;
        pictures = pictures && messageFrame[k].load(picturePath("gui/tutorial_msg.png"), 0, top) &&
                   lapFailedPage[k].load(picturePath("gui/tutorial_msg_17.png"), 0, top) &&
                   lapDonePage[k].load(picturePath("gui/tutorial_msg_18.png"), 0, top);
    }
    if (!pictures) {
        report.end = "failed: the HUD's font or pictures are missing (build the game data)";
        return report;
    }
    if (!plan.shotFolder.empty()) std::filesystem::create_directories(plan.shotFolder);

    VirtualDisplay display("1024x768");
    if (!display.ok()) {
        report.end = "failed: no Xvfb";
        return report;
    }
    TestGameFolder folder("screen_pilot_" + std::to_string(plan.course) + (plan.assisted ? "a" : "m"));
    // Another game than the one built beside the tool (another checkout's build): its program and
    // data in the prepared folder instead, and its settings.
    std::string gameDir = plan.gameFolder;
    std::error_code ignored;
    if (gameDir.empty() && std::filesystem::exists("Vantrel") && std::filesystem::exists("data"))
        gameDir = std::filesystem::current_path(ignored).string();
    if (!gameDir.empty() && !std::filesystem::equivalent(gameDir, VANTREL_GAME_DIR, ignored)) {
        if (!std::filesystem::exists(gameDir + "/Vantrel")) {
            report.end = "failed: no game in " + gameDir;
            return report;
        }
        for (const char* entry : {"Vantrel", "VantrelConfig", "data", "data2", "local"}) {
            folder.remove(entry);
            if (std::string(entry) == "local") {
                std::filesystem::copy(gameDir + "/local", folder.file("local"), std::filesystem::copy_options::recursive, ignored);
                folder.remove("local/gamelog.txt");
                folder.remove("local/datastore.sav");
            } else if (std::filesystem::exists(gameDir + "/" + entry)) {
                std::filesystem::create_symlink(gameDir + "/" + entry, folder.file(entry), ignored);
            }
        }
    }
    KVXConf keys;
    if (read_config_file(keys, folder.file("local/kvx.conf").c_str()) != 0) {
        report.end = "failed: no settings file";
        return report;
    }
    GameProcess game(folder, display.name());

    // The menus: a new Normal career without the tutorial, the course select, the course.
    if (!reach(display, "Vantrel Opening Menu", 2000)) {
        report.end = "failed: no title screen";
        return report;
    }
    display.click(60, 500);
    if (!reach(display, "Vantrel Game Mode Select", 1000)) {
        report.end = "failed: no game mode question";
        return report;
    }
    display.click(kQuestionNoX, kQuestionY);  // Normal
    sleepMs(1200);
    std::string windowText;
    if (plan.tutorial) {
        display.click(kQuestionYesX, kQuestionY);  // the tutorial
        windowText = display.waitForWindow("Vantrel Tutorial", 60000);
        if (windowText.empty()) {
            report.end = "failed: the tutorial did not start";
            return report;
        }
    } else {
        display.click(kQuestionNoX - 2, kQuestionY);  // no tutorial
        if (!reach(display, "Vantrel Game Menu", 1500)) {
            report.end = "failed: no career hub";
            return report;
        }
        display.click(kHubButtonX, hubButtonY(1));
        if (!reach(display, "Vantrel Course Select", 1500)) {
            report.end = "failed: no course select";
            return report;
        }
        display.point(courseButtonX(plan.course), kCourseButtonY);
        display.click(courseButtonX(plan.course), kCourseButtonY);
        windowText = display.waitForWindow("Vantrel Race", 60000);
        if (windowText.empty()) {
            report.end = "failed: the race did not start";
            return report;
        }
    }

    // From here on only the window's pixels.
    XWindowLink link;
    if (!link.open(display.name(), std::stoul(windowText))) {
        report.end = "failed: no XTest on the display";
        return report;
    }
    const MarkerFinder finder;
    bool guided = plan.guide == "magenta";
    int guideFrames = 0;  // race frames with the guidance's magenta, for "auto"
    GaugeReader::Warning lastWarning = GaugeReader::Warning::None;
    PilotPolicy policy(1024 / 2, 768 / 2 - 40, kSpeedLow, kSpeedHigh);
    ReactionDelay reaction(plan.seed);
    const Clock::time_point start = Clock::now();
    ScreenFrame frame;
    int frames = 0, raceFrames = 0, markerFrames = 0;
    int calmFrames = kShieldCalmFrames, shieldFrames = 0, flashShots = 0;
    double nextShotMs = 0, lastToggleMs = -10000, endSeenMs = -1;
    bool toggleHeld = false, racing = false;
    // The times display: each line runs while its lap is flown and stands at the split time after.
    int lineMs[TimesReader::kLines] = {0, 0, 0};
    int lineRuns[TimesReader::kLines] = {0, 0, 0};  // readings in a row that grew: 2 make the line started
    double finishChangedMs = -1;
    KeyState applied;
    TutorialLessons lessons;
    double freeLapStartMs = -1;

    auto apply = [&](const KeyState& k) {
        link.setKey(keys.upKb, k.up);
        link.setKey(keys.downKb, k.down);
        link.setKey(keys.leftKb, k.left);
        link.setKey(keys.rightKb, k.right);
        link.setKey(keys.fwKb, k.thrust);
        link.setKey(keys.brkKb, k.brake);
        link.setKey(XWindowLink::kEnterCode, k.enter);
        applied = k;
    };

    while (msSince(start) < plan.limitSeconds * 1000.0) {
        const double frameStart = msSince(start);
        if (!game.running()) {
            report.end = "failed: the game ended";
            break;
        }
        if (!link.grab(frame)) {
            sleepMs(kFrameMs);
            continue;
        }
        ++frames;
        const double now = msSince(start);
        const int speed = GaugeReader::speed(frame);
        const int battery = GaugeReader::batteryPercent(frame);
        const bool instruments = speed >= 0;
        if (battery >= 0) report.lastBattery = battery;

        // The drive mode sign; a tap of the mode key when it is not the one wanted.
        int sign = SignMatcher::closer(frame, manualSign, assistedSign);
        if (sign < 0 && plan.tutorial) sign = SignMatcher::closer(frame, manualSignLow, assistedSignLow);
        if (sign >= 0) report.driveMode = sign == 0 ? "MANUAL" : "ASSISTED";
        if (toggleHeld) {
            link.setKey(keys.modeSelKb, false);
            toggleHeld = false;
        } else if (instruments && sign >= 0 && (sign == 1) != plan.assisted && now - lastToggleMs > 1500) {
            link.setKey(keys.modeSelKb, true);
            toggleHeld = true;
            lastToggleMs = now;
        }

        // The lap times, twice a second. A line counts as started once two readings in a row grew
        // (a single misreading does not start a lap); the laps done are the started lines before the
        // running one, and all three once the finish time stands still.
        if (instruments && (frames % kTimesEvery == 0 || lineMs[0] == 0)) {
            for (int line = 0; line < TimesReader::kLines; ++line) {
                const int ms = times.readLine(frame, line);
                if (ms < 0) continue;
                report.timesRead = true;
                if (ms > lineMs[line]) {
                    if (line == 2) finishChangedMs = now;
                    if (lineRuns[line] < 2) ++lineRuns[line];
                    lineMs[line] = ms;
                } else if (ms < lineMs[line] && lineRuns[line] < 2) {
                    lineRuns[line] = 0;
                    lineMs[line] = ms;
                }
            }
        }

        // The shield's flashes: each showing after a while without it is one contact.
        const int rim = GaugeReader::shieldRim(frame);
        if (rim >= GaugeReader::kShieldShown) {
            // Two frames in a row make a showing; one alone may be a bright structure passing.
            if (++shieldFrames == 2 && calmFrames >= kShieldCalmFrames && racing) {
                ++report.contacts;
                if (!plan.shotFolder.empty() && flashShots < kMaxFlashShots)
                    ImageFiles::save(frame, shotName(plan, "contact" + std::to_string(++flashShots)));
            }
            if (shieldFrames >= 2) calmFrames = 0;
        } else {
            if (shieldFrames < 2) ++calmFrames;
            else calmFrames = 1;
            shieldFrames = 0;
        }

        bool finished = lineRuns[2] >= 2 && now - finishChangedMs > kFrozenMs;
        bool retired = retireBanner.shows(frame);
        bool frameShown = false;
        for (int k = 0; plan.tutorial && k < kFramePlaces; ++k) frameShown = frameShown || messageFrame[k].shows(frame);
        if (plan.tutorial) {
            // The free lap ends with a page: the lap done, or the battery emptied.
            finished = retired = false;
            if (freeLapStartMs >= 0 && frameShown && now - freeLapStartMs > 3000) {
                int page = -1;
                for (int k = 0; k < kFramePlaces && page < 0; ++k) page = SignMatcher::closer(frame, lapFailedPage[k], lapDonePage[k]);
                finished = page == 1;
                retired = page == 0;
                if (page < 0 && endSeenMs < 0) report.end = "free lap ended (its page unclear)";
            }
        }
        if ((finished || retired) && endSeenMs < 0) {
            endSeenMs = now;
            if (plan.tutorial) report.end = finished ? "lap completed" : "battery empty";
            else report.end = finished ? "finished" : "retired";
            apply(KeyState{});
        }
        if (endSeenMs >= 0 && now - endSeenMs > 2500) {
            if (!plan.shotFolder.empty()) ImageFiles::save(frame, shotName(plan, "end"));
            break;
        }

        Perception seen;
        // The pilot flies once the lap clock runs, as a player waits for the start signal: engines
        // fired during the countdown only drain the battery.
        if (plan.tutorial && lessons.phase() != TutorialLessons::Phase::FreeLap) {
            // The lessons: pages and manoeuvres, still with the player's delay.
            if (instruments) reaction.decided(now, lessons.step(now, frameShown));
            if (lessons.phase() == TutorialLessons::Phase::FreeLap) freeLapStartMs = now;
        } else if (instruments && (plan.tutorial || lineMs[0] > 0) && endSeenMs < 0) {
            racing = true;
            ++raceFrames;
            seen.speed = speed;
            if (plan.guide != "mint") {
                seen.guide = finder.findGuide(frame);
                // A few frames of magenta in the race: the game has guidance, flown by from then on.
                if (seen.guide.seen() && ++guideFrames >= 3) guided = true;
            }
            seen.guided = guided;
            if (guided) {
                seen.nose = GaugeReader::noseCross(frame, seen.noseX, seen.noseY);
                int tipX = 0, tipY = 0;
                double angle = 0;
                // The nose out of view: far past its arrow, which way the pilot sees it point.
                if (!seen.nose && GaugeReader::noseArrow(frame, tipX, tipY, angle)) {
                    seen.nose = true;
                    seen.noseX = tipX + static_cast<int>(std::lround(std::cos(angle) * 300));
                    seen.noseY = tipY + static_cast<int>(std::lround(std::sin(angle) * 300));
                }
                seen.warning = GaugeReader::warning(frame);
                if (seen.warning != lastWarning && seen.warning == GaugeReader::Warning::WayLost) ++report.wayLostWarnings;
                if (seen.warning != lastWarning && seen.warning == GaugeReader::Warning::TooFast) ++report.tooFastWarnings;
                lastWarning = seen.warning;
                if (seen.guide.seen()) ++markerFrames;
            } else {
                seen.marker = finder.find(frame);
                if (seen.marker.seen) ++markerFrames;
            }
            reaction.decided(now, policy.decide(seen));
        }
        KeyState next;
        if (endSeenMs < 0 && reaction.due(msSince(start), next) && !(next == applied)) apply(next);

        if (!plan.shotFolder.empty() && now >= nextShotMs) {
            ImageFiles::save(frame, shotName(plan, "t" + std::to_string(static_cast<int>(now / 1000))));
            nextShotMs = now + kShotEveryMs;
        }
        if (plan.verbose && frames % 20 == 0 && guided) {
            std::fprintf(stderr, "%6.1f s speed %4d battery %3d guide %s (%4d,%4d) angle %4.0f px %4d nose %s (%4d,%4d) warning %d shield %4d times %d/%d/%d keys %s%s%s%s%s%s\n",
                         now / 1000, speed, battery, seen.guide.diamond ? "gate " : seen.guide.arrow ? "arrow" : "none ", seen.guide.x,
                         seen.guide.y, seen.guide.angle * 57.2958, seen.guide.pixels, seen.nose ? "yes" : " no", seen.noseX, seen.noseY,
                         static_cast<int>(seen.warning), rim, lineMs[0], lineMs[1], lineMs[2], applied.up ? "U" : "-",
                         applied.down ? "D" : "-", applied.left ? "L" : "-", applied.right ? "R" : "-", applied.thrust ? "T" : "-",
                         applied.brake ? "B" : "-");
        } else if (plan.verbose && frames % 20 == 0) {
            std::fprintf(stderr, "%6.1f s speed %4d battery %3d marker %s (%4d,%4d) px %4d groups %2d shield %4d times %d/%d/%d keys %s%s%s%s%s%s%s lesson %d\n",
                         now / 1000, speed, battery, seen.marker.seen ? "yes" : " no", seen.marker.x, seen.marker.y,
                         seen.marker.pixels, seen.marker.groups, rim, lineMs[0], lineMs[1], lineMs[2], applied.up ? "U" : "-", applied.down ? "D" : "-",
                         applied.left ? "L" : "-", applied.right ? "R" : "-", applied.thrust ? "T" : "-",
                         applied.brake ? "B" : "-", applied.enter ? "E" : "-", static_cast<int>(lessons.phase()));
        }
        const double spent = msSince(start) - frameStart;
        if (spent < kFrameMs) sleepMs(static_cast<int>(kFrameMs - spent));
    }
    link.releaseAll();
    report.seconds = static_cast<int>(msSince(start) / 1000);
    report.framesPerSecond = report.seconds > 0 ? static_cast<double>(frames) / (msSince(start) / 1000) : 0;
    report.markerSeenPercent = raceFrames ? markerFrames * 100 / raceFrames : 0;
    report.guideUsed = guided ? "magenta" : "mint";
    // Lines started after line k close lap k; the finish line closes lap 3 once it stands still.
    if (plan.tutorial) {
        if (report.end == "lap completed") {
            report.laps = 1;
            report.lapMs[0] = static_cast<int>(endSeenMs - freeLapStartMs);
        }
        return report;
    }
    for (int line = 0; line < TimesReader::kLines; ++line) {
        const bool closed = line + 1 < TimesReader::kLines ? lineRuns[line + 1] >= 2 : report.end == "finished";
        if (lineRuns[line] < 2 || !closed) break;
        report.laps = line + 1;
        report.lapMs[line] = lineMs[line];
    }
    return report;
}

std::string PilotRun::tableHeader() {
    return "| Course | Drive mode | Laps | Lap times (screen) | Wall contacts (flashes) | Missed gates | End | Battery at end | "
           "Race s | Frames/s | Marker seen | Flown by | Warnings (way lost / too fast) |\n"
           "|---|---|---|---|---|---|---|---|---|---|---|---|---|";
}

std::string PilotRun::tableRow(const RunReport& r) {
    std::string laps;
    for (int i = 0; i < r.laps; ++i) {
        const int lap = r.lapMs[i] - (i > 0 ? r.lapMs[i - 1] : 0);
        laps += (i ? ", " : "") + lapTime(lap);
    }
    if (laps.empty()) laps = r.timesRead || r.tutorial ? "-" : "unreadable";
    else if (r.tutorial) laps += " (wall clock)";
    char row[512];
    std::snprintf(row, sizeof row, "| %s | %s | %d/%d | %s | %d | n/a | %s | %s | %d | %.1f | %d%% | %s | %d / %d |", r.course.c_str(),
                  r.driveMode.c_str(), r.laps, r.tutorial ? 1 : 3, laps.c_str(), r.contacts, r.end.c_str(),
                  r.lastBattery >= 0 ? (std::to_string(r.lastBattery) + "%").c_str() : "?", r.seconds,
                  r.framesPerSecond, r.markerSeenPercent, r.guideUsed.c_str(), r.wayLostWarnings, r.tooFastWarnings);
    return row;
}
