// The game's mesh loader in front of the engine's: every mesh is checked before the engine's
// .x loader sees it.
#pragma once

#include "shell/archive/EntryCheck.h"

#include <irrlicht.h>

// Registered with the scene manager, it is asked before the engine's own loaders (they are asked
// newest first) for every file name. Text and binary .x meshes whose counts fit in their bytes
// go on to the engine's .x loader; anything else is logged by name and refused, and its file is
// closed for the loaders after it.
class MeshGate : public irr::scene::IMeshLoader {
public:
    MeshGate(irr::scene::ISceneManager* scene, irr::ILogger* logger);

    static void install(irr::IrrlichtDevice* device);

    bool isALoadableFileExtension(const irr::io::path& filename) const override;
    irr::scene::IAnimatedMesh* createMesh(irr::io::IReadFile* file) override;

private:
    irr::scene::IMeshLoader* engineLoader() const;

    irr::scene::ISceneManager* scene;  // borrowed from the device
    irr::ILogger* logger;              // borrowed from the device
    EntryCheck check;
};
