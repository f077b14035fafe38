// PNG pictures in and out of ScreenFrame, through the engine's image loaders (a NULL device).
#pragma once

#include "screen_pilot/ScreenFrame.h"

#include <string>

class ImageFiles {
public:
    // Reads a picture with its alpha channel. false when it cannot be read.
    static bool load(const std::string& path, ScreenFrame& out);
    // Writes the RGB picture as PNG. false when it cannot be written.
    static bool save(const ScreenFrame& frame, const std::string& path);
};
