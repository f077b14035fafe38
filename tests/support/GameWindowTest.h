// What the screen tests of the race stage and the tutorial stand on: a real game window, the
// game's settings read, and a scene context over the window with a silent sound bank. A derived
// fixture calls this SetUp first and goes on only when ready(); its TearDown lets go of what it
// made, then calls this one, which drops the window.
#pragma once

#include "KVXConf.h"
#include "shell/framework/SceneBase.h"
#include "shell/framework/SoundBank.h"
#include "support/NullDevice.h"
#include "support/ScreenCapture.h"

#include <irrlicht.h>

#include <gtest/gtest.h>

class GameWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        device = openGameWindow(&log);
        if (!device) GTEST_SKIP() << "needs a display";
        ASSERT_EQ(read_config_file(), 0);
        context.useDevice(device);
        context.soundBank = &bank;
    }
    void TearDown() override {
        if (device) device->drop();
        device = nullptr;
    }
    // Whether SetUp left a window to test in (it did not skip or fail).
    bool ready() const { return device && !IsSkipped() && !HasFatalFailure(); }

    CapturedLog log;
    SoundBank bank;  // silent
    SceneContext context;
    irr::IrrlichtDevice* device = nullptr;
};
