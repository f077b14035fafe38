// The game's picture loader in front of the engine's: every picture is checked before a decoder
// of the engine sees it.
#pragma once

#include "shell/archive/EntryCheck.h"

#include <irrlicht.h>

// Registered with the video driver, it is asked before the engine's own loaders (they are asked
// newest first) for every file name. It tells the picture's format from its content, as the
// engine does, checks it, and hands it to the engine's decoder for that format; a picture that
// fails is logged by name and refused, and its file is closed for the loaders after it.
class PictureGate : public irr::video::IImageLoader {
public:
    PictureGate(irr::video::IVideoDriver* driver, irr::ILogger* logger);

    // Registers a gate with the device's driver; the largest side is what the driver takes.
    static void install(irr::IrrlichtDevice* device);

    bool isALoadableFileExtension(const irr::io::path& filename) const override;
    bool isALoadableFileFormat(irr::io::IReadFile* file) const override;
    irr::video::IImage* loadImage(irr::io::IReadFile* file) const override;

private:
    irr::video::IImageLoader* engineLoader(EntryCheck::Kind kind, irr::io::IReadFile* file) const;

    irr::video::IVideoDriver* driver;  // borrowed from the device
    irr::ILogger* logger;              // borrowed from the device
    EntryCheck check;
};
