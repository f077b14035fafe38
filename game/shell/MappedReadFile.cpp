// Reading, seeking and sizing over the mapped bytes.
#include "shell/MappedReadFile.h"

#include <algorithm>
#include <cstring>

using namespace irr;

// Serves engine reads out of a mapping that the object owns. read() and seek() share one position,
// kept between 0 and the mapped size, so the copy never starts outside the bytes. The caller of
// open() holds the only reference and ends it with drop().
MappedReadFile* MappedReadFile::open(const io::path& diskPath, const io::path& name) {
    MappedReadFile* file = new MappedReadFile(name);
    if (!file->mapping.open(diskPath.c_str())) {
        file->drop();
        return nullptr;
    }
    return file;
}

s32 MappedReadFile::read(void* buffer, u32 sizeToRead) {
    const long available = getSize() - position;
    if (available <= 0) return 0;
    // Cuts the read at the end: at position 90 of 100 bytes, a request for 16 copies 10.
    const long count = std::min<long>(available, static_cast<long>(sizeToRead));
    std::memcpy(buffer, mapping.data() + position, static_cast<size_t>(count));
    position += count;
    return static_cast<s32>(count);
}

bool MappedReadFile::seek(long finalPos, bool relativeMovement) {
    const long target = relativeMovement ? position + finalPos : finalPos;
    // The size itself is a valid target, where read() returns 0; a refused seek leaves the
    // position unchanged.
    if (target < 0 || target > getSize()) return false;
    position = target;
    return true;
}

long MappedReadFile::getSize() const { return static_cast<long>(mapping.size()); }

long MappedReadFile::getPos() const { return position; }

const io::path& MappedReadFile::getFileName() const { return name; }
