// An engine file over a disk file read at explicit offsets: seeking costs nothing and every read
// is one system call into the caller's buffer (the engine's own files refill a stdio buffer after
// every seek, which the archive reader's many small seeks would keep throwing away).
#pragma once

#include "platform/ReadOnlyFile.h"

#include <irrlicht.h>

class DiskReadFile : public irr::io::IReadFile {
public:
    // Null when the file cannot be opened or is not a regular file.
    static DiskReadFile* open(const irr::io::path& diskPath, const irr::io::path& name);

    irr::s32 read(void* buffer, irr::u32 sizeToRead) override;
    bool seek(long finalPos, bool relativeMovement = false) override;
    long getSize() const override;
    long getPos() const override;
    const irr::io::path& getFileName() const override;

private:
    explicit DiskReadFile(const irr::io::path& name) : name(name) {}

    platform::ReadOnlyFile file;
    irr::io::path name;
    long position = 0;
};
