// Checking a picture's header against its bytes, then decoding it with the engine's loader.
#include "shell/archive/PictureGate.h"

#include "shell/archive/GateFileReading.h"
#include "shell/archive/GateReadFile.h"

#include <algorithm>

using namespace irr;

namespace {

// Vets each picture before an engine decoder runs. loadImage has EntryCheck judge the bytes and
// name the kind, engineLoader finds a decoder for that kind, and any failure ends in a null image
// and a refused GateReadFile. The side limit comes from the driver's smaller texture dimension, or
// kMaxPictureSide when that is 0.
uint32_t driverSide(video::IVideoDriver* driver) {
    const core::dimension2du limit = driver->getMaxTextureSize();
    const uint32_t side = std::min(limit.Width, limit.Height);
    return side > 0 ? side : EntryCheck::kMaxPictureSide;
}

}  // namespace

PictureGate::PictureGate(video::IVideoDriver* driver, ILogger* logger)
    : driver(driver), logger(logger), check(driverSide(driver)) {}

void PictureGate::install(IrrlichtDevice* device) {
    video::IVideoDriver* driver = device->getVideoDriver();
    if (!driver) return;
    PictureGate* gate = new PictureGate(driver, device->getLogger());
    driver->addExternalImageLoader(gate);
    // The driver took its own reference when the gate was added, so dropping this one leaves the
    // driver as sole owner.
    gate->drop();
}

// Every name: the engine tries loaders by name first, and a name says nothing of the content.
bool PictureGate::isALoadableFileExtension(const io::path&) const { return true; }

bool PictureGate::isALoadableFileFormat(io::IReadFile*) const { return true; }

video::IImage* PictureGate::loadImage(io::IReadFile* file) const {
    if (!file) return nullptr;
    GateReadFile* gated = dynamic_cast<GateReadFile*>(file);
    // A file refused earlier stops here, so its failure isn't logged twice.
    if (gated && gated->isRefused()) return nullptr;
    std::string reason;
    EntryCheck::Kind kind = EntryCheck::Kind::Unknown;
    // A negative size is raised to 0 first; cast directly, -1 would become a huge unsigned length.
    bool fine = check.acceptPicture(static_cast<uint64_t>(std::max<long>(file->getSize(), 0)), gateReader(file), kind,
                                    reason);
    video::IImageLoader* decoder = fine ? engineLoader(kind, file) : nullptr;
    if (fine && !decoder) {
        fine = false;
        reason = "has no decoder in the engine";
    }
    video::IImage* image = nullptr;
    if (fine) {
        // The check and the format probe may have moved the read position.
        file->seek(0);
        image = decoder->loadImage(file);
    } else if (logger) {
        logger->log(("Damaged game data, not loaded: " + std::string(file->getFileName().c_str()) + " " + reason).c_str(),
                    ELL_ERROR);
    }
    // Whatever this gate does not decode, no loader after it may read.
    if (!image && gated) gated->refuse();
    file->seek(0);
    return image;
}

video::IImageLoader* PictureGate::engineLoader(EntryCheck::Kind kind, io::IReadFile* file) const {
    const char* probe = kind == EntryCheck::Kind::Bmp ? "picture.bmp" : kind == EntryCheck::Kind::Png ? "picture.png"
                                                                                                     : "picture.jpg";
    // Counts down from the newest loader: with three, n is 2, 1, 0 inside the body. Gates are
    // skipped because they accept every name and would call loadImage again without end.
    for (u32 n = driver->getImageLoaderCount(); n-- > 0;) {
        video::IImageLoader* loader = driver->getImageLoader(n);
        if (!loader || dynamic_cast<const PictureGate*>(loader) || !loader->isALoadableFileExtension(probe)) continue;
        file->seek(0);
        if (loader->isALoadableFileFormat(file)) return loader;
    }
    return nullptr;
}
