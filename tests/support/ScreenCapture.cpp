// OpenGL window and back-buffer capture for screen tests (the engine's own screenshot reads the
// front buffer, which is black under Xvfb).
#include "support/ScreenCapture.h"

#include "shell/archive/KvxArchiveLoader.h"
#include "support/NullDevice.h"

#include <SDL.h>

#include <GL/gl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <vector>

using namespace irr;

// Also returns null when the folder change, the device or the archive mount fails. The working
// directory stays changed for the whole process, and the relative archive path below depends on
// it.
IrrlichtDevice* createGameWindow(IEventReceiver* log) {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) return nullptr;
    if (chdir(VANTREL_GAME_DIR) != 0) return nullptr;
    SIrrlichtCreationParameters params;
    params.DriverType = video::EDT_OPENGL;
    params.WindowSize = core::dimension2du(1024, 768);
    params.Bits = 32;
    params.EventReceiver = log;
    IrrlichtDevice* device = createDeviceEx(params);
    if (!device) return nullptr;
    device->getVideoDriver()->setTextureCreationFlag(video::ETCF_ALWAYS_32_BIT, true);
    if (!KvxArchiveLoader::mount(device, "data2/resource.kvx")) {
        device->drop();
        return nullptr;
    }
    return device;
}

IrrlichtDevice* openGameWindow(CapturedLog* log) {
    const char* display = std::getenv("DISPLAY");
    // Without a display no retry can help, so one try is enough. Otherwise up to five tries with
    // 300 ms between them add at most 1.2 seconds of waiting.
    const int attempts = display && *display ? 5 : 1;
    IrrlichtDevice* device = nullptr;
    for (int attempt = 0; attempt < attempts && !device; ++attempt) {
        if (attempt > 0) SDL_Delay(300);
        log->lines.clear();
        device = createGameWindow(log);
    }
    return device;
}

bool saveBackBuffer(video::IVideoDriver* driver, const std::string& fileName) {
    const core::dimension2du size = driver->getScreenSize();
    std::vector<u8> pixels(size.Width * size.Height * 4);
    glReadBuffer(GL_BACK);
    // Rows must arrive without padding, because the copy below finds row y at `y * pitch`.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, static_cast<GLsizei>(size.Width), static_cast<GLsizei>(size.Height), GL_BGRA,
                 GL_UNSIGNED_BYTE, pixels.data());
    video::IImage* image = driver->createImage(video::ECF_A8R8G8B8, size);
    u8* target = static_cast<u8*>(image->lock());
    const u32 pitch = size.Width * 4;
    for (u32 y = 0; y < size.Height; ++y) {
        // OpenGL delivers the bottom row first and the image starts at the top, so with a height
        // of 768 row 0 lands in row 767. The image's own pitch is used for the target, as it need
        // not equal the packed one.
        u8* row = target + (size.Height - 1 - y) * image->getPitch();
        std::copy(pixels.begin() + y * pitch, pixels.begin() + (y + 1) * pitch, row);
        // Makes each pixel opaque, whatever alpha the drawing left in the back buffer.
        for (u32 x = 0; x < size.Width; ++x) row[x * 4 + 3] = 255;
    }
    image->unlock();
    std::filesystem::create_directories(VANTREL_SCREENSHOT_DIR);
    const std::string path = std::string(VANTREL_SCREENSHOT_DIR) + "/" + fileName;
    const bool ok = driver->writeImageToFile(image, path.c_str());
    image->drop();
    return ok;
}
