// Rival craft: its course-dependent mass, its autopilot step and its flames.
#include "craft/ShuttleShipEnemy.h"

// Turns a fixed set of part rows into a rival that flies itself: the rows chosen here feed the
// set-up in enterRace, and from then on each step writes its own controls before the motion reads
// them.
ShuttleShipEnemy::ShuttleShipEnemy() {
    hullRow = kHullRow;
    thrusterRow = kThrusterRow;
    batteryRow = kBatteryRow;
    engineRow = kEngineRow;
    sideEngineRow = kSideEngineRow;
    isPlayer = 0;
}

float ShuttleShipEnemy::courseMassChange(int32_t courseIndex) {
    // Course index:       0    1   2    3  4   5   6  7  8  9    10
    static const float kChange[] = {60, 40, 0, 100, 0, 80, 60, 0, 0, 0, -300};
    if (courseIndex < 0 || courseIndex > 10) return 0.0f;
    return kChange[courseIndex];
}

bool ShuttleShipEnemy::enterRace(irr::video::IVideoDriver* driver, irr::scene::ISceneManager* manager,
                                 int32_t courseIndex) {
    isPlayer = 0;
    if (!setUpFromParts()) return false;
    // Has to follow setUpFromParts, which sets the mass, and precede updatePerformance, which
    // works from it. Course 10 takes 300 off; an index outside 0 to 10 changes nothing.
    mass += courseMassChange(courseIndex);
    updatePerformance();
    return assembleCraft(driver, manager);
}

bool ShuttleShipEnemy::step(uint32_t elapsedMs, const CraftTrack& track) {
    pilot(elapsedMs, track);
    return ShuttleShip::step(elapsedMs, track);
}

bool ShuttleShipEnemy::updateEffects(uint32_t elapsedMs) {
    updateFlames(elapsedMs);
    return true;
}
