// Seek-and-read over an engine file, within the sizes the engine's file interface takes.
#include "shell/archive/GateFileReading.h"

EntryCheck::ReadAt gateReader(irr::io::IReadFile* file) {
    return [file](uint64_t offset, void* buffer, std::size_t count) -> std::size_t {
        if (offset > 0x7FFFFFFFu || count > 0x7FFFFFFFu || !file->seek(static_cast<long>(offset))) return 0;
        const irr::s32 got = file->read(buffer, static_cast<irr::u32>(count));
        return got > 0 ? static_cast<std::size_t>(got) : 0;
    };
}
