// The race's input: keyboard and pad code tables, steering in both drive modes, the changed flag
// of the engine sounds, retire and pause keys, and the steering limiter.
#include "KVXConf.h"
#include "career/data/ProgressRecord.h"
#include "craft/ShuttleShipMine.h"
#include "race/RaceControls.h"
#include "race/SceneRace.h"
#include "support/NullDevice.h"

#include <SDL.h>
#include <gtest/gtest.h>

using namespace irr;

namespace {

TEST(RaceControlCodes, KeyboardTableCoversLettersDigitsNumericPadArrowsAndSpace) {
    const struct {
        EKEY_CODE key;
        int32_t code;
    } rows[] = {
        {KEY_KEY_A, 0},      {KEY_KEY_P, 15},    {KEY_KEY_Z, 25},     {KEY_KEY_0, 26},     {KEY_KEY_9, 35},
        {KEY_NUMPAD0, 26},   {KEY_NUMPAD9, 35},  {KEY_LEFT, 36},      {KEY_UP, 37},        {KEY_RIGHT, 38},
        {KEY_DOWN, 39},      {KEY_SPACE, 40},    {KEY_ESCAPE, -1},    {KEY_F1, -1},        {KEY_RETURN, -1},
        {KEY_MULTIPLY, -1},  {KEY_SHIFT, -1},
    };
    for (const auto& row : rows) EXPECT_EQ(controls::keyboardCode(row.key), row.code) << "key " << row.key;
}

SDL_Event axis(Uint8 which, Sint16 value) {
    SDL_Event e{};
    e.type = SDL_JOYAXISMOTION;
    e.jaxis.axis = which;
    e.jaxis.value = value;
    return e;
}

SDL_Event button(Uint8 which, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_JOYBUTTONDOWN : SDL_JOYBUTTONUP;
    e.jbutton.button = which;
    return e;
}

TEST(RaceControlCodes, PadTableUsesStrictThresholdsAndReleasesOnACentredStick) {
    const struct {
        SDL_Event event;
        bool hasCode;
        int32_t code;
        bool pressed;
    } rows[] = {
        {axis(0, -28673), true, 2, true},  {axis(0, 28673), true, 3, true},   {axis(0, -28672), true, 2, false},
        {axis(0, 28672), true, 2, false},  {axis(0, 0), true, 2, false},      {axis(1, -32768), true, 0, true},
        {axis(1, 32767), true, 1, true},   {axis(1, 100), true, 0, false},    {axis(2, -32768), false, 0, false},
        {button(0, true), true, 4, true},  {button(11, false), true, 15, false}, {button(12, true), false, 0, false},
    };
    for (const auto& row : rows) {
        int32_t code = -7;
        bool pressed = false;
        const bool has = controls::padCode(row.event, code, pressed);
        EXPECT_EQ(has, row.hasCode);
        if (has && row.hasCode) {
            EXPECT_EQ(code, row.code);
            EXPECT_EQ(pressed, row.pressed);
        }
    }
    SDL_Event hat{};
    hat.type = SDL_JOYHATMOTION;
    hat.jhat.value = SDL_HAT_UP;
    int32_t code = 0;
    bool pressed = false;
    EXPECT_FALSE(controls::padCode(hat, code, pressed));
}

TEST(RaceSteeringLimiter, CancelsOnlyTurnsAwayFromTheDirectionOfTravel) {
    // Travel yaw d and node yaw (the nose looks along node yaw + 180, wrapped to g); input -> kept.
    const struct {
        float travel, node;
        int32_t input, kept;
    } rows[] = {
        {0, 180, 1, 1},    {0, 180, -1, -1},  // nose along the travel
        {0, 280, 1, 0},    {0, 280, -1, -1},  // g = 100: turning further right is cancelled
        {0, 80, -1, 0},    {0, 80, 1, 1},     // g = -100: turning further left is cancelled
        {170, 0, 1, 1},                       // g = 180, h = 10
        {300, 100, 1, 1},                     // d wraps to -60, g to -80
        {170, 80, 1, 1},                      // h = 270 counts as aligned
        {170, 130, 1, 0},  {170, 130, -1, 0}, // h = 220: both directions cancelled
        {0, -450, 1, 1},                      // g = -270 by truncation, h = 270
    };
    for (const auto& row : rows)
        EXPECT_EQ(controls::limitedYaw(row.travel, row.node, row.input), row.kept)
            << "travel " << row.travel << " node " << row.node << " input " << row.input;
}

// A race screen with a bare player craft, to feed it key and pad events without a race.
class ControlledRace : public SceneRace {
public:
    using SceneRace::SceneRace;
    int soundUpdates = 0;
    void updateEngineSounds() override { ++soundUpdates; }
};

class RaceInput : public ::testing::Test {
protected:
    void SetUp() override {
        device = createNullDevice(&log);
        ASSERT_NE(device, nullptr);
        kvxConf = KVXConf{};
        kvxConf.upKb = 37, kvxConf.downKb = 39, kvxConf.leftKb = 36, kvxConf.rightKb = 38;
        kvxConf.fwKb = 23, kvxConf.brkKb = 25, kvxConf.modeSelKb = 40, kvxConf.retireKb = 17;
        kvxConf.upPad = 0, kvxConf.downPad = 1, kvxConf.leftPad = 2, kvxConf.rightPad = 3;
        kvxConf.fwPad = 4, kvxConf.brkPad = 6, kvxConf.modeSelPad = 7, kvxConf.retirePad = 11;
        context.device = device;
        context.videoDriver = device->getVideoDriver();
        context.sceneManager = device->getSceneManager();
        context.guiEnvironment = device->getGUIEnvironment();
        initProgressRecord(record);
        record.driveMode = 0;
        ASSERT_EQ(SDL_Init(SDL_INIT_EVENTS), 0);
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        race = new ControlledRace(context, &record);
        race->stage.player = new ShuttleShipMine();
        race->stage.player->battery = 100.0f;
    }
    void TearDown() override {
        delete race;
        SDL_QuitSubSystem(SDL_INIT_EVENTS);
        if (device) device->drop();
        kvxConf = KVXConf{};
    }
    bool key(EKEY_CODE k, bool down) {
        SEvent e{};
        e.EventType = EET_KEY_INPUT_EVENT;
        e.KeyInput.Key = k;
        e.KeyInput.PressedDown = down;
        return race->OnEvent(e);
    }
    void pad(const SDL_Event& e) {
        SDL_Event copy = e;
        SDL_PushEvent(&copy);
    }
    ShuttleShipMine& craft() { return *race->stage.player; }

    CapturedLog log;
    IrrlichtDevice* device = nullptr;
    SceneContext context;
    ProgressRecord record{};
    ControlledRace* race = nullptr;
};

TEST_F(RaceInput, MainEngineKeyIsALevelAndSoundsOnlyOnAChange) {
    EXPECT_TRUE(key(KEY_KEY_X, true));
    EXPECT_EQ(craft().thrustKey, 1);
    EXPECT_EQ(race->soundUpdates, 1);
    key(KEY_KEY_X, true);  // a repeated key-down changes nothing
    EXPECT_EQ(race->soundUpdates, 1);
    key(KEY_KEY_X, false);
    EXPECT_EQ(craft().thrustKey, 0);
    EXPECT_EQ(race->soundUpdates, 2);
    key(KEY_KEY_Z, true);
    EXPECT_EQ(craft().brakeKey, 1);
    EXPECT_EQ(race->soundUpdates, 3);
    // Every key event is consumed, other events are not.
    SEvent mouse{};
    mouse.EventType = EET_MOUSE_INPUT_EVENT;
    EXPECT_FALSE(race->OnEvent(mouse));
    EXPECT_TRUE(key(KEY_F5, true));
}

TEST_F(RaceInput, OneKeyBoundTwiceDrivesBoth) {
    kvxConf.fwKb = 37;  // the main engine on cursor up, which also pitches up
    delete race;
    race = new ControlledRace(context, &record);
    race->stage.player = new ShuttleShipMine();
    key(KEY_UP, true);
    EXPECT_EQ(craft().thrustKey, 1);
    EXPECT_EQ(craft().pitchInput, 1);
}

TEST_F(RaceInput, DriveModeZeroSteersByLevelsAndAReleasedKeyCentres) {
    key(KEY_LEFT, true);
    key(KEY_RIGHT, true);
    EXPECT_EQ(craft().yawInput, 1);
    key(KEY_RIGHT, false);
    EXPECT_EQ(craft().yawInput, 0) << "left is still held, but a release centres";
    key(KEY_DOWN, true);
    EXPECT_EQ(craft().pitchInput, -1);
    EXPECT_EQ(craft().steerThrust, 0);
    EXPECT_EQ(race->soundUpdates, 0) << "mode 0 steering fires no engine";
}

TEST_F(RaceInput, DriveModeOneSteeringFiresBothEnginesUntilAnySteeringKeyIsReleased) {
    record.driveMode = 1;
    key(KEY_LEFT, true);
    EXPECT_EQ(craft().yawInput, -1);
    EXPECT_EQ(craft().steerThrust, 1);
    EXPECT_EQ(craft().steerBrake, 1);
    EXPECT_EQ(race->soundUpdates, 1);
    key(KEY_UP, true);  // both engines already fire: no new sound
    EXPECT_EQ(race->soundUpdates, 1);
    key(KEY_UP, false);
    EXPECT_EQ(craft().pitchInput, 0);
    EXPECT_EQ(craft().yawInput, -1);
    EXPECT_EQ(craft().steerThrust, 0) << "any steering release ends the steering thrust";
    EXPECT_EQ(race->soundUpdates, 2);
    // With both engine keys held, steering changes no engine sound.
    key(KEY_LEFT, false);
    key(KEY_KEY_X, true);
    key(KEY_KEY_Z, true);
    const int before = race->soundUpdates;
    key(KEY_RIGHT, true);
    EXPECT_EQ(race->soundUpdates, before);
}

TEST_F(RaceInput, EscapeAndTheRetireKeyEmptyTheBatteryOnlyBeforeTheEndPhase) {
    key(KEY_ESCAPE, false);  // on release too
    EXPECT_EQ(craft().battery, -1.0f);
    craft().battery = 50.0f;
    key(KEY_KEY_R, true);
    EXPECT_EQ(craft().battery, -1.0f);
    craft().battery = 50.0f;
    race->endCounter = 100;
    key(KEY_ESCAPE, true);
    key(KEY_KEY_R, true);
    EXPECT_EQ(craft().battery, 50.0f);
}

// From the retire or the finish on, and on the result panel after it, a press starts nothing
// (the drive mode still switches in the end phase), but every release lets go of what it held.
TEST_F(RaceInput, AfterTheRaceEndsPressesAreIgnoredButReleasesStillLetGo) {
    struct Case {
        const char* where;
        int32_t endCounter;
        uint8_t raceOver;
        bool resultPanel;
        uint8_t modeAfterSwitch;
    };
    for (const Case c : {Case{"end phase", 150, 0, false, 1}, Case{"result panel", 0, 1, true, 0}}) {
        SCOPED_TRACE(c.where);
        record.driveMode = 0;
        delete race->stage.player;
        race->stage.player = new ShuttleShipMine();
        craft().battery = 100.0f;
        race->endCounter = 0;
        race->raceOver = 0;
        race->showingResult = false;
        key(KEY_LEFT, true);  // held through the retire or the finish
        key(KEY_KEY_Z, true);
        pad(axis(1, -32000));  // stick up: pitch +1
        race->pollPad();
        ASSERT_EQ(craft().yawInput, -1);
        ASSERT_EQ(craft().pitchInput, 1);
        race->endCounter = c.endCounter;
        race->raceOver = c.raceOver;
        race->showingResult = c.resultPanel;
        const int updates = race->soundUpdates;

        key(KEY_RIGHT, true);
        key(KEY_KEY_X, true);
        pad(button(0, true));  // the main engine on the pad
        race->pollPad();
        EXPECT_EQ(craft().yawInput, -1) << "a press turns nothing";
        EXPECT_EQ(craft().thrustKey, 0) << "a press starts no engine";
        EXPECT_EQ(race->soundUpdates, updates);

        key(KEY_LEFT, false);
        EXPECT_EQ(craft().yawInput, 0) << "the released steering key stops turning the nose";
        key(KEY_KEY_Z, false);
        EXPECT_EQ(craft().brakeKey, 0);
        EXPECT_EQ(race->soundUpdates, updates + 1) << "the brake's sound stops with it";
        pad(axis(1, 0));  // the stick back in the middle
        race->pollPad();
        EXPECT_EQ(craft().pitchInput, 0);
        key(KEY_ESCAPE, false);
        EXPECT_EQ(craft().battery, 100.0f) << "no retire once the race is over";

        key(KEY_SPACE, true);  // the drive mode key
        key(KEY_SPACE, false);
        EXPECT_EQ(record.driveMode, c.modeAfterSwitch);
    }
}

TEST_F(RaceInput, PTogglesThePauseOnKeyDownOnly) {
    key(KEY_KEY_P, true);
    EXPECT_EQ(race->paused, 1);
    key(KEY_KEY_P, false);
    EXPECT_EQ(race->paused, 1);
    key(KEY_KEY_P, true);
    EXPECT_EQ(race->paused, 0);
}

TEST_F(RaceInput, TheModeKeyFlipsTheCareersDriveMode) {
    key(KEY_SPACE, true);
    EXPECT_EQ(record.driveMode, 1);
    key(KEY_SPACE, false);
    EXPECT_EQ(record.driveMode, 1);
    pad(button(3, true));  // pad code 7
    race->pollPad();
    EXPECT_EQ(record.driveMode, 0);
}

TEST_F(RaceInput, PadEnginesSetTheChangedFlagAndACentredStickReleasesSteering) {
    pad(button(0, true));  // code 4: main engine
    race->pollPad();
    EXPECT_EQ(craft().thrustKey, 1);
    EXPECT_EQ(race->soundUpdates, 1);
    pad(button(0, true));  // the pad reports every press as a change
    race->pollPad();
    EXPECT_EQ(race->soundUpdates, 2);

    pad(axis(0, 32000));  // stick right: code 3
    race->pollPad();
    EXPECT_EQ(craft().yawInput, 1);
    pad(axis(0, 0));  // centred: code 2 released, and left is code 2
    race->pollPad();
    EXPECT_EQ(craft().yawInput, 0);

    pad(button(7, true));  // code 11: retire, on press
    race->pollPad();
    EXPECT_EQ(craft().battery, -1.0f);
}

}  // namespace
