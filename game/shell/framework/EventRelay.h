// The device's one event receiver: copies engine log lines to the log file and passes every
// event on to the screen that is currently shown. A held key reaches a screen as one press and
// one release, never as the engine's repeats.
#pragma once

#include <irrlicht.h>

#include <bitset>

class EventRelay : public irr::IEventReceiver {
public:
    bool OnEvent(const irr::SEvent& event) override;

    // The screen that receives events from now on (null: none, between two screens). Whatever
    // key or mouse button is down at this moment was pressed for the screen before: its repeats
    // and its release never reach the new screen.
    void setScreen(irr::IEventReceiver* screen);
    irr::IEventReceiver* screen() const { return current; }

private:
    // Keeps the state of the keys and mouse buttons; true when the event must not reach the
    // screen: a held key's repeat, or part of a press made before the current screen started.
    bool passesOver(const irr::SEvent& event);

    enum MouseButton { LeftButton, RightButton, MiddleButton, MouseButtons };

    irr::IEventReceiver* current = nullptr;
    std::bitset<irr::KEY_KEY_CODES_COUNT> keysDown;
    std::bitset<irr::KEY_KEY_CODES_COUNT> keysHeld;  // down when the current screen started
    std::bitset<MouseButtons> buttonsDown;
    std::bitset<MouseButtons> buttonsHeld;
};
