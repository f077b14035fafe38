// The game's one frame loop: a logic step every 25 ms of the frame clock, and a frame drawn only
// for a step that begins on time, so a slow machine loses frames, never logic. Every screen runs
// its ticks through it: the menus, the race, the tutorial and the ending.
#pragma once

#include "shell/framework/FrameClock.h"

#include <irrlicht.h>

namespace frameloop {

constexpr irr::u32 kStepMs = 25;  // one logic step: 40 a second

// Runs steps while `running()` holds and the device runs, the first step's deadline one step
// after `start` (a reading of `clock`). Each step reads the clock once, calls `step(now)`, and,
// when `now` is before the step's deadline, `draw(now)` and a sleep until the deadline. Returns
// false when the device stopped (a closed window or a quit event), true when `running` ended it.
template <class Running, class Step, class Draw>
bool run(irr::IrrlichtDevice* device, FrameClock& clock, irr::u32 start, Running running, Step step, Draw draw) {
    irr::u32 deadline = start + kStepMs;
    while (running()) {
        if (!device->run()) return false;
        const irr::u32 now = clock.now();
        step(now);
        if (now < deadline) {
            draw(now);
            clock.sleepUntil(deadline);
        }
        deadline += kStepMs;
    }
    return true;
}

}  // namespace frameloop
