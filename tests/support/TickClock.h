// A frame clock for the race and the tutorial, whose loops read the time once at the start of
// every tick: a late clock moves 25 ms at every reading, so each tick starts exactly one tick late
// and is not drawn; an on-time clock moves only when the screen sleeps, so the tick is drawn.
#pragma once

#include "shell/framework/FrameClock.h"

class TickClock : public FrameClock {
public:
    irr::u32 now() override {
        if (late) time += 25;
        return time;
    }
    void sleep(irr::u32 ms) override { time += ms; }
    irr::u32 time = 1000;
    bool late = true;
};
