// Writes the seed corpus of the loader gate fuzz target into the folder given as the argument:
// pictures written by the engine's own encoders (PNG, JPEG, BMP), a run-length BMP, and text and
// binary meshes as the game loads them.
#include "support/HostileFiles.h"

#include <irrlicht.h>

#include <cstdio>
#include <string>
#include <vector>

using namespace irr;

namespace {

bool write(const std::string& path, const std::vector<uint8_t>& data) {
    FILE* out = std::fopen(path.c_str(), "wb");
    if (!out) return false;
    const bool ok = std::fwrite(data.data(), 1, data.size(), out) == data.size();
    return std::fclose(out) == 0 && ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    const std::string dir = argv[1];
    SIrrlichtCreationParameters params;
    params.DriverType = video::EDT_NULL;
    params.LoggingLevel = ELL_NONE;
    IrrlichtDevice* device = createDeviceEx(params);
    if (!device) return 1;
    video::IVideoDriver* driver = device->getVideoDriver();
    video::IImage* image = driver->createImage(video::ECF_A8R8G8B8, core::dimension2du(16, 8));
    for (u32 y = 0; y < 8; ++y) {
        for (u32 x = 0; x < 16; ++x) image->setPixel(x, y, video::SColor(255, x * 16, y * 32, 128));
    }
    bool ok = true;
    for (const char* name : {"picture.png", "picture.jpg", "picture.bmp"}) {
        ok = driver->writeImageToFile(image, (dir + "/" + name).c_str()) && ok;
    }
    image->drop();
    device->drop();
    ok = write(dir + "/runs8.bmp", hostile::rleBmp(4, 2, 8, {4, 1, 0, 0, 4, 2, 0, 1})) && ok;
    ok = write(dir + "/runs4.bmp", hostile::rleBmp(4, 2, 4, {4, 0x12, 0, 0, 4, 0x34, 0, 1})) && ok;
    ok = write(dir + "/text.x", hostile::bytes(hostile::textMesh())) && ok;
    ok = write(dir + "/binary.x", hostile::binaryMesh()) && ok;
    return ok ? 0 : 1;
}
