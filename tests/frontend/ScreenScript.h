// Screen tests in a real window: a simulated clock, a screen subclass that runs a test script at
// the start of every step and writes screenshots, and input helpers (pointer, keys, pad).
#pragma once

#include "shell/framework/FrameClock.h"
#include "shell/framework/SceneBase.h"
#include "shell/framework/SoundBank.h"
#include "support/NullDevice.h"
#include "support/ScreenCapture.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <vector>

// Time that moves only when the frame loop sleeps: every step is on time and drawn. A late clock
// runs a second ahead at every reading, so every step starts late: long runs step through their
// logic without drawing.
class SteppedClock : public FrameClock {
public:
    irr::u32 now() override { return late ? (time += 1000) : time; }
    void sleep(irr::u32 ms) override { time += ms; }
    irr::u32 time = 0;
    bool late = false;
};

inline void postPointer(irr::IrrlichtDevice* device, int x, int y) {
    irr::SEvent e{};
    e.EventType = irr::EET_MOUSE_INPUT_EVENT;
    e.MouseInput.Event = irr::EMIE_MOUSE_MOVED;
    e.MouseInput.X = x;
    e.MouseInput.Y = y;
    device->postEventFromUser(e);
}

// A left button release at (x, y), as the engine reports it: with the pointer's position.
inline void postClick(irr::IrrlichtDevice* device, int x = 0, int y = 0) {
    irr::SEvent e{};
    e.EventType = irr::EET_MOUSE_INPUT_EVENT;
    e.MouseInput.Event = irr::EMIE_LMOUSE_LEFT_UP;
    e.MouseInput.X = x;
    e.MouseInput.Y = y;
    device->postEventFromUser(e);
}

// Returns whether the screen consumed the key.
inline bool postKey(irr::IrrlichtDevice* device, irr::EKEY_CODE key, bool down) {
    irr::SEvent e{};
    e.EventType = irr::EET_KEY_INPUT_EVENT;
    e.KeyInput.Key = key;
    e.KeyInput.PressedDown = down;
    return device->postEventFromUser(e);
}

// Queues a pad event for the screen's next pollPad.
inline void pushPadButton(Uint8 button) {
    SDL_Event e{};
    e.type = SDL_JOYBUTTONDOWN;
    e.jbutton.button = button;
    SDL_PushEvent(&e);
}

inline void pushPadHat(Uint8 value) {
    SDL_Event e{};
    e.type = SDL_JOYHATMOTION;
    e.jhat.value = value;
    SDL_PushEvent(&e);
}

// Menu sounds made observable: the bank's effect slots hold distinct silent sounds on an open
// (dummy) audio device, so a test can ask which effect a screen started.
class SoundProbe {
public:
    static constexpr int kEffects = 9;

    // Fills the bank's effect slots; false when no audio device opens.
    bool open(SoundBank& bank) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
        if (Mix_OpenAudio(44100, AUDIO_S16LSB, 2, 4096) != 0) return false;
        opened = true;
        for (int i = 0; i < kEffects; ++i) {
            samples[i].assign(44100 * 4 * 20, 0);  // 20 seconds of silence: still playing when asked
            bank.effects[i] = chunks[i] = Mix_QuickLoad_RAW(samples[i].data(), static_cast<Uint32>(samples[i].size()));
        }
        return true;
    }
    // Whether effect `slot` is playing on some channel (on `channel` when given).
    bool played(int slot, int channel = -1) const {
        for (int c = 0; c < Mix_AllocateChannels(-1); ++c) {
            if ((channel < 0 || c == channel) && Mix_Playing(c) && Mix_GetChunk(c) == chunks[slot]) return true;
        }
        return false;
    }
    // Stops every sound, so the next check sees only what follows.
    void clear() const { Mix_HaltChannel(-1); }
    ~SoundProbe() {
        if (!opened) return;
        Mix_HaltChannel(-1);
        for (Mix_Chunk* chunk : chunks) Mix_FreeChunk(chunk);
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

private:
    bool opened = false;
    Mix_Chunk* chunks[kEffects] = {};
    std::vector<Uint8> samples[kEffects];
};

// A screen whose every step starts with `script(step)`; `captures` maps a step to a screenshot
// file written when that step is drawn.
template <class Screen>
class Scripted : public Screen {
public:
    using Screen::Screen;
    std::function<void(int step)> script;
    std::map<int, std::string> captures;
    int maxSteps = 2500;  // a screen that never ends fails the test instead of hanging it

    // Exposed for tests.
    using Screen::hover;
    using Screen::navigate;
    void pointer(int x, int y) {
        pointerX = x;
        pointerY = y;
        postPointer(this->device, x, y);
    }
    // Where the pointer was last moved to.
    void click() { postClick(this->device, pointerX, pointerY); }
    int pointerX = 0, pointerY = 0;
    bool key(irr::EKEY_CODE code, bool down = true) { return postKey(this->device, code, down); }
    int pad(int direction) { return this->hoveredAction = this->navigate(direction); }

protected:
    void frameStep() override {
        if (this->stepsRun >= maxSteps) {
            ADD_FAILURE() << "the screen was still running after " << maxSteps << " steps";
            this->running = false;
        }
        if (script) script(this->stepsRun);
        Screen::frameStep();
    }
    // Software OpenGL makes drawing the slow part of a test: frames are drawn every eighth step
    // and at the steps captured, which is enough to show the screen and check its pictures draw.
    void drawFrame() override {
        const int step = this->stepsRun - 1;
        if (step % 8 != 0 && captures.find(step) == captures.end()) return;
        this->videoDriver->beginScene(true, true, irr::video::SColor(0));
        this->sceneManager->drawAll();
        this->guiEnvironment->drawAll();
        const auto shot = captures.find(this->stepsRun - 1);
        if (shot != captures.end()) saveBackBuffer(this->videoDriver, shot->second);
        this->videoDriver->endScene();
    }
};

// A window with the built game's data, a silent sound bank and the stepped clock; SDL's event
// queue is up for pad events.
class ScreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        device = openGameWindow(&log);
        if (!device) {
            std::string why;
            for (const std::string& line : log.lines) why += "\n  " + line;
            GTEST_SKIP() << "needs a display" << why;
        }
        context.useDevice(device);
        context.soundBank = &bank;  // every slot empty: silent
        context.clock = &clock;
        ASSERT_EQ(SDL_Init(SDL_INIT_EVENTS), 0) << SDL_GetError();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }
    void TearDown() override {
        if (!device) return;
        SDL_QuitSubSystem(SDL_INIT_EVENTS);
        device->drop();
    }
    // Clears the GUI between two runs of a screen, as the scene driver does.
    void clearScreen() {
        device->getSceneManager()->clear();
        device->getGUIEnvironment()->clear();
    }

    CapturedLog log;
    irr::IrrlichtDevice* device = nullptr;
    SoundBank bank;
    SteppedClock clock;
    SceneContext context;
};
