// The race's input codes, steering rules, engine sounds and steering limiter.
#include "race/RaceControls.h"

#include "KVXConf.h"
#include "craft/ShuttleShip.h"
#include "shell/framework/EventPump.h"
#include "shell/framework/SoundBank.h"

#include <SDL_mixer.h>

#include <cmath>

using namespace irr;

namespace controls {

namespace {
constexpr int32_t kPadButtons = 12;  // codes 4 to 15
constexpr int32_t kMainStartSlot = 3, kMainLoopSlot = 4, kBrakeStartSlot = 5, kBrakeLoopSlot = 6;
constexpr int kMainStartChannel = 3, kMainLoopChannel = 4, kBrakeStartChannel = 5, kBrakeLoopChannel = 6;

// A code outside the tables (kNoCode, or a stored binding beyond them) matches nothing.
bool matches(int32_t code, int32_t binding) { return code >= 0 && code == binding; }

// Plays an effect on a channel; the channel it landed on, or 0 when nothing plays.
int32_t playOn(const SoundBank* bank, int slot, int channel, int loops) {
    if (!bank || !bank->effects[slot]) return 0;
    const int played = Mix_PlayChannel(channel, bank->effects[slot], loops);
    return played > 0 ? played : 0;
}

// One engine's sounds: the start (or cut-off) sound, and its loop paused or resumed.
void engineSounds(ShuttleShip& craft, const SoundBank* bank, bool on, int32_t startSlot, int32_t loopSlot,
                  int startChannel, int loopChannel) {
    if (!on) {
        playOn(bank, sound::kCutOff, startChannel, 0);
        if (craft.soundChannels[loopSlot] != 0) Mix_Pause(craft.soundChannels[loopSlot]);
        return;
    }
    craft.soundChannels[startSlot] = playOn(bank, sound::kIgnition, startChannel, 0);
    if (craft.soundChannels[loopSlot] != 0) {
        Mix_Resume(craft.soundChannels[loopSlot]);
    } else {
        craft.soundChannels[loopSlot] = playOn(bank, sound::kEngineLoop, loopChannel, -1);
    }
}
}  // namespace

int32_t keyboardCode(EKEY_CODE key) {
    const int k = static_cast<int>(key);
    if (k >= 0x41 && k <= 0x5A) return k - 0x41;
    if (k >= 0x30 && k <= 0x39) return 26 + (k - 0x30);
    if (k >= 0x60 && k <= 0x69) return 26 + (k - 0x60);
    switch (k) {
        case 0x25: return 36;  // left
        case 0x26: return 37;  // up
        case 0x27: return 38;  // right
        case 0x28: return 39;  // down
        case 0x20: return 40;  // space
        default: return kNoCode;
    }
}

bool padCode(const SDL_Event& event, int32_t& code, bool& pressed) {
    switch (event.type) {
        case SDL_JOYAXISMOTION: {
            const int value = event.jaxis.value;
            int32_t negative, positive;
            if (event.jaxis.axis == 0) {
                negative = 2;
                positive = 3;
            } else if (event.jaxis.axis == 1) {
                negative = 0;
                positive = 1;
            } else {
                return false;
            }
            // A stick between the thresholds reports the negative direction released: centring
            // the stick clears whatever that axis steered.
            pressed = value < -eventpump::kStickThreshold || value > eventpump::kStickThreshold;
            code = value > eventpump::kStickThreshold ? positive : negative;
            return true;
        }
        case SDL_JOYBUTTONDOWN:
        case SDL_JOYBUTTONUP:
            if (event.jbutton.button >= kPadButtons) return false;
            code = event.jbutton.button + 4;
            pressed = event.type == SDL_JOYBUTTONDOWN;
            return true;
        default:
            return false;
    }
}

Bindings Bindings::keyboard(const KVXConf& conf) {
    return {conf.upKb, conf.downKb, conf.leftKb, conf.rightKb, conf.fwKb, conf.brkKb, conf.modeSelKb, conf.retireKb};
}

Bindings Bindings::pad(const KVXConf& conf) {
    return {conf.upPad,  conf.downPad, conf.leftPad,    conf.rightPad,
            conf.fwPad,  conf.brkPad,  conf.modeSelPad, conf.retirePad};
}

void steer(ShuttleShip& craft, const Bindings& b, int32_t driveMode, int32_t code, bool pressed, bool& changed) {
    if (driveMode == 0) {
        if (matches(code, b.left)) craft.yawInput = pressed ? -1 : 0;
        if (matches(code, b.right)) craft.yawInput = pressed ? 1 : 0;
        if (matches(code, b.up)) craft.pitchInput = pressed ? 1 : 0;
        if (matches(code, b.down)) craft.pitchInput = pressed ? -1 : 0;
        return;
    }
    if (pressed) {
        if (matches(code, b.left)) craft.yawInput = -1;
        if (matches(code, b.right)) craft.yawInput = 1;
        if (matches(code, b.up)) craft.pitchInput = 1;
        if (matches(code, b.down)) craft.pitchInput = -1;
        if (craft.yawInput != 0 || craft.pitchInput != 0) {
            // Already firing both engines one way or the other: no new engine sound.
            if (!changed)
                changed = !((craft.thrustKey == 1 && craft.brakeKey == 1) ||
                            (craft.steerThrust == 1 && craft.steerBrake == 1));
            craft.steerThrust = 1;
            craft.steerBrake = 1;
        }
        return;
    }
    bool released = false;
    if (matches(code, b.left) || matches(code, b.right)) {
        craft.yawInput = 0;
        released = true;
    }
    if (matches(code, b.up) || matches(code, b.down)) {
        craft.pitchInput = 0;
        released = true;
    }
    if (!released) return;
    if (!changed)
        changed = craft.thrustKey == 0 && craft.brakeKey == 0 && (craft.steerThrust == 1 || craft.steerBrake == 1);
    craft.steerThrust = 0;
    craft.steerBrake = 0;
}

void updateEngineSounds(ShuttleShip& craft, const SoundBank* bank) {
    const bool mainOn = craft.thrustKey == 1 || craft.steerThrust == 1;
    const bool brakeOn = craft.brakeKey == 1 || craft.steerBrake == 1;
    engineSounds(craft, bank, mainOn, kMainStartSlot, kMainLoopSlot, kMainStartChannel, kMainLoopChannel);
    engineSounds(craft, bank, brakeOn, kBrakeStartSlot, kBrakeLoopSlot, kBrakeStartChannel, kBrakeLoopChannel);
}

int32_t limitedYaw(float d, float nodeYaw, int32_t yawInput) {
    if (d > 180.0f) d -= 360.0f;
    const float e = nodeYaw + 180.0f;
    float g = e - 360.0f * std::trunc(e / 360.0f);
    if (g > 180.0f) g -= 360.0f;
    const float h = std::fabs(d - g);
    if (h <= 90.0f || h >= 270.0f) return yawInput;
    if (h < 180.0f) {
        if (d < g && yawInput == 1) return 0;
        if (d > g && yawInput == -1) return 0;
        return yawInput;
    }
    if (d + 360.0f > g && yawInput == 1) return 0;
    if (d < g + 360.0f && yawInput == -1) return 0;
    return yawInput;
}

void limitSteering(ShuttleShip& craft) {
    if (craft.velocity.getLength() <= 250.0f || !craft.bodyNode) return;
    craft.yawInput =
        limitedYaw(craft.velocity.getHorizontalAngle().Y, craft.bodyNode->getRotation().Y, craft.yawInput);
}

}  // namespace controls
