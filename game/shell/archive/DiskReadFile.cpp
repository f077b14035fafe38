// Reading, seeking and sizing with the file's own position.
#include "shell/archive/DiskReadFile.h"

#include <algorithm>

using namespace irr;

// Passes engine reads to a disk file, giving the offset with each call. The position lives in this
// object alone, so seek() only checks and stores a number, and read() moves it on. A failed open()
// drops the new object's single reference, which deletes it.
DiskReadFile* DiskReadFile::open(const io::path& diskPath, const io::path& name) {
    DiskReadFile* result = new DiskReadFile(name);
    if (!result->file.open(diskPath.c_str())) {
        result->drop();
        return nullptr;
    }
    return result;
}

s32 DiskReadFile::read(void* buffer, u32 sizeToRead) {
    const long available = getSize() - position;
    if (available <= 0) return 0;
    const size_t wanted = static_cast<size_t>(std::min<long>(available, static_cast<long>(sizeToRead)));
    const size_t got = file.readAt(position, buffer, wanted);
    // Moves by the bytes delivered, not those wanted, so after a short read the next one continues
    // right behind them.
    position += static_cast<long>(got);
    return static_cast<s32>(got);
}

bool DiskReadFile::seek(long finalPos, bool relativeMovement) {
    const long target = relativeMovement ? position + finalPos : finalPos;
    // Checked before the position changes, so a refused seek has no effect.
    if (target < 0 || target > getSize()) return false;
    position = target;
    return true;
}

long DiskReadFile::getSize() const { return static_cast<long>(file.size()); }

long DiskReadFile::getPos() const { return position; }

const io::path& DiskReadFile::getFileName() const { return name; }
