// Cost of one 25 ms race tick of the craft: the player and 13 rivals stepped with their flames
// and jets, then the collisions with the player first (NULL driver, the game's meshes).
#include <benchmark/benchmark.h>
#include <irrlicht.h>

#include "craft/CraftTrack.h"
#include "craft/ShuttleShipEnemy.h"
#include "craft/ShuttleShipMine.h"
#include "career/data/CourseTable.h"

using namespace irr;

static void BM_RaceTick(benchmark::State& state) {
    SIrrlichtCreationParameters params;
    params.DriverType = video::EDT_NULL;
    params.LoggingLevel = ELL_NONE;
    IrrlichtDevice* device = createDeviceEx(params);
    // Must come before the enterRace calls, which need the craft meshes.
    device->getFileSystem()->addFileArchive(VANTREL_BUILD_DIR "/assets/pictures", false, false, io::EFAT_FOLDER);
    scene::ISceneManager* manager = device->getSceneManager();
    video::IVideoDriver* driver = device->getVideoDriver();
    CraftTrack track;
    track.readLayout(*courseTable[0].ringLayout);

    ShuttleShipMine player;
    ShuttleShipEnemy rivals[13];
    ShuttleShip* list[13];
    bool built = player.enterRace(driver, manager, 0);
    for (int i = 0; i < 13; ++i) {
        // Cycles through rows 5, 6 and 7, so the rivals do not all share one hull: rival 0 gets 5,
        // rival 2 gets 7, rival 3 gets 5 again.
        rivals[i].hullRow = 5 + i % 3;
        // After a first failure the remaining rivals are not entered, and the run is skipped
        // below.
        built = built && rivals[i].enterRace(driver, manager, 0);
        list[i] = &rivals[i];
    }
    if (!built) {
        state.SkipWithError("craft meshes missing: build the game data first");
        device->drop();
        return;
    }
    player.finished = 1;  // flown by the autopilot, so it keeps racing
    for (int slot = 0; slot < 14; ++slot) {
        ShuttleShip* craft = slot == 0 ? static_cast<ShuttleShip*>(&player) : list[slot - 1];
        // Spreads the craft over a grid four wide, centred on the axis: slot 0, the player, is at
        // (-2625, -1875), and slot 13 is at (-875, 1875).
        craft->bodyNode->setPosition(core::vector3df((slot % 4) * 1750.0f - 2625.0f, (slot / 4) * 1250.0f - 1875.0f, 0));
        craft->bodyNode->setRotation(core::vector3df(track.rotations[0].X, track.rotations[0].Y - 180.0f, 0));
        // No scene is drawn here to refresh the absolute transforms, so the new placement is
        // applied by hand.
        craft->bodyNode->updateAbsolutePosition();
        craft->flames.reset();
    }
    for (auto _ : state) {
        player.control(25, nullptr, track);
        player.updateEffects(25);
        player.updateJets(25);
        for (ShuttleShipEnemy& rival : rivals) {
            rival.step(25, track);
            rival.updateEffects(25);
        }
        player.collideWith(25, list, 13);
        // Each rival meets only those after it, so no pair is handled twice: 12 + 11 + ... + 1 =
        // 78 pairs, besides the player's 13.
        for (int i = 0; i + 1 < 13; ++i) rivals[i].collideWith(25, list + i + 1, 13 - i - 1);
        benchmark::DoNotOptimize(player.velocity);
    }
    // The craft leave while the device, which owns the scene manager, still exists.
    player.leaveRace();
    for (ShuttleShipEnemy& rival : rivals) rival.leaveRace();
    device->drop();
}
BENCHMARK(BM_RaceTick)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
