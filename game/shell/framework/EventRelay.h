// The device's one event receiver: copies engine log lines to the log file and passes every
// event on to the screen that is currently shown.
#pragma once

#include <irrlicht.h>

class EventRelay : public irr::IEventReceiver {
public:
    bool OnEvent(const irr::SEvent& event) override;

    // The screen that receives events from now on (null: none).
    void setScreen(irr::IEventReceiver* screen) { current = screen; }
    irr::IEventReceiver* screen() const { return current; }

private:
    irr::IEventReceiver* current = nullptr;
};
