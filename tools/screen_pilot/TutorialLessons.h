// The tutorial's lessons as a player goes through them from the screen: Enter on the message pages
// and, over and over, the manoeuvres the pages ask for, up to the free lap.
#pragma once

#include "screen_pilot/PilotPolicy.h"

class TutorialLessons {
public:
    enum class Phase {
        Lessons,  // pages and manoeuvres
        FreeLap,  // the message frame is gone: the race pilot flies
    };

    // What to hold at nowMs, from whether the message frame shows.
    KeyState step(double nowMs, bool messageFrame);
    Phase phase() const { return current; }

    // One round of the lessons' keys. The tutorial takes each control only in the lessons that
    // teach it (the engine in the take-off and bend lessons, the brake in the stop and bend
    // lessons, Enter on the pages), so one round of all of them suits every page and lesson:
    // Enter, then the engine with the steering tapped, then the brake with the steering tapped.
    static constexpr double kRoundMs = 3000;
    static constexpr double kEnterMs = 120;       // Enter down at the round's start
    static constexpr double kThrustFromMs = 200, kThrustToMs = 1500;
    static constexpr double kBrakeFromMs = 1700, kBrakeToMs = 2900;
    static constexpr double kSteerTapMs = 150;   // steering pressed and let go in turn

private:
    Phase current = Phase::Lessons;
    double frameGoneSinceMs = -1;
    bool frameSeen = false;  // the opening (which fades the frame in) is over
};
