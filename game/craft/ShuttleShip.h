// Base of every racing craft: parts, scene nodes, shield, and the motion, pilots and flames it runs.
#pragma once

#include <irrlicht.h>

#include <cstdint>

#include "craft/CraftBody.h"
#include "craft/CraftFlames.h"
#include "craft/CraftTrack.h"

class EnEffectSceneNode;
class EnEffect2SceneNode;
struct SoundBank;

// The motion state is the craft's own (a CraftBody); its pose lives on the body node between steps.
// Every step takes the elapsed milliseconds (25 in a race); all arithmetic is in 32-bit floats.
class ShuttleShip : public CraftBody {
public:
    static constexpr const char* kShieldMeshFile = "data/model/shuttle00shield.x";
    static constexpr const char* kHull4SideMeshFile = "data/model/shuttle04side.x";
    static constexpr const char* kNozzleTexture = CraftFlames::kNozzleTexture;
    static constexpr const char* kParticleTexture = CraftFlames::kParticleTexture;

    ShuttleShip();
    virtual ~ShuttleShip();

    // Drops the flame nodes and the shield copy and resets the controls and race counters.
    // Harmless on a fresh or already reset craft.
    virtual void leaveRace();
    // engineAccel and brakeAccel from the engine rows, the factors and the mass.
    virtual void updatePerformance();
    virtual bool enterRace(irr::video::IVideoDriver* driver, irr::scene::ISceneManager* manager,
                           int32_t courseIndex) = 0;
    // One motion step (craftmotion::step on the body node's pose), then the scene follows: shield,
    // ring and pods, absolute positions. Always true.
    virtual bool step(uint32_t elapsedMs, const CraftTrack& track);
    // Lights the half of the shield that faces `from`.
    virtual void flashShield(const irr::core::vector3df& from, const irr::core::vector3df& craftPosition);
    // Sphere collisions of this craft against each of the list, in order, until one hits; both
    // shields light. Always true.
    virtual bool collideWith(uint32_t elapsedMs, ShuttleShip* const* others, int32_t count);
    // Automatic steering: writes the control fields from the course ahead. Rivals fly the speed-band
    // pilot (rivalpilot); the player's craft, which pays for the wall and can run flat, flies within
    // its own abilities (playerpilot).
    virtual void pilot(uint32_t elapsedMs, const CraftTrack& track);
    // Wrap-aware mean of a and b in X and Y; out.Z untouched.
    virtual void blendAngles(const irr::core::vector3df& a, const irr::core::vector3df& b,
                             irr::core::vector3df& out) const;

    // Meshes (from the scene manager's cache) and the private shield copy (one reference).
    irr::scene::IAnimatedMesh* bodyMesh;
    irr::scene::IAnimatedMesh* ringMesh;
    irr::scene::IAnimatedMesh* sideMesh;
    irr::scene::IMesh* shieldMesh;
    irr::scene::IAnimatedMeshSceneNode* bodyNode;
    irr::scene::IAnimatedMeshSceneNode* ringNode;
    irr::scene::IAnimatedMeshSceneNode* sideNode;
    irr::scene::IMeshSceneNode* shieldNode;
    CraftFlames flames;
    // The nozzles, trails and glows of `flames` by the names the race and tutorial screens use.
    irr::scene::IBillboardSceneNode* (&nozzleNodes)[4] = flames.nozzles;  // 0, 1 main engine; 2, 3 side engines
    EnEffectSceneNode* (&flameTrails)[4] = flames.trails;
    EnEffect2SceneNode* (&flameGlows)[4] = flames.glows;
    SoundBank* soundBank;

    int32_t soundChannels[32];
    // Whether the two engine loops (slots 4 and 6) play the same samples at the same moment:
    // started together and since then always paused and resumed together.
    uint8_t engineLoopsInPhase;
    int32_t cameraMode;
    int32_t racerIndex;
    int32_t shieldFrames;
    float thrustFactor, brakeFactor;
    int32_t gridSlot;
    int32_t hullRow, thrusterRow, batteryRow, engineRow, sideEngineRow;
    uint8_t stencilShadows;
    uint8_t finished;

protected:
    // Set-up from the five part rows (counters, turn rates, mass, bounce, radius, drains, battery,
    // performance). False when a row is outside its table.
    bool setUpFromParts();
    // Builds the meshes and nodes; player variants when isPlayer. False when a mesh is missing.
    bool assembleCraft(irr::video::IVideoDriver* driver, irr::scene::ISceneManager* manager);
    // The flame trails and glows, player or rival style.
    void updateFlames(uint32_t elapsedMs);
    // Hook of the player's craft: its attitude jets of nozzle j, built right after its flames.
    virtual void addJets(irr::scene::ISceneManager*, int32_t) {}
    // The speed (units per second) the player's pilot aims for now (playerpilot::targetSpeed).
    float pilotTargetSpeed(uint32_t elapsedMs, const CraftTrack& track) const;

private:
    // Copies the body node's position and rotation into the motion state.
    void readPose();
};
