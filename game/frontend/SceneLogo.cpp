// The logo screen would skip on Escape or S; it never takes the events, so nothing reaches it.
#include "frontend/SceneLogo.h"

bool SceneLogo::OnEvent(const irr::SEvent& event) {
    return event.EventType == irr::EET_KEY_INPUT_EVENT &&
           (event.KeyInput.Key == irr::KEY_ESCAPE || event.KeyInput.Key == irr::KEY_KEY_S);
}

bool SceneLogo::run() { return true; }
