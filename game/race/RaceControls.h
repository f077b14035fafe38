// The race's input codes and the rules that turn keys and pad input into the craft's controls.
// The race and the tutorial decode their input with the same tables and bindings.
#pragma once

#include <irrlicht.h>

#include <SDL.h>

#include <cstdint>

class ShuttleShip;
struct SoundBank;
struct KVXConf;

namespace controls {

// Keyboard codes stored in the settings: 0-25 letters, 26-35 digits (main row and numeric pad),
// 36 left, 37 up, 38 right, 39 down, 40 space. Pad codes: 0 stick up, 1 down, 2 left, 3 right,
// 4-15 buttons 0-11.
constexpr int32_t kNoCode = -1;

// The keyboard code of an engine key code, or kNoCode.
int32_t keyboardCode(irr::EKEY_CODE key);

// The pad code and pressed state of an SDL event. False for events that give no code (hats,
// trackballs, other axes, anything that is not a joystick event).
bool padCode(const SDL_Event& event, int32_t& code, bool& pressed);

// One device's eight bindings.
struct Bindings {
    int32_t up, down, left, right;  // pitch +1, pitch -1, yaw -1, yaw +1
    int32_t thrust, brake, modeSwitch, retire;

    static Bindings keyboard(const KVXConf& conf);
    static Bindings pad(const KVXConf& conf);
};

// Steering of one decoded input (code, pressed) in a drive mode, with the changed flag of the
// engine sounds: in mode 0 the bound direction is set on press and cleared on release; in mode 1
// steering also fires both engines (steerThrust, steerBrake) while a steering key is down, and
// any steering release ends that thrust.
void steer(ShuttleShip& craft, const Bindings& bindings, int32_t driveMode, int32_t code, bool pressed,
           bool& changed);

// Starts, pauses or resumes the engine sounds to match the craft's engine inputs. The craft's
// sound-channel slots 3 to 6 hold the channels (0: none).
void updateEngineSounds(ShuttleShip& craft, const SoundBank* bank);

// Drive mode 1 at speed: cancels a yaw input that would turn the nose further away from the
// direction of travel.
void limitSteering(ShuttleShip& craft);

// The limiter's decision for a travel yaw and a node yaw (degrees): the yaw input that stays.
int32_t limitedYaw(float travelYaw, float nodeYaw, int32_t yawInput);

}  // namespace controls
