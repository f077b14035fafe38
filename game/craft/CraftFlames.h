// A craft's engine fire: nozzle glows, exhaust particles, flame trails and glows, attitude jets.
#pragma once

#include <irrlicht.h>

#include <cstdint>

#include "craft/CraftBody.h"

class EnEffectSceneNode;
class EnEffect2SceneNode;
class ThEffectSceneNode;
struct SoundBank;

// Nozzles 0 and 1 are the main engine's (on the body), 2 and 3 the side engine's (on the pods).
// The scene graph keeps the billboards, particles, anchors and jets; the flame trails and glows
// are held by one reference each, dropped by dropTrails or with this object.
class CraftFlames {
public:
    static constexpr const char* kNozzleTexture = "data/model/particlewhite.bmp";
    static constexpr const char* kParticleTexture = "data/model/fireball.bmp";
    // Sound-channel entries (and mixer channels) of the jet sounds: build-up, then fold-back.
    static constexpr int32_t kPitchJetSlot = 7, kYawJetSlot = 9;  // sound-channel entries (start, release)
    static constexpr int kJetChannel = 7;                         // the mixer channel every jet hiss plays on

    CraftFlames();
    ~CraftFlames();
    CraftFlames(const CraftFlames&) = delete;
    CraftFlames& operator=(const CraftFlames&) = delete;

    // Nozzle j on `parent` (the body for the main engine, the pods for the side engine): its
    // billboard, its exhaust particles, its flame trail and glow, and on the player's craft the
    // exhaust anchor of a side nozzle. The player's nozzles are smaller and sit where its hull
    // (row 3 or 4) puts them. Textures may be null.
    void addNozzle(irr::scene::ISceneManager* manager, int32_t j, irr::scene::ISceneNode* parent, bool player,
                   int32_t hullRow, irr::video::ITexture* glowTexture, irr::video::ITexture* particleTexture);
    // The player's attitude jets of nozzle j (a pitch and a yaw jet on `body`), placed by hull row.
    void addJets(irr::scene::ISceneManager* manager, irr::scene::ISceneNode* body, int32_t j, int32_t hullRow);

    // The trails age one row and start again at the nozzles, the glows swell while their engine
    // fires and hide eight steps after it stops; player or rival style by craft.isPlayer. Reads the
    // craft's rotation, velocity, engine controls, counters and accelerations.
    void update(uint32_t elapsedMs, const CraftBody& craft);
    // The attitude jets bend out while a turn builds (one pair) or dies away (the other pair), with
    // the jet hiss on `bank` at the first step of each phase, noted in soundChannels.
    void updateJets(const CraftBody& craft, SoundBank* bank, int32_t* soundChannels);
    // Exhaust particles of the main nozzles while the main engine fires, of the side nozzles while
    // the side engine does.
    void showExhaust(bool engineOn, bool brakeOn);
    // Every trail and glow collapses onto its nozzle where it now stands: for a craft just put at
    // the start.
    void reset();
    // Drops the flame trails and glows (leaving a race); harmless twice.
    void dropTrails();

    irr::scene::IBillboardSceneNode* nozzles[4];
    irr::scene::ISceneNode* exhaustAnchors[2];  // player: on the side-engine axis
    irr::scene::IParticleSystemSceneNode* exhaustParticles[4];
    EnEffectSceneNode* trails[4];  // one reference each
    EnEffect2SceneNode* glows[4];  // one reference each
    ThEffectSceneNode* pitchJets[4];  // player only
    ThEffectSceneNode* yawJets[4];

private:
    void bendJets(ThEffectSceneNode* const* jets, int32_t held, int32_t released, int32_t ramp, int32_t lastDir,
                  bool yaw, int32_t startSlot, SoundBank* bank, int32_t* soundChannels);
};
