// What the race and the tutorial do alike for the player's craft in each tick: the drive mode's
// brake share and steering limiter, the hold on the grid, the shield display, and the frame with
// its instruments.
#pragma once

#include <irrlicht.h>

#include <cstdint>

class ShuttleShip;
class RaceCourse;
class ISimpleMotionBlur2;
class RaceSpeedIndicator;
class RaceAxisIndicator;
class LensFlareEffect;
struct SoundBank;

namespace raceframe {

constexpr int32_t kSpeedScale = 800;  // speed gauge maximum, units of 50 per second
constexpr int kShieldChannel = 2;

// The brake engine's share in drive mode 1 at a speed (units per second): the main engine's
// thrust over the side engine's, more at high speed, never above full.
float driveModeBrakeFactor(float engineThrust, float sideEngineThrust, float speed);

// Drive mode 1: the brake share from the craft's engine rows and the steering limiter while it
// turns; drive mode 0: full brake. Then the craft's accelerations follow.
void applyDriveMode(ShuttleShip& craft, int32_t driveMode);

// Holds a craft that moved on the grid: its speed drops to a hundredth, the battery pays 0.04 per
// unit of speed taken, and the shield glows towards the camera.
void holdOnGrid(ShuttleShip& craft, const irr::core::vector3df& cameraPosition);

// The craft's flame trails start from its nozzles where it now stands, its shield hidden: for
// a craft just put at the start.
void resetFlames(ShuttleShip& craft);

// The screen's effect objects, made once and kept: the motion blur for the screen size and the
// two instruments; the lens flare gets the course's sun and is on only when the course has one.
void prepareEffects(irr::scene::ISceneManager* scene, const RaceCourse& course, ISimpleMotionBlur2*& motionBlur,
                    LensFlareEffect*& lensFlare, RaceSpeedIndicator*& speed, RaceAxisIndicator*& axis);
// Drops them and clears the pointers.
void releaseEffects(ISimpleMotionBlur2*& motionBlur, LensFlareEffect*& lensFlare, RaceSpeedIndicator*& speed,
                    RaceAxisIndicator*& axis);

// The shield shown while the craft touches something (or blinks while held on the grid); the
// player's shield sounds on its first frame.
void showShield(ShuttleShip& craft, const SoundBank* bank, bool sounds);

// Everything between beginning and ending a racing frame: both instruments from the craft's
// state, then the scene, the craft's own flame nodes, the GUI and the lens flare.
void drawFrame(irr::video::IVideoDriver* driver, irr::scene::ISceneManager* scene, irr::gui::IGUIEnvironment* gui,
               RaceSpeedIndicator& speed, RaceAxisIndicator& axis, LensFlareEffect& flare, const ShuttleShip& craft);

}  // namespace raceframe
