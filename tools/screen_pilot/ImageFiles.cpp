// Picture files through a NULL engine device: no window, only its image loaders and writers.
#include "screen_pilot/ImageFiles.h"

#include <irrlicht.h>

using namespace irr;

namespace {

// The caller owns the returned device and must drop it; null when none could be created, which
// load and save both turn into false.
IrrlichtDevice* quietNullDevice() {
    SIrrlichtCreationParameters parameters;
    parameters.DriverType = video::EDT_NULL;
    parameters.LoggingLevel = ELL_NONE;
    return createDeviceEx(parameters);
}

}  // namespace

// On failure `out` keeps its former contents, since it is resized only once the picture has been
// decoded.
bool ImageFiles::load(const std::string& path, ScreenFrame& out) {
    IrrlichtDevice* device = quietNullDevice();
    if (!device) return false;
    video::IImage* image = device->getVideoDriver()->createImageFromFile(path.c_str());
    bool ok = false;
    if (image) {
        const core::dimension2du size = image->getDimension();
        out.resize(static_cast<int>(size.Width), static_cast<int>(size.Height));
        // Alpha lies apart from the colours, one byte per pixel, row by row: in a picture 640
        // wide, pixel (3, 2) has index 2 * 640 + 3 = 1283.
        out.alpha.assign(static_cast<size_t>(size.Width) * size.Height, 255);
        for (u32 y = 0; y < size.Height; ++y) {
            for (u32 x = 0; x < size.Width; ++x) {
                const video::SColor c = image->getPixel(x, y);
                out.set(static_cast<int>(x), static_cast<int>(y),
                        Rgb{static_cast<int>(c.getRed()), static_cast<int>(c.getGreen()), static_cast<int>(c.getBlue())});
                out.alpha[static_cast<size_t>(y) * size.Width + x] = static_cast<uint8_t>(c.getAlpha());
            }
        }
        // createImageFromFile handed over a reference, so it is released here, before the device
        // goes.
        image->drop();
        ok = true;
    }
    device->drop();
    return ok;
}

bool ImageFiles::save(const ScreenFrame& frame, const std::string& path) {
    // A negative size would become a huge one in the unsigned casts below.
    if (frame.width <= 0 || frame.height <= 0) return false;
    IrrlichtDevice* device = quietNullDevice();
    if (!device) return false;
    video::IVideoDriver* driver = device->getVideoDriver();
    // This format has no alpha channel, so a frame's transparency is not written.
    video::IImage* image = driver->createImage(
        video::ECF_R8G8B8, core::dimension2du(static_cast<u32>(frame.width), static_cast<u32>(frame.height)));
    bool ok = false;
    if (image) {
        for (int y = 0; y < frame.height; ++y) {
            for (int x = 0; x < frame.width; ++x) {
                const Rgb c = frame.at(x, y);
                image->setPixel(static_cast<u32>(x), static_cast<u32>(y), video::SColor(255, c.r, c.g, c.b));
            }
        }
        // The engine picks the writer by the path's extension and returns false when none fits.
        ok = driver->writeImageToFile(image, path.c_str());
        image->drop();
    }
    device->drop();
    return ok;
}
