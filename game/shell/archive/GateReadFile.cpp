// Forwarding to the wrapped file until the gate refuses it, then an empty file.
#include "shell/archive/GateReadFile.h"

#include <cstring>

using namespace irr;

GateReadFile* GateReadFile::wrap(io::IReadFile* inner) {
    if (!inner) return nullptr;
    return new GateReadFile(inner, inner->getFileName());
}

GateReadFile* GateReadFile::refused(const io::path& name) { return new GateReadFile(nullptr, name); }

GateReadFile::~GateReadFile() {
    if (inner) inner->drop();
}

void GateReadFile::refuse() {
    if (inner) inner->drop();
    inner = nullptr;
}

s32 GateReadFile::read(void* buffer, u32 sizeToRead) {
    if (inner) return inner->read(buffer, sizeToRead);
    if (buffer && sizeToRead) std::memset(buffer, 0, sizeToRead);
    return 0;
}

bool GateReadFile::seek(long finalPos, bool relativeMovement) {
    if (inner) return inner->seek(finalPos, relativeMovement);
    return finalPos == 0;
}

long GateReadFile::getSize() const { return inner ? inner->getSize() : 0; }

long GateReadFile::getPos() const { return inner ? inner->getPos() : 0; }

const io::path& GateReadFile::getFileName() const { return name; }
