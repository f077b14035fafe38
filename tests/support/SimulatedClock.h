// A frame clock for tests: time moves only when the loop sleeps or a test advances it, so frame
// loops run faster than real time and a test decides which frames are late.
#pragma once

#include "shell/framework/FrameClock.h"

class SimulatedClock : public FrameClock {
public:
    irr::u32 now() override { return time; }
    void sleep(irr::u32 ms) override { time += ms; }
    irr::u32 time = 1000;
};
