// What the race and the tutorial both stand on: the course, the player's craft and the rivals
// (the tutorial has none), the chase camera, the effects and instruments, the instrument panels,
// the player's controls and the end fade. A screen owns one stage and adds its own phases.
#pragma once

#include "craft/CraftTrack.h"
#include "race/FlightGuide.h"
#include "race/InstrumentPanels.h"
#include "race/RaceControls.h"

#include <irrlicht.h>

#include <SDL.h>

#include <cstdint>

class SceneBase;
class ShuttleShip;
class ShuttleShipMine;
class RaceCourse;
class RaceSpeedIndicator;
class RaceAxisIndicator;
class LensFlareEffect;
class ISimpleMotionBlur2;
class NextGateMarker;

// Which of the player's controls may act at the moment (the tutorial opens them step by step).
struct ControlGate {
    bool thrust = true;
    bool brake = true;
    bool retire = true;
};

// Told when each part of a racing frame has been drawn: the frame-rate probe measures the parts
// of a live race through it. The game sets none.
class FramePartObserver {
public:
    enum Part { Begin, Gauges, Scene, Flames, Gui, Flare };
    virtual ~FramePartObserver() = default;
    virtual void partDrawn(Part part) = 0;
};

class RaceStage {
public:
    static constexpr int32_t kRivalSlots = 16;
    static constexpr int32_t kSpeedScale = 800;  // speed gauge maximum, units of 50 per second
    static constexpr int kShieldChannel = 2;
    // The engine sounds' mixer channels: main engine start and loop, brake start and loop.
    static constexpr int kFirstEngineChannel = 3, kLastEngineChannel = 6;

    // The stage borrows the owning screen's engine context and sound bank.
    explicit RaceStage(SceneBase& owner);
    ~RaceStage();
    RaceStage(const RaceStage&) = delete;
    RaceStage& operator=(const RaceStage&) = delete;

    // The course of courseIndex and the rings as the craft read them, with the sign on the first
    // gate ahead. False when it cannot be built; missingFile() then names the file, when it was one.
    bool buildCourse(int32_t courseIndex);
    const char* missingFile() const;
    // The player's craft, made on first use; its part rows are set before it enters.
    ShuttleShipMine& playerCraft();
    // The player's craft enters the race with the part rows set on it; its meshes are those of
    // courseIndex. False when a mesh could not be loaded.
    bool enterPlayer(int32_t courseIndex);
    // `count` rivals enter with their part rows for the course; on Easy they are 300 heavier.
    // False when a rival's mesh could not be loaded.
    bool enterRivals(int32_t count, int32_t courseIndex, bool easy);
    // A craft put at `position`, facing along the first ring, its nodes moved with it.
    void placeAtStart(ShuttleShip& craft, const irr::core::vector3df& position);
    // The craft's flame trails start from its nozzles where it now stands, its shield hidden.
    static void resetFlames(ShuttleShip& craft);
    // The chase camera, seeing `farValue` far.
    void addCamera(float farValue);
    // The screen takes the device's input with the pointer hidden; the bindings are read anew.
    void takeControls(irr::IEventReceiver* screen);
    // The effect objects, made once and kept: the motion blur (its render targets only once it is
    // shown) and the two instruments; the lens flare gets the course's sun and is on only when the
    // course has one. The next frame drawn is a race's first: both instruments redraw in it.
    void prepareEffects();
    // Every sound channel the player's craft recorded is forgotten.
    void clearSoundChannels();

    // The brake engine's share in drive mode 1 at a speed (units per second): the main engine's
    // thrust over the side engine's, more at high speed, never above full.
    static float driveModeBrakeFactor(float engineThrust, float sideEngineThrust, float speed);
    // Drive mode 1: the brake share from the craft's engine rows and the steering limiter while
    // it turns; drive mode 0: full brake. Then the player's accelerations follow.
    void applyDriveMode(int32_t driveMode);
    // Switches the drive mode, its sign and the switch sound.
    void toggleDriveMode(uint8_t& driveMode);
    // Holds a player's craft that moved before the start: its speed drops to a hundredth, the
    // battery pays 0.04 per unit of speed taken, and the shield glows towards the camera.
    void holdOnGrid();

    // One decoded control input (a keyboard or pad code, pressed or released) on the player's
    // craft with `bindings`. The engine flags report a change for the engine sounds (a pad event
    // always counts as one; a repeated key does not). A control the gate keeps closed stops the
    // input there: false, and nothing else is touched.
    bool applyControl(const controls::Bindings& bindings, int32_t driveMode, int32_t code, bool pressed,
                      bool fromPad, const ControlGate& gate, bool& changed);
    void updateEngineSounds();
    void limitSteering();

    // One step of the player's craft under its controls: motion, chase camera (none: the camera
    // stays), exhaust and jets; the sign moves on to the next gate.
    void playerStep(bool withCamera);
    // One step of the player's craft coasting with the main engine off.
    void coastStep();
    // The ring gate the player's craft passes next: the one after the last it passed.
    int32_t nextGate() const;
    // Puts the way-ahead sign on the gate to fly at (that gate, or the one after it once the craft
    // is through its plane; hidden once the craft has finished) and pulses it.
    void markNextGate();
    // One step of every rival: pilot, motion and flames.
    void rivalsStep();
    // Sphere collisions: the player against every rival, then every pair of rivals.
    void collideAll();
    // The shields of every craft touching something (or blinking while held); the player's
    // shield sounds on its first frame.
    void showShields();
    // The end of a race or a lesson: the music fades out and so does every sound of the craft.
    void fadeOutSounds();

    // Begins a racing frame's scene (drawFrame clears the screen itself).
    void beginFrame();
    // A racing frame between beginFrame and ending the scene, drawn at `now` (the frame clock's
    // milliseconds): the instruments from the craft's state, then the scene, the player's own
    // flame nodes, the flight guide, the GUI and the lens flare.
    void drawFrame(irr::u32 now);
    // Stops the engine sounds for good (a loop left paused would otherwise outlive the race).
    void haltEngineSounds();
    // The engine sounds stop, every craft leaves the race and the course is torn down.
    void leave();
    // Deletes the craft and the course and drops the effect objects.
    void release();

    RaceCourse* course = nullptr;
    ShuttleShipMine* player = nullptr;
    ShuttleShip* rivals[kRivalSlots] = {};
    int32_t rivalCount = 0;
    irr::scene::ICameraSceneNode* camera = nullptr;
    RaceSpeedIndicator* speedIndicator = nullptr;
    RaceAxisIndicator* axisIndicator = nullptr;
    LensFlareEffect* lensFlare = nullptr;
    ISimpleMotionBlur2* motionBlur = nullptr;
    // The way-ahead sign: a node of the scene (the scene's clear removes it), made with the course.
    NextGateMarker* gateMarker = nullptr;
    InstrumentPanels panels;
    // The next gate, the nose's aim and the warnings, over the 3D view of every racing frame
    // until the craft has finished or retired.
    FlightGuide guide;
    // The rings as the craft read them, refreshed for every course.
    CraftTrack track;
    controls::Bindings keyBindings{};
    controls::Bindings padBindings{};
    FramePartObserver* partObserver = nullptr;

private:
    static void showShield(ShuttleShip& craft, const struct SoundBank* bank, bool sounds);
    void drawEveryNodeOnce();

    SceneBase& owner;
    uint32_t gaugeTurn = 0;  // which instrument may redraw first in the next frame
    bool gaugesRedrawn = false;     // whether an instrument has redrawn in this race yet
    irr::u32 lastGaugeRedraw = 0;   // when one last did (frame clock milliseconds)
};
