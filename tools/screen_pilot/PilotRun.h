// One race of the screen pilot: a prepared game folder under a private X display, the menus
// clicked through as a player would, and the race flown from the window's pixels alone.
#pragma once

#include <cstdint>
#include <string>

struct RunPlan {
    int course = 0;             // course select button: 0 the practice track, 1 ARIES, 2 TAURUS, ...
    bool tutorial = false;      // instead of a course: the tutorial's lessons and its free lap
    bool assisted = false;      // drive mode wanted: false MANUAL, true ASSISTED
    int limitSeconds = 300;     // of racing, from the race screen's first frame
    uint32_t seed = 1;          // the reaction delays
    std::string shotFolder;     // pictures of the race go here when not empty
    bool verbose = false;       // a line of what the pilot sees every second, on stderr
    // What the pilot flies by: "mint" the next-gate ring alone, "magenta" the flight guidance
    // (diamond, edge arrow, nose cross, warnings), "auto" the guidance once its magenta shows.
    std::string guide = "auto";
    // The game to play (a built game folder); empty: the current folder when it holds the game,
    // else the one built beside this tool.
    std::string gameFolder;
};

struct RunReport {
    std::string course;
    std::string driveMode = "?";  // as the HUD's sign showed it at the end
    int laps = 0;                 // lap lines of the times display that are no longer zero
    int lapMs[3] = {0, 0, 0};     // as the display shows them (split times from the start)
    bool timesRead = false;       // whether the times display could be read at all
    int contacts = 0;             // shield flashes seen
    std::string end = "time limit";  // finished, retired, time limit, or what went wrong
    int seconds = 0;              // real time from the race screen to the end
    double framesPerSecond = 0;   // pictures taken a second
    int markerSeenPercent = 0;    // of the frames in which the race ran
    int lastBattery = -1;         // percent, from the gauge
    bool tutorial = false;        // the laps are the tutorial's one free lap
    std::string guideUsed = "mint";  // what the pilot flew by
    int wayLostWarnings = 0;      // showings of the amber warning (missed gate, outside, wrong way)
    int tooFastWarnings = 0;      // showings of the rose one
};

class PilotRun {
public:
    static RunReport run(const RunPlan& plan);
    static std::string courseName(int course);
    // A picture or font of the HUD as the build made it (what the pilot knows the HUD looks like).
    static std::string picturePath(const std::string& relative);
    // A table row (Markdown) and its header.
    static std::string tableHeader();
    static std::string tableRow(const RunReport& report);
};
