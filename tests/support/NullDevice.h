// A windowless engine device for tests, with the engine's log lines captured.
#pragma once

#include <irrlicht.h>

#include <string>
#include <vector>

class CapturedLog : public irr::IEventReceiver {
public:
    bool OnEvent(const irr::SEvent& event) override {
        if (event.EventType == irr::EET_LOG_TEXT_EVENT) lines.push_back(event.LogEvent.Text);
        return event.EventType == irr::EET_LOG_TEXT_EVENT;  // keep the test output quiet
    }
    bool contains(const std::string& text) const {
        for (const std::string& line : lines) {
            if (line.find(text) != std::string::npos) return true;
        }
        return false;
    }
    std::vector<std::string> lines;
};

// Creates a NULL-driver device whose log goes to `log`. Drop it when done.
irr::IrrlichtDevice* createNullDevice(CapturedLog* log);
