// Frame rate of a race: flies a real race (14 craft, 1024 x 768, the game's window settings) on
// the current X display for some seconds of racing at real time, then reports the frames drawn
// per second of the racing loop and what one frame's parts cost.
//   cd build/game && bench_race_frames [COURSE] [SECONDS]
#include "KVXConf.h"
#include "career/data/ProgressRecord.h"
#include "craft/ShuttleShipMine.h"
#include "effects/LensFlareEffect.h"
#include "race/RaceAxisIndicator.h"
#include "race/course/CourceCircleSceneNode.h"
#include "race/course/RaceCourse.h"
#include "race/RaceSpeedIndicator.h"
#include "race/SceneRace.h"
#include "shell/archive/KvxArchiveLoader.h"
#include "shell/framework/SoundBank.h"

#include <GL/gl.h>
#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>

using namespace irr;

namespace {

using Clock = std::chrono::steady_clock;

struct Probe {
    int32_t racingTicks = 0;
    int32_t retireAfter = 0;
    u32 framesAtStart = 0, framesAtEnd = 0, captionFps = 0;
    Clock::time_point startTime, endTime;
    bool started = false;
};

// Milliseconds per call of `part`, averaged over `n` calls, with the GPU work finished each time.
double timePart(int n, const std::function<void()>& part) {
    glFinish();
    const Clock::time_point t0 = Clock::now();
    for (int i = 0; i < n; ++i) {
        part();
        glFinish();
    }
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count() / n;
}

}  // namespace

int main(int argc, char** argv) {
    const int32_t course = argc > 1 ? std::atoi(argv[1]) : 1;
    const int32_t seconds = argc > 2 ? std::atoi(argv[2]) : 20;
    if (read_config_file() != 0) {
        std::fprintf(stderr, "bench_race_frames: run it in the game folder (local/kvx.conf)\n");
        return 1;
    }
    SDL_Init(SDL_INIT_EVENTS);
    SIrrlichtCreationParameters params;
    params.DriverType = video::EDT_OPENGL;
    params.WindowSize = core::dimension2du(1024, 768);
    params.Bits = 32;
    params.Stencilbuffer = kvxConf.stencilbuffer;
    params.AntiAlias = 0;  // as the tests run; anti-aliasing halves the rate on software OpenGL
    params.LoggingLevel = ELL_ERROR;
    IrrlichtDevice* device = createDeviceEx(params);
    if (!device) {
        std::fprintf(stderr, "bench_race_frames: no OpenGL window (needs an X display)\n");
        return 1;
    }
    device->getVideoDriver()->setTextureCreationFlag(video::ETCF_ALWAYS_32_BIT, true);
    if (!KvxArchiveLoader::mount(device, "data2/resource.kvx")) return 1;

    SoundBank bank;  // silent
    SceneContext context;
    context.device = device;
    context.videoDriver = device->getVideoDriver();
    context.sceneManager = device->getSceneManager();
    context.guiEnvironment = device->getGUIEnvironment();
    context.gpuServices = context.videoDriver->getGPUProgrammingServices();
    context.soundBank = &bank;

    ProgressRecord record;
    initProgressRecord(record);
    record.gameMode = 0;
    startCareer(record);
    const int32_t best[kPartCategoryCount] = {4, 2, 2, 2, 2};  // a craft that keeps up with the field
    for (int c = 0; c < kPartCategoryCount; ++c) record.equipped[c] = best[c];

    SceneRace race(context, &record);
    race.autopilot = true;
    race.courseIndex = course;
    Probe probe;
    probe.retireAfter = 40 * seconds;
    race.tickHookData = &probe;
    race.tickHook = [](SceneRace& r, int32_t phase, void* data) {
        Probe& p = *static_cast<Probe*>(data);
        if (phase == SceneRace::FlyBy) {
            r.stage.player->thrustKey = 1;  // skip the fly-by
            return;
        }
        if (r.startCounter > 0 || r.endCounter > 0) return;
        if (!p.started) {
            p.started = true;
            p.framesAtStart = r.racingFrames;
            p.startTime = Clock::now();
        }
        if (++p.racingTicks == p.retireAfter) {
            p.framesAtEnd = r.racingFrames;
            p.captionFps = r.captionFps;
            p.endTime = Clock::now();
            r.stage.player->battery = -1.0f;
        }
    };
    race.loadHudResources();
    race.prepareRace();
    int32_t next = 0;
    const Clock::time_point raceStart = Clock::now();
    race.run(next);
    const double total = std::chrono::duration<double>(Clock::now() - raceStart).count();
    const double racing = std::chrono::duration<double>(probe.endTime - probe.startTime).count();
    const u32 frames = probe.framesAtEnd - probe.framesAtStart;
    std::printf("course %d: race screen %.1f s; racing %.1f s, %d ticks, %u frames drawn: %.1f frames per second\n",
                course, total, racing, probe.racingTicks, frames, racing > 0 ? frames / racing : 0.0);
    std::printf("the caption's figure at the retire: FPS:%u\n", probe.captionFps);

    {
        // Textures the driver holds: the engine keeps a copy of each beside the GL one.
        video::IVideoDriver* d = device->getVideoDriver();
        double bytes = 0.0, sky = 0.0;
        for (u32 i = 0; i < d->getTextureCount(); ++i) {
            video::ITexture* t = d->getTextureByIndex(i);
            const double b = 4.0 * t->getSize().Width * t->getSize().Height;
            bytes += b;
            if (core::stringc(t->getName().getPath()).find(".jpg") >= 0) sky += b;
        }
        std::printf("textures: %u, %.1f MB at 4 bytes a texel (%.1f MB of them JPEG sky faces)\n", d->getTextureCount(),
                    bytes / 1048576.0, sky / 1048576.0);
    }

    // Parts of one frame, in a fresh race scene at the start grid.
    device->getSceneManager()->clear();
    device->getGUIEnvironment()->clear();
    race.loadHudResources();
    race.prepareRace();
    race.hud.addTexts();
    video::IVideoDriver* driver = device->getVideoDriver();
    scene::ISceneManager* scene = device->getSceneManager();
    race.stage.camera->setPosition(race.stage.player->bodyNode->getPosition() + core::vector3df(0, 200, 800));
    race.stage.camera->setTarget(race.stage.player->bodyNode->getPosition());
    const int n = 40;
    driver->beginScene(true, true, video::SColor(255, 0, 0, 0));
    const double speed = timePart(n, [&] {
        race.stage.speedIndicator->setGaugeValue(300, 800);
        race.stage.speedIndicator->render();
    });
    const double axis = timePart(n, [&] {
        race.stage.axisIndicator->setGaugeValue(1000, 1600);
        race.stage.axisIndicator->render();
    });
    driver->setRenderTarget(nullptr, true, true, video::SColor(255, 0, 0, 0));
    const double world = timePart(n, [&] { scene->drawAll(); });
    // Triangles of one whole frame of the scene (the driver counts them per finished frame).
    auto triangles = [&] {
        driver->endScene();
        driver->beginScene(true, true, video::SColor(255, 0, 0, 0));
        scene->drawAll();
        driver->endScene();
        const u32 count = driver->getPrimitiveCountDrawn();
        driver->beginScene(true, true, video::SColor(255, 0, 0, 0));
        return count;
    };
    std::printf("3D scene: %u triangles per frame\n", triangles());
    // What the 3D scene's groups cost: the scene drawn again with one group hidden.
    RaceCourse& c = *race.stage.course;
    auto without = [&](const char* what, const std::function<void(bool)>& show) {
        show(false);
        const double ms = timePart(n, [&] { scene->drawAll(); });
        const u32 count = triangles();
        show(true);
        std::printf("  3D scene without %s: %.2f ms, %u triangles\n", what, ms, count);
    };
    without("the tunnel", [&](bool on) {
        for (int32_t i = 0; i < c.ringCount; ++i)
            if (c.tubeNodes[i]) c.tubeNodes[i]->setVisible(on);
    });
    without("the ring gates", [&](bool on) {
        for (int32_t i = 0; i < c.ringCount; ++i)
            if (c.ringNodes[i]) c.ringNodes[i]->setVisible(on);
    });
    without("the rivals", [&](bool on) {
        for (int32_t i = 0; i < race.stage.rivalCount; ++i) race.stage.rivals[i]->bodyNode->setVisible(on);
    });
    without("the structures", [&](bool on) {
        for (scene::ISceneNode* node : c.panels)
            if (node) node->setVisible(on);
        for (scene::ISceneNode* node : c.containers)
            if (node) node->setVisible(on);
        for (scene::ISceneNode* node : c.rails)
            if (node) node->setVisible(on);
        for (scene::ISceneNode* node : c.stands)
            if (node) node->setVisible(on);
        for (scene::ISceneNode* node : {static_cast<scene::ISceneNode*>(c.centralStand), static_cast<scene::ISceneNode*>(c.station)})
            if (node) node->setVisible(on);
    });
    without("the lights", [&](bool on) {
        for (scene::ISceneNode* node : {static_cast<scene::ISceneNode*>(c.sunLight), static_cast<scene::ISceneNode*>(c.fillLight),
                                        static_cast<scene::ISceneNode*>(c.extraLight),
                                        static_cast<scene::ISceneNode*>(c.stationSpotlight)})
            if (node) node->setVisible(on);
        for (scene::ISceneNode* node : c.ringLights)
            if (node) node->setVisible(on);
        for (scene::ISceneNode* node : c.spotlights)
            if (node) node->setVisible(on);
    });
    without("the sky box", [&](bool on) {
        for (scene::ISceneNode* node : c.skyBoxes)
            if (node) node->setVisible(on);
    });
    {
        // The sky box alone, every other node of the scene hidden.
        core::list<scene::ISceneNode*> shown;
        for (scene::ISceneNode* node : scene->getRootSceneNode()->getChildren()) {
            bool sky = false;
            for (scene::ISceneNode* box : c.skyBoxes) sky = sky || box == node;
            if (!sky && node != race.stage.camera && node->isVisible()) {
                node->setVisible(false);
                shown.push_back(node);
            }
        }
        std::printf("  the sky box alone: %.2f ms\n", timePart(n, [&] { scene->drawAll(); }));
        for (scene::ISceneNode* box : c.skyBoxes)
            if (box) box->setMaterialFlag(video::EMF_USE_MIP_MAPS, false);
        std::printf("  the sky box alone without mip maps: %.2f ms\n", timePart(n, [&] { scene->drawAll(); }));
        for (scene::ISceneNode* box : c.skyBoxes)
            if (box) box->setMaterialFlag(video::EMF_BILINEAR_FILTER, false);
        std::printf("  the sky box alone, nearest texels: %.2f ms\n", timePart(n, [&] { scene->drawAll(); }));
        for (scene::ISceneNode* box : c.skyBoxes)
            if (box) {
                box->setMaterialFlag(video::EMF_USE_MIP_MAPS, true);
                box->setMaterialFlag(video::EMF_BILINEAR_FILTER, true);
            }
        for (scene::ISceneNode* node : shown) node->setVisible(true);
    }
    const double gui = timePart(n, [&] { device->getGUIEnvironment()->drawAll(); });
    const double flare = timePart(n, [&] { race.stage.lensFlare->render(); });
    driver->endScene();
    const double present = timePart(n, [&] {
        driver->beginScene(true, true, video::SColor(255, 0, 0, 0));
        driver->endScene();
    });
    std::printf("per frame (ms): speed gauge %.2f, attitude gauge %.2f, 3D scene %.2f, GUI %.2f, flare %.2f, "
                "clear and present %.2f\n",
                speed, axis, world, gui, flare, present);
    race.releaseRaceObjects();
    device->drop();
    SDL_Quit();
    return 0;
}
