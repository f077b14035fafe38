// The player's craft's per-tick work shared by the race and the tutorial.
#include "race/RaceFrame.h"

#include "career/CraftCatalogue.h"
#include "craft/EnEffect2SceneNode.h"
#include "craft/EnEffectSceneNode.h"
#include "craft/ShuttleShip.h"
#include "effects/ISimpleMotionBlur2.h"
#include "effects/LensFlareEffect.h"
#include "race/RaceAxisIndicator.h"
#include "race/RaceControls.h"
#include "race/RaceCourse.h"
#include "race/RaceSpeedIndicator.h"
#include "shell/SoundBank.h"

#include <SDL_mixer.h>

using namespace irr;

namespace raceframe {

// The ratio of the two thrusts is the base share, and a side thrust of zero or less gives full
// share instead of a division by zero. Above 10000 units per second (200 on the speed gauge) the
// share grows with speed: thrusts 30 and 60 give 0.5, and at speed 12500, where v is 250, 50/200
// is added for 0.75.
float driveModeBrakeFactor(float engineThrust, float sideEngineThrust, float speed) {
    float factor = sideEngineThrust > 0.0f ? engineThrust / sideEngineThrust : 1.0f;
    const float v = speed / 50.0f;
    if (v > 200.0f) factor += (v - 200.0f) / 200.0f;
    return factor > 1.0f ? 1.0f : factor;
}

void applyDriveMode(ShuttleShip& craft, int32_t driveMode) {
    if (driveMode != 0) {
        const EngineSpec* engine = engineRow(craft.engineRow);
        const EngineSpec* side = sideEngineRow(craft.sideEngineRow);
        // A row that is not found counts as thrust 1, so with both missing the ratio is 1 and the
        // brake works in full.
        craft.brakeFactor = driveModeBrakeFactor(engine ? engine->thrust : 1.0f, side ? side->thrust : 1.0f,
                                                 craft.velocity.getLength());
        if (craft.yawInput != 0) controls::limitSteering(craft);
    } else {
        craft.brakeFactor = 1.0f;
    }
    // This comes last in both modes because the accelerations depend on the brake factor stored
    // above.
    craft.updatePerformance();
}

// The speed check ends the hold by itself when it is called tick after tick: a craft at 500 drops
// to 5 and pays 0.04 * 495 = 19.8 of battery, the next call takes it to 0.05, and from then on the
// call returns at once.
void holdOnGrid(ShuttleShip& craft, const core::vector3df& cameraPosition) {
    const f32 before = craft.velocity.getLength();
    if (before <= 1.0f) return;
    craft.velocity *= 0.01f;
    const f32 after = craft.velocity.getLength();
    craft.battery -= 0.04f * (before - after);
    // showShield tests whether this count is odd, so each tick of holding flips the shield between
    // shown and hidden.
    craft.hitCount += 1;
    craft.flashShield(cameraPosition, craft.bodyNode->getPosition());
}

void resetFlames(ShuttleShip& craft) {
    for (int j = 0; j < 4; ++j) {
        if (!craft.nozzleNodes[j]) continue;
        // The scene refreshes absolute positions only when it is traversed, so a craft that was
        // just moved would still report its old nozzle place. The refresh builds on the parent's
        // absolute transformation, which must be current already.
        craft.nozzleNodes[j]->updateAbsolutePosition();
        const core::vector3df nozzle = craft.nozzleNodes[j]->getAbsolutePosition();
        if (craft.flameTrails[j]) craft.flameTrails[j]->resetTrail(nozzle);
        if (craft.flameGlows[j]) craft.flameGlows[j]->resetTrail(nozzle);
    }
    if (craft.shieldNode) craft.shieldNode->setVisible(false);
}

// Each pointer must be null or hold a live object on entry. On later calls only the flare's sun
// and switch are set again; the motion blur keeps the screen size of the first call.
void prepareEffects(scene::ISceneManager* scene, const RaceCourse& course, ISimpleMotionBlur2*& motionBlur,
                    LensFlareEffect*& lensFlare, RaceSpeedIndicator*& speed, RaceAxisIndicator*& axis) {
    if (!motionBlur) {
        const core::dimension2du screen = scene->getVideoDriver()->getScreenSize();
        motionBlur = new ISimpleMotionBlur2(scene->getRootSceneNode(), scene);
        motionBlur->prepare(scene, static_cast<s32>(screen.Width), static_cast<s32>(screen.Height));
    }
    if (!lensFlare) lensFlare = new LensFlareEffect(scene);
    lensFlare->setSun(scene, course.sunPosition);
    lensFlare->enabled = course.sunRadius > 0.0f ? 1 : 0;
    if (!speed) {
        speed = new RaceSpeedIndicator(scene);
        speed->setUp(scene);
    }
    if (!axis) {
        axis = new RaceAxisIndicator(scene);
        axis->setUp(scene);
    }
}

void releaseEffects(ISimpleMotionBlur2*& motionBlur, LensFlareEffect*& lensFlare, RaceSpeedIndicator*& speed,
                    RaceAxisIndicator*& axis) {
    // Dropping gives up the reference that came from new. Clearing the pointer makes a second
    // release harmless and lets prepareEffects build the object anew.
    if (motionBlur) motionBlur->drop();
    motionBlur = nullptr;
    if (lensFlare) lensFlare->drop();
    lensFlare = nullptr;
    if (speed) speed->drop();
    speed = nullptr;
    if (axis) axis->drop();
    axis = nullptr;
}

void showShield(ShuttleShip& craft, const SoundBank* bank, bool sounds) {
    if (!craft.shieldNode) return;
    if (craft.collided || craft.hitCount % 2 != 0) {
        craft.shieldNode->setPosition(craft.bodyNode->getPosition());
        craft.shieldNode->setVisible(true);
        // The counter is raised before the sound tests, so it counts shown frames even when muted,
        // and one unbroken contact plays the spark at most once.
        if (++craft.shieldFrames == 1 && sounds && bank && bank->effects[sound::kSpark]) {
            const int channel = Mix_PlayChannel(kShieldChannel, bank->effects[sound::kSpark], 0);
            // Mix_PlayChannel returns -1 on failure, which is stored as 0, the mark for no
            // channel.
            craft.soundChannels[0] = channel > 0 ? channel : 0;
        }
    } else {
        craft.shieldNode->setVisible(false);
        craft.shieldFrames = 0;
    }
}

void drawFrame(video::IVideoDriver* driver, scene::ISceneManager* scene, gui::IGUIEnvironment* gui,
               RaceSpeedIndicator& speed, RaceAxisIndicator& axis, LensFlareEffect& flare, const ShuttleShip& craft) {
    // The speed is cut to a whole number before the division, so 12549 shows as 250, which lights
    // 250 * 120 / 800 = 37 segments of the arc.
    speed.setGaugeValue(static_cast<s32>(craft.velocity.getLength()) / 50, kSpeedScale);
    speed.setLamps(craft.thrustKey == 1 || craft.steerThrust == 1, craft.brakeKey == 1 || craft.steerBrake == 1);
    speed.render();
    axis.setGaugeValue(static_cast<s32>(craft.battery), static_cast<s32>(craft.batteryCapacity));
    axis.setAttitude(craft.bodyNode->getRotation(), craft.velocity.getHorizontalAngle());
    axis.render();
    // The instruments render into textures of their own, so they must be done before the screen
    // becomes the target again and is cleared for the scene.
    driver->setRenderTarget(nullptr, true, true, video::SColor(255, 0, 0, 0));
    scene->drawAll();
    // The craft's flames are drawn by hand, trail and glow of each nozzle in turn.
    for (int j = 0; j < 4; ++j) {
        if (craft.flameTrails[j] && craft.flameTrails[j]->isVisible()) craft.flameTrails[j]->draw();
        if (craft.flameGlows[j] && craft.flameGlows[j]->isVisible()) craft.flameGlows[j]->draw();
    }
    gui->drawAll();
    flare.render();
}

}  // namespace raceframe
