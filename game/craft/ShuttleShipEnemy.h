// A computer-driven rival: the shared pilot, then the shared motion step.
#pragma once

#include "craft/ShuttleShip.h"

class ShuttleShipEnemy : public ShuttleShip {
public:
    // Part rows a new rival starts with (rival-only rows of the catalogue).
    static constexpr int32_t kHullRow = 5, kThrusterRow = 3, kBatteryRow = 1, kEngineRow = 3, kSideEngineRow = 3;

    ShuttleShipEnemy();

    bool enterRace(irr::video::IVideoDriver* driver, irr::scene::ISceneManager* manager,
                   int32_t courseIndex) override;
    bool step(uint32_t elapsedMs, const CraftTrack& track) override;
    virtual bool updateEffects(uint32_t elapsedMs);

    // The mass a rival gains (or sheds) on a course index.
    static float courseMassChange(int32_t courseIndex);
};
