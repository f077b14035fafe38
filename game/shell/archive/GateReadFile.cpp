// Forwarding to the wrapped file until the gate refuses it, then a few zero bytes.
#include "shell/archive/GateReadFile.h"

#include <algorithm>
#include <cstring>

using namespace irr;

GateReadFile* GateReadFile::wrap(io::IReadFile* inner) {
    if (!inner) return nullptr;
    // The name is copied into the wrapper here, so getFileName still answers after refuse has
    // dropped the wrapped file.
    return new GateReadFile(inner, inner->getFileName());
}

GateReadFile* GateReadFile::refused(const io::path& name) { return new GateReadFile(nullptr, name); }

GateReadFile::~GateReadFile() {
    if (inner) inner->drop();
}

// Gives up the reference taken in wrap and clears the pointer, so the destructor does not drop it
// twice. A second call changes nothing but the position, which goes back to the start of the
// zeros.
void GateReadFile::refuse() {
    if (inner) inner->drop();
    inner = nullptr;
    position = 0;
}

s32 GateReadFile::read(void* buffer, u32 sizeToRead) {
    if (inner) return inner->read(buffer, sizeToRead);
    // The caller's whole buffer is zeroed, whatever it asked beyond the end.
    if (buffer && sizeToRead) std::memset(buffer, 0, sizeToRead);
    // Clamped to what is left of the zeros: at position 60, a 16-byte read returns 4 and the next
    // one 0.
    const long got = std::min<long>(static_cast<long>(sizeToRead), kRefusedSize - position);
    position += got;
    return static_cast<s32>(got);
}

bool GateReadFile::seek(long finalPos, bool relativeMovement) {
    if (inner) return inner->seek(finalPos, relativeMovement);
    const long target = relativeMovement ? position + finalPos : finalPos;
    // Position 64, the very end, is allowed. A failed seek leaves the position as it was.
    if (target < 0 || target > kRefusedSize) return false;
    position = target;
    return true;
}

long GateReadFile::getSize() const { return inner ? inner->getSize() : kRefusedSize; }

long GateReadFile::getPos() const { return inner ? inner->getPos() : position; }

const io::path& GateReadFile::getFileName() const { return name; }
