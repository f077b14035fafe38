// The player's craft: attitude jets, chase camera with shake, jet sounds and race place.
#pragma once

#include "craft/ShuttleShip.h"

class ShuttleShipMine : public ShuttleShip {
public:
    ShuttleShipMine();

    bool enterRace(irr::video::IVideoDriver* driver, irr::scene::ISceneManager* manager,
                   int32_t courseIndex) override;
    // Autopilot once finished, the motion step, exhaust and the chase camera (camera may be null).
    virtual bool control(uint32_t elapsedMs, irr::scene::ICameraSceneNode* camera, const CraftTrack& track);
    virtual bool updateEffects(uint32_t elapsedMs);
    virtual bool updateJets(uint32_t elapsedMs);
    // 1 + the rivals among the first `count` that are ahead (equal progress counts as behind).
    virtual int32_t currentPlace(int32_t count, ShuttleShip* const* rivals) const;

    // Steps of brake shake left; shared by every player craft for the life of the program.
    static int32_t brakeShake;
    // The camera target of the last control step (the craft position plus any shake).
    irr::core::vector3df cameraTarget;
    // Uniform source of the shake offsets, rand() % 4 - 2 by default; tests replace it.
    int (*shakeRandom)();

protected:
    void addJets(irr::scene::ISceneManager* manager, int32_t j) override;
};
