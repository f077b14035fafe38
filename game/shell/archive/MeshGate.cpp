// Checking a mesh's counts against its bytes, then loading it with the engine's .x loader.
#include "shell/archive/MeshGate.h"

#include "shell/archive/GateFileReading.h"
#include "shell/archive/GateReadFile.h"

#include <algorithm>

using namespace irr;

MeshGate::MeshGate(scene::ISceneManager* scene, ILogger* logger) : scene(scene), logger(logger) {}

void MeshGate::install(IrrlichtDevice* device) {
    scene::ISceneManager* scene = device->getSceneManager();
    if (!scene) return;
    MeshGate* gate = new MeshGate(scene, device->getLogger());
    scene->addExternalMeshLoader(gate);
    gate->drop();
}

// Every name: the engine picks mesh loaders by name alone.
bool MeshGate::isALoadableFileExtension(const io::path&) const { return true; }

scene::IAnimatedMesh* MeshGate::createMesh(io::IReadFile* file) {
    if (!file) return nullptr;
    GateReadFile* gated = dynamic_cast<GateReadFile*>(file);
    if (gated && gated->isRefused()) return nullptr;
    std::string reason;
    bool fine = check.acceptMesh(static_cast<uint64_t>(std::max<long>(file->getSize(), 0)), gateReader(file), reason);
    scene::IMeshLoader* loader = fine ? engineLoader() : nullptr;
    if (fine && !loader) {
        fine = false;
        reason = "has no loader in the engine";
    }
    scene::IAnimatedMesh* mesh = nullptr;
    if (fine) {
        file->seek(0);
        mesh = loader->createMesh(file);
    } else if (logger) {
        logger->log(("Damaged game data, not loaded: " + std::string(file->getFileName().c_str()) + " " + reason).c_str(),
                    ELL_ERROR);
    }
    // Whatever this gate does not load, no loader after it may read.
    if (!mesh && gated) gated->refuse();
    file->seek(0);
    return mesh;
}

scene::IMeshLoader* MeshGate::engineLoader() const {
    for (u32 n = scene->getMeshLoaderCount(); n-- > 0;) {
        scene::IMeshLoader* loader = scene->getMeshLoader(n);
        if (loader && !dynamic_cast<const MeshGate*>(loader) && loader->isALoadableFileExtension("mesh.x")) return loader;
    }
    return nullptr;
}
