// A file handed to the engine's loaders that the loader gate can close for every loader after it.
#pragma once

#include <irrlicht.h>

// The engine asks its loaders one after another and goes on to the next when one returns
// nothing, so a loader that refuses a file cannot keep the engine's own decoders from reading it.
// Every file our file system hands out is one of these: once refused, it is empty for everyone.
class GateReadFile : public irr::io::IReadFile {
public:
    // Wraps `inner` (takes over the caller's reference). Null when `inner` is null.
    static GateReadFile* wrap(irr::io::IReadFile* inner);
    // A file that is refused from the start (something that is not a regular file).
    static GateReadFile* refused(const irr::io::path& name);
    ~GateReadFile() override;

    // From now on the file is a short run of zero bytes, which every decoder of the engine
    // refuses at its first check (an empty file is not enough: some of them read their header
    // without looking at how much the read gave them).
    void refuse();
    bool isRefused() const { return inner == nullptr; }

    irr::s32 read(void* buffer, irr::u32 sizeToRead) override;
    bool seek(long finalPos, bool relativeMovement = false) override;
    long getSize() const override;
    long getPos() const override;
    const irr::io::path& getFileName() const override;

private:
    GateReadFile(irr::io::IReadFile* inner, const irr::io::path& name) : inner(inner), name(name) {}

    static constexpr long kRefusedSize = 64;

    irr::io::IReadFile* inner;  // owned; null once refused
    irr::io::path name;
    long position = 0;  // in the zeros, once refused
};
