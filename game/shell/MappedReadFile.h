// An engine file over a memory-mapped disk file: reads are plain copies, with no system calls.
#pragma once

#include "platform/MappedFile.h"

#include <irrlicht.h>

class MappedReadFile : public irr::io::IReadFile {
public:
    // Null when the file cannot be mapped (missing, empty, not a regular file).
    static MappedReadFile* open(const irr::io::path& diskPath, const irr::io::path& name);

    irr::s32 read(void* buffer, irr::u32 sizeToRead) override;
    bool seek(long finalPos, bool relativeMovement = false) override;
    long getSize() const override;
    long getPos() const override;
    const irr::io::path& getFileName() const override;

private:
    explicit MappedReadFile(const irr::io::path& name) : name(name) {}

    platform::MappedFile mapping;
    irr::io::path name;
    long position = 0;
};
