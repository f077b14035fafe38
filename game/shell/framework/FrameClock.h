// The time source of the frame loops. Screens read real time and sleep through it, so tests
// can run a loop on a simulated clock, faster than real time.
#pragma once

#include <irrlicht.h>

class FrameClock {
public:
    virtual ~FrameClock() = default;
    // Real time in milliseconds.
    virtual irr::u32 now() = 0;
    // Waits about `ms` milliseconds without pausing the engine timer.
    virtual void sleep(irr::u32 ms) = 0;
    // Sleeps until the time reaches `deadline` (at once when it has).
    void sleepUntil(irr::u32 deadline) {
        for (irr::u32 t = now(); t < deadline; t = now()) sleep(deadline - t);
    }
};

// The engine timer's real time and the device's sleep.
class DeviceClock : public FrameClock {
public:
    explicit DeviceClock(irr::IrrlichtDevice* device) : device(device) {}
    irr::u32 now() override { return device->getTimer()->getRealTime(); }
    void sleep(irr::u32 ms) override { device->sleep(ms, false); }

private:
    irr::IrrlichtDevice* device;
};
