// Builds and moves a craft's engine fire: nozzles, exhaust, flame trails and glows, attitude jets.
#include "craft/CraftFlames.h"

#include "craft/CraftAngles.h"
#include "craft/EnEffect2SceneNode.h"
#include "craft/EnEffectSceneNode.h"
#include "craft/ThEffectSceneNode.h"
#include "shell/framework/SoundBank.h"

using namespace irr;
using craftangles::cosDeg;
using craftangles::sinDeg;

namespace {

// Jet anchors in body coordinates per nozzle: [hull variant][j]; variants: 0 other, 1 hull 3, 2 hull 4.
const core::vector3df kPitchAnchors[3][4] = {
    {{0, -5, -100}, {0, -30, -100}, {0, 50, 50}, {0, -50, 50}},
    {{0, -5, -100}, {0, -30, -100}, {0, 15, 64}, {0, -15, 64}},
    {{0, -20, -105}, {0, -35, -105}, {0, 15, 125}, {0, -15, 125}},
};
// Jets 0 and 1 sit at the nose (negative Z), 2 and 3 toward the tail. The two of a pair stand on
// opposite sides in X, so that the X offset of bendJets, positive for jets 0 and 2 and negative
// for 1 and 3, carries each one outward.
const core::vector3df kYawAnchors[3][4] = {
    {{10, -20, -100}, {-10, -20, -100}, {20, 0, 50}, {-20, 0, 50}},
    {{10, -20, -100}, {-10, -20, -100}, {20, 0, 50}, {-20, 0, 50}},
    {{10, -27, -105}, {-10, -27, -105}, {20, 0, 115}, {-20, 0, 115}},
};

}  // namespace

// Everything must start null: addNozzle drops whatever trail or glow it finds in a slot, and the
// other methods take null to mean that this craft lacks the part.
CraftFlames::CraftFlames() {
    for (int j = 0; j < 4; ++j) {
        nozzles[j] = nullptr;
        exhaustParticles[j] = nullptr;
        trails[j] = nullptr;
        glows[j] = nullptr;
        pitchJets[j] = nullptr;
        yawJets[j] = nullptr;
    }
    exhaustAnchors[0] = exhaustAnchors[1] = nullptr;
}

CraftFlames::~CraftFlames() { dropTrails(); }

// Clearing each pointer after its drop lets the destructor repeat the call, and makes update and
// reset pass over the missing nodes.
void CraftFlames::dropTrails() {
    for (int j = 0; j < 4; ++j) {
        if (trails[j]) trails[j]->drop();
        trails[j] = nullptr;
        if (glows[j]) glows[j]->drop();
        glows[j] = nullptr;
    }
}

// Main nozzles stand one above the other, side nozzles left and right: j = 0 and 1 give Y = 25 and
// -25 (81 and -79 on the player's hull rows 3 and 4), j = 2 and 3 give X = -225 and 225.
void CraftFlames::addNozzle(scene::ISceneManager* manager, int32_t j, scene::ISceneNode* parent, bool player,
                            int32_t hullRow, video::ITexture* glowTexture, video::ITexture* particleTexture) {
    const f32 size = player ? 25.0f : 75.0f;
    core::vector3df at;
    if (j < 2) {
        at.set(0.0f, 25.0f - 50.0f * j, 125.0f);
        if (player && hullRow == 3) at.set(0.0f, 81.0f - 160.0f * j, 84.0f);
        if (player && hullRow == 4) at.set(0.0f, 81.0f - 160.0f * j, 100.0f);
    } else {
        at.set((j - 2) * 450.0f - 225.0f, 0.0f, -80.0f);
        if (player) {
            // The anchor shares the nozzle's X and Y but lies at Z = 0 against -80, so the line
            // from anchor to nozzle gives the parent's -Z axis in world space. update takes the
            // side engine's flame direction from it.
            exhaustAnchors[j - 2] = manager->addEmptySceneNode(parent, -1);
            exhaustAnchors[j - 2]->setPosition(core::vector3df((j - 2) * 450.0f - 225.0f, 0.0f, 0.0f));
        }
    }
    scene::IBillboardSceneNode* nozzle = manager->addBillboardSceneNode(
        parent, core::dimension2df(size, size), at, -1, video::SColor(255, 255, 255, 255),
        video::SColor(255, 255, 255, 255));
    nozzle->setMaterialFlag(video::EMF_LIGHTING, false);
    // Without this the transparent quad would write depth and hide things drawn later behind it.
    nozzle->setMaterialFlag(video::EMF_ZWRITE_ENABLE, false);
    nozzle->setMaterialType(video::EMT_TRANSPARENT_ADD_COLOR);
    nozzle->setMaterialTexture(0, glowTexture);
    nozzles[j] = nozzle;

    scene::IParticleSystemSceneNode* particles = manager->addParticleSystemSceneNode(false, nozzle, -1);
    // The plume reaches away from the nozzle: backward (+Z) for the main engine, whose craft has
    // its nose along -Z, and toward -Z for the side engine.
    const core::aabbox3df emitBox = j < 2 ? core::aabbox3df(-10, -10, 0, 10, 10, 300)
                                          : core::aabbox3df(-10, -10, -300, 10, 10, 0);
    // The emission direction is zero, so the depth of the box and not particle speed gives the
    // plume its length. At 200 to 240 particles a second, each living 400 to 800 ms, roughly 80 to
    // 192 are alive at once.
    scene::IParticleEmitter* emitter = particles->createBoxEmitter(
        emitBox, core::vector3df(0, 0, 0), 200, 240, video::SColor(0, 255, 255, 255),
        video::SColor(0, 255, 255, 255), 400, 800, 0, core::dimension2df(2, 2), core::dimension2df(2, 2));
    particles->setEmitter(emitter);
    // The particle system holds its own reference after setEmitter, so the one from the create
    // call is given up; the same goes for the affector below.
    emitter->drop();
    // The fade lasts longer than the longest life, so particles are already fading at birth: one
    // living 800 ms starts at about 80 percent of its colour.
    scene::IParticleAffector* fade = particles->createFadeOutParticleAffector(video::SColor(0, 0, 0, 0), 1000);
    particles->addAffector(fade);
    fade->drop();
    particles->setMaterialFlag(video::EMF_LIGHTING, false);
    particles->setMaterialFlag(video::EMF_ZWRITE_ENABLE, false);
    particles->setMaterialTexture(0, particleTexture);
    particles->setMaterialType(video::EMT_TRANSPARENT_VERTEX_ALPHA);
    exhaustParticles[j] = particles;

    // Filling the same slot a second time must not leak the reference held on the earlier nodes.
    if (trails[j]) trails[j]->drop();
    if (glows[j]) glows[j]->drop();
    // Trail and glow hang from the root and not from the nozzle because update and reset give them
    // world positions; under a moving parent they would be displaced twice.
    trails[j] = new EnEffectSceneNode(manager->getRootSceneNode(), manager, player);
    glows[j] = new EnEffect2SceneNode(manager->getRootSceneNode(), manager, player);
}

// Only row 0 of each strip is placed here, in body coordinates, as two crossed edges 6 units wide.
// bendJets derives the further rows from it and never moves row 0, so the jet stays rooted at its
// anchor.
void CraftFlames::addJets(scene::ISceneManager* manager, scene::ISceneNode* body, int32_t j, int32_t hullRow) {
    const int variant = hullRow == 3 ? 1 : (hullRow == 4 ? 2 : 0);
    ThEffectSceneNode* pitch = new ThEffectSceneNode(body, manager);
    ThEffectSceneNode* yaw = new ThEffectSceneNode(body, manager);
    // The scene graph keeps them; the craft only points at them.
    pitch->drop();
    yaw->drop();
    const core::vector3df A = kPitchAnchors[variant][j];
    const core::vector3df Y = kYawAnchors[variant][j];
    for (int s = 0; s < 4; ++s) {
        if (s % 2 == 0) {  // strips 1 and 3
            pitch->strips[s][0].Pos.set(A.X, A.Y, A.Z + 3);
            pitch->strips[s][1].Pos.set(A.X, A.Y, A.Z - 3);
            yaw->strips[s][0].Pos.set(Y.X, Y.Y + 3, Y.Z);
            yaw->strips[s][1].Pos.set(Y.X, Y.Y - 3, Y.Z);
        } else {  // strips 2 and 4
            pitch->strips[s][0].Pos.set(A.X + 3, A.Y, A.Z);
            pitch->strips[s][1].Pos.set(A.X - 3, A.Y, A.Z);
            yaw->strips[s][0].Pos.set(Y.X, Y.Y, Y.Z + 3);
            yaw->strips[s][1].Pos.set(Y.X, Y.Y, Y.Z - 3);
        }
    }
    pitchJets[j] = pitch;
    yawJets[j] = yaw;
}

// Expects one call per motion step, since each call ages the trails by a whole row. The factor k
// matches that of craftmotion::step: at 25 ms it is 1.25, which makes vMin 37.5.
void CraftFlames::update(uint32_t elapsedMs, const CraftBody& craft) {
    const f32 dt = static_cast<f32>(elapsedMs) / 1000.0f;
    const f32 k = 50.0f * dt;
    const f32 vMin = 30.0f * k;
    const bool player = craft.isPlayer != 0;
    const core::vector3df& velocity = craft.velocity;
    const f32 p = craft.rotation.X, y = craft.rotation.Y;
    const core::vector3df a = velocity.getHorizontalAngle();
    const f32 w = player ? 12.0f : 15.0f;
    // Horizontal half-width at right angles to the travel: for motion along +Z (a.Y = 0) the
    // player's is (-12, 0, 0).
    const core::vector3df Wh(-w * cosDeg(a.Y), 0.0f, w * sinDeg(a.Y));
    const core::vector3df Wv(0.0f, w, 0.0f);

    // Each engine's push this step, which the trails stretch along.
    const bool onE = player ? (craft.thrustKey != 0 || craft.steerThrust != 0) : craft.thrustKey != 0;
    const bool onS = player ? (craft.brakeKey != 0 || craft.steerBrake != 0) : craft.brakeKey != 0;
    // Exactly opposite to the thrust direction in craftmotion::step and of the same size, so the
    // flame leaves by the tail.
    const core::vector3df Xe = core::vector3df(cosDeg(p) * sinDeg(y), -sinDeg(p), cosDeg(p) * cosDeg(y)) *
                               (craft.engineAccel * k * (onE ? 1.0f : 0.0f));
    core::vector3df Xs(0, 0, 0);
    const f32 speed = velocity.getLength();
    // Same threshold as the side engine's push in the motion step; at or below it Xs stays zero
    // and no direction is taken from a near-zero velocity.
    if (speed > vMin) {
        core::vector3df dir;
        if (player && exhaustAnchors[0] && nozzles[2]) {
            // Irrlicht caches world transforms, so both nodes are refreshed before their
            // difference is taken. Each refresh builds on the parent's cached transform, which
            // must already be current.
            exhaustAnchors[0]->updateAbsolutePosition();
            nozzles[2]->updateAbsolutePosition();
            dir = nozzles[2]->getAbsolutePosition() - exhaustAnchors[0]->getAbsolutePosition();
        } else {
            dir = velocity;
        }
        dir.normalize();
        Xs = dir * (craft.brakeAccel * k * (onS ? 1.0f : 0.0f));
    }

    // The distance flown in this step; added to every row, it keeps the flame level with the
    // moving craft.
    const core::vector3df drift = velocity * dt;
    core::vector3df circleA[13], circleB[13];
    // Points stand 30 degrees apart and the thirteenth repeats the first at 360, closing the seam.
    // circleA lies across the body's yaw, circleB across the travel's. kColumns must not exceed
    // 13, the size of these tables and the row stride used below.
    for (int32_t c = 0; c < 13; ++c) {
        const f32 cx = 5.0f * cosDeg(30.0f * c), cy = 5.0f * sinDeg(30.0f * c);
        circleA[c].set(cx * cosDeg(y), cy, -cx * sinDeg(y));
        circleB[c].set(cx * cosDeg(a.Y), cy, -cx * sinDeg(a.Y));
    }

    for (int32_t j = 0; j < 4; ++j) {
        if (!nozzles[j]) continue;
        const core::vector3df N = nozzles[j]->getAbsolutePosition();
        const core::vector3df& X = j < 2 ? Xe : Xs;
        if (EnEffectSceneNode* trail = trails[j]) {
            trail->setVisible(true);
            // Runs from the far end inward so that each row takes its neighbour's position from
            // the previous step; the other way round, row 1 would be copied down the whole trail.
            // In steady flight a player's row m ends up 2 * m * X from the nozzle, row 3 at 6 * X.
            for (int32_t m = EnEffectSceneNode::kRows - 1; m >= 1; --m) {
                core::vector3df D;
                if (player) {
                    D = X * 2.0f + drift;
                } else if (j >= 2) {
                    D = X * 3.0f + drift;
                } else {
                    // Farther rows of a rival's main flame keep less of the drift and lag behind:
                    // f is 0.99375 at m = 1 (about 0.99 of the drift) and 0.9 at m = 16 (0.81).
                    const f32 f = 0.9f + static_cast<f32>(16 - m) / 160.0f;
                    D = X * 3.0f + drift * (f * f);
                }
                for (auto& strip : trail->strips) {
                    strip[2 * m].Pos = strip[2 * m - 2].Pos + D;
                    strip[2 * m + 1].Pos = strip[2 * m - 1].Pos + D;
                }
            }
            // Row 0 returns to the nozzle only after the shift, which still needed its old place.
            // Strips 0 and 2 lie flat and 1 and 3 upright, so the flame has body from every side.
            trail->strips[0][0].Pos = N + Wh;
            trail->strips[0][1].Pos = N - Wh;
            trail->strips[2][0].Pos = N + Wh;
            trail->strips[2][1].Pos = N - Wh;
            trail->strips[1][0].Pos = N + Wv;
            trail->strips[1][1].Pos = N - Wv;
            trail->strips[3][0].Pos = N + Wv;
            trail->strips[3][1].Pos = N - Wv;
        }
        if (EnEffect2SceneNode* glowNode = glows[j]) {
            // The release counter is 1 on the first step without thrust, so the glow outlives the
            // engine through counts 1 to 7 and goes out at 8.
            const bool lit = j < 2 ? (craft.engineHeld > 0 || craft.engineReleased < 8)
                                   : (craft.brakeHeld > 0 || craft.brakeReleased < 8);
            glowNode->setVisible(lit);
            const core::vector3df G = X * (player ? 0.15f : 0.3f) + drift;
            // Again from the outside in. While the engine burns, one more ring widens per step: at
            // a steady yaw main ring r settles at radius 5 * (r + 1), so ring 2 reaches 15 at the
            // second held step. After release the narrow ring 0 is passed outward and the cone
            // closes from the nozzle.
            for (int32_t r = EnEffect2SceneNode::kRings - 1; r >= 1; --r) {
                for (int32_t c = 0; c < EnEffect2SceneNode::kColumns; ++c) {
                    core::vector3df pos = glowNode->grid[13 * (r - 1) + c].Pos + G;
                    if (j < 2 && craft.engineHeld >= r) pos += circleA[c];
                    else if (j >= 2 && craft.brakeHeld >= r && speed > k) pos += circleB[c];
                    glowNode->grid[13 * r + c].Pos = pos;
                }
            }
            for (int32_t c = 0; c < EnEffect2SceneNode::kColumns; ++c) glowNode->grid[c].Pos = N + circleA[c];
        }
    }
}

// Advances one axis's jets by a step from the counters kept by the motion step's turnAxis. Jets
// fire only while the turn rate changes; at full rate or at rest the offset is zero and the rows
// fold back onto the anchor one by one. With a ramp of 0 neither phase occurs.
void CraftFlames::bendJets(ThEffectSceneNode* const* jets, int32_t held, int32_t released, int32_t ramp,
                           int32_t lastDir, bool yaw, int32_t startSlot, SoundBank* bank, int32_t* soundChannels) {
    const bool building = held >= 1 && held <= ramp;
    const bool dying = !building && released >= 1 && released <= ramp;
    // Which pair fires: "first pair" is jets 0 (+20) and 3 (-20), the other jets 1 (-20) and 2 (+20).
    bool firstPair = building == (lastDir <= 0);
    if (yaw) firstPair = !firstPair;
    for (int32_t i = 0; i < 4; ++i) {
        ThEffectSceneNode* jet = jets[i];
        if (!jet) continue;
        jet->setVisible(true);
        f32 b = 0.0f;
        if (building || dying) {
            if (firstPair && i == 0) b = 20.0f;
            if (firstPair && i == 3) b = -20.0f;
            if (!firstPair && i == 1) b = -20.0f;
            if (!firstPair && i == 2) b = 20.0f;
        }
        const core::vector3df offset = yaw ? core::vector3df(b, 0, 0) : core::vector3df(0, b, 0);
        for (auto& strip : jet->strips) {
            // Far rows first, as in the trails. A firing jet gains 20 units per row, so after
            // three steps row 3 stands 60 from its anchor.
            for (int32_t m = ThEffectSceneNode::kRows - 1; m >= 1; --m) {
                strip[2 * m].Pos = strip[2 * m - 2].Pos + offset;
                strip[2 * m + 1].Pos = strip[2 * m - 1].Pos + offset;
            }
        }
        // The hiss of the jets at the first step of each phase, always on the jet channel (each
        // start restarts it); the entry of the phase records the channel. An engine cut off by
        // the same steering input has just begun the same sound: that one is the hiss then.
        if (held == 1 && held <= ramp) {
            sound::playOnce(bank, sound::kCutOff, kJetChannel);
            soundChannels[startSlot] = kJetChannel;
        }
        if (released == 1 && released <= ramp) {
            sound::playOnce(bank, sound::kCutOff, kJetChannel);
            soundChannels[startSlot + 1] = kJetChannel;
        }
    }
}

// Call once after each motion step: a repeat with the same counters would bend the jets twice and
// restart the hiss. The entries written are 7 and 8 for pitch, 9 and 10 for yaw, so soundChannels
// needs at least 11.
void CraftFlames::updateJets(const CraftBody& craft, SoundBank* bank, int32_t* soundChannels) {
    bendJets(pitchJets, craft.pitchHeld, craft.pitchReleased, craft.pitchRamp, craft.lastPitchDir, false,
             kPitchJetSlot, bank, soundChannels);
    bendJets(yawJets, craft.yawHeld, craft.yawReleased, craft.yawRamp, craft.lastYawDir, true, kYawJetSlot, bank,
             soundChannels);
}

void CraftFlames::showExhaust(bool engineOn, bool brakeOn) {
    for (int j = 0; j < 4; ++j)
        if (exhaustParticles[j]) exhaustParticles[j]->setVisible(j < 2 ? engineOn : brakeOn);
}

void CraftFlames::reset() {
    for (int j = 0; j < 4; ++j) {
        if (!nozzles[j]) continue;
        // The craft has just been moved, so the cached nozzle position is refreshed before use.
        // Without the collapse, update would go on shifting rows left at the old place and draw
        // the flame from there.
        nozzles[j]->updateAbsolutePosition();
        const core::vector3df nozzle = nozzles[j]->getAbsolutePosition();
        if (trails[j]) trails[j]->resetTrail(nozzle);
        if (glows[j]) glows[j]->resetTrail(nozzle);
    }
}
