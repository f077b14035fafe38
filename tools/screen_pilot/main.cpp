// vantrel-screen-pilot: plays the real game from the screen alone and reports each race as a
// table row: laps, lap times, wall contacts, how it ended. See --help.
#include "screen_pilot/GaugeReader.h"
#include "screen_pilot/ImageFiles.h"
#include "screen_pilot/MarkerFinder.h"
#include "screen_pilot/PilotRun.h"
#include "screen_pilot/SignMatcher.h"
#include "screen_pilot/TimesReader.h"

#include <algorithm>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

// main prints this both for a help request and for arguments it rejects; only the exit code
// differs, 0 against 2.
void usage() {
    std::printf(
        "Usage: vantrel-screen-pilot [--course N] [--mode manual|assisted] [--limit SECONDS] [--seed N]\n"
        "                            [--tutorial] [--shots FOLDER] [--verbose] [--table [--jobs N]]\n"
        "                            [--guide auto|mint|magenta] [--game FOLDER]\n"
        "Starts the game built beside it under a private Xvfb, clicks through the menus to a new Normal\n"
        "career's course select and races course N (0 the practice track, 1 ARIES, 2 TAURUS). In the race\n"
        "it reads only the window's pixels, about 20 times a second: the next-gate marker, the speed\n"
        "and battery arcs, the lap times, the drive mode sign, the shield's flash. It steers at the\n"
        "marker with the arrow keys and holds its speed at 120-220 with the engines, each decision\n"
        "carried out 200 +/- 40 ms after the picture it was made from (seeded). It presses only the\n"
        "keys of local/kvx.conf. One Markdown table row per race.\n"
        "  --guide     what it flies by: mint, the next-gate ring alone (a game without guidance);\n"
        "              magenta, the flight guidance: the nose's cross put on the gate's magenta diamond\n"
        "              (or turned toward the edge arrow), braking while TOO FAST shows, slow and back to\n"
        "              the gate while an amber warning shows; auto (default), magenta once it shows\n"
        "  --game F    the game folder to play (default: the current folder when it holds the game,\n"
        "              else the one built beside this tool)\n"
        "  --limit     seconds of race before the pilot gives up (default 300)\n"
        "  --tutorial  a new career with the tutorial instead: Enter on its pages, each manoeuvre it asks\n"
        "              for, then its free lap flown as a race\n"
        "  --table     the practice track, ARIES, TAURUS and the tutorial's free lap in both drive modes\n"
        "              (8 runs)\n"
        "  --jobs N    races run side by side, each on its own display (default 1)\n"
        "  --shots F   pictures of the race into folder F (every 15 s, the first contacts, the end)\n"
        "  --verbose   a line a second of what the pilot sees and holds, on stderr\n"
        "  --read PNG  what the pilot reads in a picture of the race (a screenshot), then nothing else\n");
}

std::string selfPath() {
    char path[4096];
    // readlink adds no terminator, so one byte is kept back for it: n is at most 4095 and path[n]
    // stays inside the buffer.
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    // Without the link the bare name is returned, which the shell in childRow then looks up on
    // PATH.
    if (n <= 0) return "vantrel-screen-pilot";
    path[n] = '\0';
    return path;
}

// What the pilot's readers make of a saved picture: for looking into what misled it.
int describePicture(const std::string& path) {
    ScreenFrame frame;
    if (!ImageFiles::load(path, frame)) {
        std::fprintf(stderr, "cannot read %s\n", path.c_str());
        return 1;
    }
    // Only the colours are kept, as XWindowLink::grab too writes nothing but rgb.
    frame.alpha.clear();
    const MarkerSighting m = MarkerFinder().find(frame);
    std::printf("speed %d, battery %d%%, shield rim %d%%\n", GaugeReader::speed(frame), GaugeReader::batteryPercent(frame),
                GaugeReader::shieldRim(frame));
    std::printf("marker %s at (%d, %d): %d pixels, spread %d, %d mint groups\n", m.seen ? "seen" : "not seen", m.x, m.y,
                m.pixels, m.spread, m.groups);
    const GuideSighting g = MarkerFinder().findGuide(frame);
    int noseX = 0, noseY = 0;
    const bool nose = GaugeReader::noseCross(frame, noseX, noseY);
    int tipX = 0, tipY = 0;
    double noseAngle = 0;
    // The arrow is looked for only when the cross was not found, so at most one of the two is
    // reported.
    const bool noseOut = !nose && GaugeReader::noseArrow(frame, tipX, tipY, noseAngle);
    const GaugeReader::Warning warning = GaugeReader::warning(frame);
    // Angles are held in radians and printed in degrees. The string built for the nose's arrow is
    // a temporary that lives until the end of this whole statement, so its c_str() is still valid
    // while printf reads it.
    std::printf("guide %s at (%d, %d), angle %.0f degrees, %d magenta pixels; nose cross %s (%d, %d)%s; warning %s\n",
                g.diamond ? "diamond" : g.arrow ? "arrow" : "not seen", g.x, g.y, g.angle * 180 / 3.14159265, g.pixels,
                nose ? "seen" : "not seen", noseX, noseY,
                noseOut ? (", nose's arrow at (" + std::to_string(tipX) + ", " + std::to_string(tipY) + ") angle " +
                           std::to_string(static_cast<int>(noseAngle * 180 / 3.14159265))).c_str() : "",
                warning == GaugeReader::Warning::None ? "none" : warning == GaugeReader::Warning::TooFast ? "too fast" : "way lost");
    SignMatcher manual, assisted, retire;
    // The chain stops at the first picture that does not load, and then both the sign and the
    // message frame reports are left out. The retire banner is placed from the middle of the
    // frame: in a 1024 x 768 picture its corner is (312, 304).
    if (manual.load(PilotRun::picturePath("gui/drive_mode_1.png"), 0, 0) &&
        assisted.load(PilotRun::picturePath("gui/drive_mode_2.png"), 0, 0) &&
        retire.load(PilotRun::picturePath("gui/race_rd_3.png"), frame.width / 2 - 200, frame.height / 2 - 80)) {
        const int sign = SignMatcher::closer(frame, manual, assisted);
        SignMatcher top, bottom;
        // One picture is tried at two heights, near the top edge and 180 pixels above the bottom,
        // which is y = 588 in a frame 768 high. If it does not load, only the message frame line
        // is missing.
        if (top.load(PilotRun::picturePath("gui/tutorial_msg.png"), 0, 1) &&
            bottom.load(PilotRun::picturePath("gui/tutorial_msg.png"), 0, frame.height - 180))
            std::printf("tutorial message frame %s\n", top.shows(frame) ? "at the top" : bottom.shows(frame) ? "at the bottom" : "not shown");
        std::printf("drive mode sign %s, retire banner %s\n", sign < 0 ? "unclear" : sign == 0 ? "MANUAL" : "ASSISTED",
                    retire.shows(frame) ? "shown" : "not shown");
    }
    TimesReader times;
    if (times.loadFont(PilotRun::picturePath("font/font-arialblack-20.xml"))) {
        for (int line = 0; line < TimesReader::kLines; ++line) std::printf("times line %d: %d ms\n", line + 1, times.readLine(frame, line));
    }
    return 0;
}

// One race in a child process of this program; its row, or a row that says what went wrong.
std::string childRow(const std::string& command, const std::string& fallback) {
    std::string output;
    // popen hands the command to a shell, and reading goes on until the child closes its output,
    // so the calling worker waits here for the whole race. The child's exit status is not used:
    // the text alone decides the row.
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[1024];
        while (std::fgets(buffer, sizeof buffer, pipe)) output += buffer;
        pclose(pipe);
    }
    // Finds the last line that starts with a bar. The search begins at size - 2, the last place
    // where the two characters can fit. In "abc\n| x |\n", 10 characters long, it finds index 3,
    // and the row is taken from index 4.
    const size_t row = output.rfind("\n|", output.size() >= 2 ? output.size() - 2 : 0);
    // A row on the very first line has no newline before it, so the output is then accepted only
    // if it begins with a bar. Otherwise the line stays empty and the fallback is returned.
    std::string line = row == std::string::npos ? (output.rfind('|', 0) == 0 ? output : "") : output.substr(row + 1);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    return line.empty() ? fallback : line;
}

}  // namespace

// Arguments fill one RunPlan, which is then either flown in this process or, with --table, used as
// the pattern for eight child processes of the same program. The children are started with --row,
// so that each prints a bare row for childRow to pick up. --read acts as soon as it is parsed, and
// arguments after it are not looked at.
int main(int argc, char** argv) {
    RunPlan plan;
    bool table = false, rowOnly = false;
    int jobs = 1;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // An option that needs a value but comes last matches none of the branches below and ends
        // in the usage text with code 2.
        const bool hasValue = i + 1 < argc;
        if (a == "--course" && hasValue) plan.course = std::atoi(argv[++i]);
        else if (a == "--mode" && hasValue) {
            const std::string m = argv[++i];
            if (m != "manual" && m != "assisted") {
                usage();
                return 2;
            }
            plan.assisted = m == "assisted";
        } else if (a == "--limit" && hasValue) plan.limitSeconds = std::atoi(argv[++i]);
        else if (a == "--seed" && hasValue) plan.seed = static_cast<uint32_t>(std::strtoul(argv[++i], nullptr, 10));
        else if (a == "--shots" && hasValue) plan.shotFolder = argv[++i];
        else if (a == "--game" && hasValue) plan.gameFolder = argv[++i];
        else if (a == "--guide" && hasValue) {
            plan.guide = argv[++i];
            if (plan.guide != "auto" && plan.guide != "mint" && plan.guide != "magenta") {
                usage();
                return 2;
            }
        }
        else if (a == "--jobs" && hasValue) jobs = std::max(1, std::atoi(argv[++i]));
        else if (a == "--table") table = true;
        else if (a == "--tutorial") plan.tutorial = true;
        else if (a == "--row") rowOnly = true;
        else if (a == "--verbose") plan.verbose = true;
        else if (a == "--read" && hasValue) return describePicture(argv[++i]);
        else {
            usage();
            return a == "--help" || a == "-h" ? 0 : 2;
        }
    }
    // atoi gives 0 for text that is no number, so "--limit abc" is turned away here.
    if (plan.course < 0 || plan.course > 12 || plan.limitSeconds <= 0) {
        usage();
        return 2;
    }

    if (!table) {
        const RunReport report = PilotRun::run(plan);
        if (!rowOnly) std::printf("%s\n", PilotRun::tableHeader().c_str());
        std::printf("%s\n", PilotRun::tableRow(report).c_str());
        // The row is printed before this, so a failed race still leaves its row on stdout along
        // with exit code 1.
        return report.end.rfind("failed", 0) == 0 ? 1 : 0;
    }

    // One line of the table: what to race, and the text that a worker fills in when its child is
    // done.
    struct Entry {
        int course;  // -1: the tutorial
        bool assisted;
        std::string row;
    };
    std::vector<Entry> entries;
    // The order here is the order of the printed table, manual before assisted: index 5 is course
    // 2 assisted, and 6 and 7 are the tutorial. The vector does not grow afterwards, so references
    // the workers take into it stay valid.
    for (int course : {0, 1, 2, -1})
        for (bool assisted : {false, true}) entries.push_back(Entry{course, assisted, ""});
    const std::string self = selfPath();
    std::mutex lock;
    size_t next = 0;
    // Each worker takes the next unclaimed entry until none is left, so a long race holds up only
    // its own thread.
    auto worker = [&]() {
        for (;;) {
            size_t mine;
            {
                // The lock covers just the claim and is released before the race starts; held any
                // longer, it would make the races run one after another.
                std::lock_guard<std::mutex> guard(lock);
                if (next >= entries.size()) return;
                mine = next++;
            }
            // An index is handed out once, so no other thread touches this entry and its row can
            // be written without the lock.
            Entry& e = entries[mine];
            // The seed is the plan's plus the entry's index, not the worker's: with --seed 5,
            // entry 3 gets 8 however many jobs run. The same options thus give each race the same
            // seed.
            std::string command = "'" + self + "' --row " +
                                  (e.course < 0 ? std::string("--tutorial") : "--course " + std::to_string(e.course)) + " --mode " +
                                  (e.assisted ? "assisted" : "manual") + " --limit " + std::to_string(plan.limitSeconds) +
                                  " --seed " + std::to_string(plan.seed + mine);
            if (!plan.shotFolder.empty()) command += " --shots '" + plan.shotFolder + "'";
            command += " --guide " + plan.guide;
            if (!plan.gameFolder.empty()) command += " --game '" + plan.gameFolder + "'";
            // The child's messages are dropped, so stderr carries only the finished rows printed
            // below.
            command += " 2>/dev/null";
            // The fallback names the course and mode itself, so a child that printed no row still
            // has its line in the table.
            e.row = childRow(command, "| " + (e.course < 0 ? std::string("Tutorial free lap") : PilotRun::courseName(e.course)) + " | " + (e.assisted ? "ASSISTED" : "MANUAL") +
                                          " | - | - | - | n/a | failed: no report | - | - | - | - | - | - |");
            // Keeps the workers' progress lines from overlapping; they appear in the order in
            // which races finish.
            std::lock_guard<std::mutex> guard(lock);
            std::fprintf(stderr, "%s\n", e.row.c_str());
        }
    };
    std::vector<std::thread> workers;
    // jobs was raised to at least 1 while parsing; with no worker, every row would stay empty.
    // Workers beyond the number of entries find nothing to claim and return.
    for (int j = 0; j < jobs; ++j) workers.emplace_back(worker);
    // All rows are complete once the joins are through, so the table below reads them without the
    // lock and in entry order.
    for (std::thread& t : workers) t.join();
    std::printf("%s\n", PilotRun::tableHeader().c_str());
    for (const Entry& e : entries) std::printf("%s\n", e.row.c_str());
    return 0;
}
