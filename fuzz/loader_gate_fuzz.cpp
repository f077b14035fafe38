// Fuzz target: the engine's picture decoders and mesh loader reached through the game's loader
// gate. Whatever bytes come, the gate refuses them or the engine decodes them without crashing,
// hanging or allocating without bound; the gate tells the format by content, so any bytes may be
// a picture or a mesh.
#include "shell/archive/GateReadFile.h"
#include "shell/archive/MeshGate.h"
#include "shell/archive/PictureGate.h"

#include <irrlicht.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

using namespace irr;

namespace {

class Quiet : public IEventReceiver {
public:
    bool OnEvent(const SEvent& event) override { return event.EventType == EET_LOG_TEXT_EVENT; }
};

IrrlichtDevice* device() {
    static Quiet quiet;
    static IrrlichtDevice* nullDevice = [] {
        SIrrlichtCreationParameters params;
        params.DriverType = video::EDT_NULL;
        params.EventReceiver = &quiet;
        IrrlichtDevice* created = createDeviceEx(params);
        PictureGate::install(created);
        MeshGate::install(created);
        return created;
    }();
    return nullDevice;
}

// A file as the game's file system hands it out, over a copy of the bytes.
GateReadFile* gated(const uint8_t* data, size_t size, const char* name) {
    uint8_t* copy = new uint8_t[size ? size : 1];
    if (size) std::memcpy(copy, data, size);
    return GateReadFile::wrap(
        device()->getFileSystem()->createMemoryReadFile(copy, static_cast<s32>(size), name, true));
}

}  // namespace

// The engine's JPEG decoder leaks its rows when libjpeg gives up on a damaged stream: a leak
// inside the engine, which the gate cannot mend, is not a finding; one of ours still is.
extern "C" const char* __lsan_default_suppressions() { return "leak:libIrrlicht.so\n"; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    IrrlichtDevice* d = device();
    if (!d) return 0;
    GateReadFile* picture = gated(data, size, "fuzz.png");
    if (video::IImage* image = d->getVideoDriver()->createImageFromFile(picture)) image->drop();
    picture->drop();

    GateReadFile* meshFile = gated(data, size, "fuzz.x");
    scene::ISceneManager* scene = d->getSceneManager();
    if (scene::IAnimatedMesh* mesh = scene->getMesh(meshFile)) scene->getMeshCache()->removeMesh(mesh);
    meshFile->drop();
    return 0;
}
