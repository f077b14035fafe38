// Events belong to the screen that is shown: a key, mouse button or pad button pressed for one
// screen never acts on the next, a held key acts once, and between two screens log lines go to
// the log file only.
#include "shell/framework/EventPump.h"
#include "shell/framework/EventRelay.h"
#include "shell/framework/GameLog.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

using namespace irr;

namespace {

// A screen that writes down what reaches it.
class RecordingScreen : public IEventReceiver {
public:
    bool OnEvent(const SEvent& event) override {
        if (event.EventType == EET_KEY_INPUT_EVENT)
            seen.push_back(std::string(event.KeyInput.PressedDown ? "down " : "up ") +
                           std::to_string(event.KeyInput.Key));
        if (event.EventType == EET_MOUSE_INPUT_EVENT && event.MouseInput.Event == EMIE_LMOUSE_PRESSED_DOWN)
            seen.push_back("left down");
        if (event.EventType == EET_MOUSE_INPUT_EVENT && event.MouseInput.Event == EMIE_LMOUSE_LEFT_UP)
            seen.push_back("left up");
        if (event.EventType == EET_LOG_TEXT_EVENT) seen.push_back(std::string("log ") + event.LogEvent.Text);
        return false;
    }
    std::vector<std::string> seen;
};

SEvent key(EKEY_CODE code, bool down) {
    SEvent event{};
    event.EventType = EET_KEY_INPUT_EVENT;
    event.KeyInput.Key = code;
    event.KeyInput.PressedDown = down;
    return event;
}

SEvent leftButton(bool down) {
    SEvent event{};
    event.EventType = EET_MOUSE_INPUT_EVENT;
    event.MouseInput.Event = down ? EMIE_LMOUSE_PRESSED_DOWN : EMIE_LMOUSE_LEFT_UP;
    return event;
}

std::string down(EKEY_CODE code) { return "down " + std::to_string(code); }
std::string up(EKEY_CODE code) { return "up " + std::to_string(code); }

TEST(EventRelay, AKeyHeldAcrossAScreenChangeActsOnlyOnTheScreenItWasPressedFor) {
    EventRelay relay;
    RecordingScreen result;
    RecordingScreen hub;
    relay.setScreen(&result);
    relay.OnEvent(key(KEY_ESCAPE, true));  // closes the result panel on its press
    relay.OnEvent(key(KEY_LEFT, true));    // steering, still held
    relay.setScreen(nullptr);
    relay.OnEvent(key(KEY_ESCAPE, true));  // a repeat while no screen is shown
    relay.setScreen(&hub);
    relay.OnEvent(key(KEY_ESCAPE, true));  // repeats and the release of the held keys
    relay.OnEvent(key(KEY_ESCAPE, true));
    relay.OnEvent(key(KEY_ESCAPE, false));
    relay.OnEvent(key(KEY_LEFT, false));
    relay.OnEvent(key(KEY_RETURN, true));  // a key pressed on the hub itself
    relay.OnEvent(key(KEY_RETURN, false));
    relay.OnEvent(key(KEY_ESCAPE, true));  // Escape pressed again, now for the hub
    relay.OnEvent(key(KEY_ESCAPE, false));

    EXPECT_EQ(result.seen, (std::vector<std::string>{down(KEY_ESCAPE), down(KEY_LEFT)}));
    EXPECT_EQ(hub.seen, (std::vector<std::string>{down(KEY_RETURN), up(KEY_RETURN), down(KEY_ESCAPE),
                                                  up(KEY_ESCAPE)}));
}

TEST(EventRelay, AHeldKeyReachesTheScreenAsOnePressAndOneRelease) {
    EventRelay relay;
    RecordingScreen question;
    relay.setScreen(&question);
    for (int repeat = 0; repeat < 30; ++repeat) relay.OnEvent(key(KEY_ESCAPE, true));  // held 1.5 s
    relay.OnEvent(key(KEY_ESCAPE, false));
    relay.OnEvent(key(KEY_ESCAPE, true));  // a second tap
    relay.OnEvent(key(KEY_ESCAPE, false));
    EXPECT_EQ(question.seen, (std::vector<std::string>{down(KEY_ESCAPE), up(KEY_ESCAPE), down(KEY_ESCAPE),
                                                       up(KEY_ESCAPE)}));
}

TEST(EventRelay, AMouseButtonHeldAcrossAScreenChangeIsNotReleasedOnTheNextScreen) {
    EventRelay relay;
    RecordingScreen first;
    RecordingScreen next;
    relay.setScreen(&first);
    relay.OnEvent(leftButton(true));
    relay.setScreen(&next);
    relay.OnEvent(leftButton(false));  // would confirm the item under the pointer
    relay.OnEvent(leftButton(true));
    relay.OnEvent(leftButton(false));
    EXPECT_EQ(first.seen, (std::vector<std::string>{"left down"}));
    EXPECT_EQ(next.seen, (std::vector<std::string>{"left down", "left up"}));
}

TEST(EventRelay, BetweenTwoScreensLogLinesGoToTheLogFileOnly) {
    const std::string path = ::testing::TempDir() + "relay_gamelog.txt";
    ASSERT_TRUE(gamelog::open(path.c_str()));
    EventRelay relay;
    RecordingScreen left;
    relay.setScreen(&left);
    relay.setScreen(nullptr);  // the screen's run ended; its GUI is being cleared
    SEvent line{};
    line.EventType = EET_LOG_TEXT_EVENT;
    line.LogEvent.Text = "Loaded texture: data/gui/hub.png";
    line.LogEvent.Level = ELL_INFORMATION;
    EXPECT_FALSE(relay.OnEvent(line));
    gamelog::close();
    EXPECT_TRUE(left.seen.empty());
    std::ifstream in(path);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("Loaded texture: data/gui/hub.png"), std::string::npos);
    std::remove(path.c_str());
}

// The pad's button events of one drain of the queue, as "down N" / "up N".
std::vector<std::string> drainButtons(IrrlichtDevice* device) {
    std::vector<std::string> seen;
    eventpump::drain(device, [&seen](const SDL_Event& event) {
        if (event.type == SDL_JOYBUTTONDOWN) seen.push_back("down " + std::to_string(event.jbutton.button));
        if (event.type == SDL_JOYBUTTONUP) seen.push_back("up " + std::to_string(event.jbutton.button));
        return true;
    });
    return seen;
}

TEST(EventPump, APadButtonHeldAcrossAScreenChangeIsNotReleasedOnTheNextScreen) {
    ASSERT_EQ(SDL_Init(SDL_INIT_EVENTS | SDL_INIT_JOYSTICK), 0) << SDL_GetError();
    const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 2, 12, 1);
    ASSERT_GE(index, 0) << SDL_GetError();
    eventpump::openPad();
    SDL_Joystick* pad = SDL_JoystickFromInstanceID(eventpump::openPadId());
    ASSERT_NE(pad, nullptr);
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    // The virtual pad's state reaches the queue at the next joystick update, so each change is
    // followed by two drains.
    auto set = [&](int button, int value) {
        SDL_JoystickSetVirtualButton(pad, button, value);
        std::vector<std::string> seen = drainButtons(nullptr);
        for (const std::string& e : drainButtons(nullptr)) seen.push_back(e);
        return seen;
    };
    EXPECT_EQ(set(0, 1), (std::vector<std::string>{"down 0"}));  // confirms on the course select
    eventpump::holdPressedButtons();                             // the race starts
    EXPECT_TRUE(set(0, 0).empty()) << "the release of the confirm press reached the race";
    EXPECT_EQ(set(0, 1), (std::vector<std::string>{"down 0"}));
    EXPECT_EQ(set(0, 0), (std::vector<std::string>{"up 0"}));
    eventpump::closePad();
    SDL_JoystickDetachVirtual(index);
    SDL_QuitSubSystem(SDL_INIT_EVENTS | SDL_INIT_JOYSTICK);
}

}  // namespace
