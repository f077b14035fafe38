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

// Whether the loop in a sound-channel slot is heard now (a paused channel still counts as playing).
bool loopHeard(const ShuttleShip& craft, int32_t loopSlot) {
    const int channel = craft.soundChannels[loopSlot];
    return channel != 0 && Mix_Playing(channel) != 0 && Mix_Paused(channel) == 0;
}

// One engine's loop paused, resumed, or started when it has none yet. `fresh` tells whether it
// started from the beginning.
void engineLoop(ShuttleShip& craft, const SoundBank* bank, bool on, int32_t loopSlot, int loopChannel, bool& fresh) {
    fresh = false;
    const int channel = craft.soundChannels[loopSlot];
    if (!on) {
        if (channel != 0) Mix_Pause(channel);
    } else if (channel != 0) {
        Mix_Resume(channel);
    } else {
        craft.soundChannels[loopSlot] = sound::playOnChannel(bank, sound::kEngineLoop, loopChannel, -1);
        fresh = true;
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

    // The start (or cut-off) sound of each engine. When both switch the same way (a steering press
    // or release in drive mode 1) the two are the same sound from the same sample: it plays once.
    const int32_t mainStart = sound::playOnce(bank, mainOn ? sound::kIgnition : sound::kCutOff, kMainStartChannel);
    if (mainOn) craft.soundChannels[kMainStartSlot] = mainStart;
    const int32_t brakeStart = sound::playOnce(bank, brakeOn ? sound::kIgnition : sound::kCutOff, kBrakeStartChannel);
    if (brakeOn) craft.soundChannels[kBrakeStartSlot] = brakeStart;

    // The loops. Two loops started together, or resumed together after being paused together, play
    // in phase: that pair plays at half volume each. Once one of them is paused or resumed alone,
    // they run apart and both play at full volume.
    const bool mainWas = loopHeard(craft, kMainLoopSlot), brakeWas = loopHeard(craft, kBrakeLoopSlot);
    bool mainFresh = false, brakeFresh = false;
    engineLoop(craft, bank, mainOn, kMainLoopSlot, kMainLoopChannel, mainFresh);
    engineLoop(craft, bank, brakeOn, kBrakeLoopSlot, kBrakeLoopChannel, brakeFresh);
    const bool mainIs = loopHeard(craft, kMainLoopSlot), brakeIs = loopHeard(craft, kBrakeLoopSlot);
    const bool mainChanged = mainIs != mainWas, brakeChanged = brakeIs != brakeWas;
    if (mainChanged && brakeChanged && mainIs == brakeIs) {
        // Paused together the pair keeps its phase; started or resumed together it has it when
        // both start from the beginning or both had it when they were paused.
        if (mainIs) craft.engineLoopsInPhase = mainFresh == brakeFresh && (mainFresh || craft.engineLoopsInPhase);
    } else if (mainChanged || brakeChanged) {
        craft.engineLoopsInPhase = 0;
    }
    sound::stackChannels(kMainLoopChannel, kBrakeLoopChannel, mainIs && brakeIs && craft.engineLoopsInPhase);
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
