// Log lines reach the file unless the screen consumes them; all other events go to the screen.
#include "shell/framework/EventRelay.h"

#include "shell/framework/FramePresent.h"
#include "shell/framework/GameLog.h"

bool EventRelay::OnEvent(const irr::SEvent& event) {
    if (present::routePointer(event)) return true;  // it comes back in picture coordinates
    const bool consumed = current && current->OnEvent(event);
    if (event.EventType == irr::EET_LOG_TEXT_EVENT && !consumed) gamelog::writeLine(event.LogEvent.Text);
    return consumed;
}
