// Refuses game data the engine's loaders would crash on, before they see it: text meshes whose
// declared counts or indices cannot be right, and pictures whose size the driver cannot take.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

class EntryCheck {
public:
    // No picture side above this is handed to the engine, whatever the driver claims.
    static constexpr uint32_t kMaxPictureSide = 16384;

    // Reads up to `count` bytes at `offset` of the entry; the number read.
    using ReadAt = std::function<std::size_t(uint64_t offset, void* buffer, std::size_t count)>;

    explicit EntryCheck(uint32_t maxPictureSide = kMaxPictureSide);

    // Whether an entry of this name is checked at all (.x meshes and .bmp, .png, .jpg pictures).
    static bool checks(const std::string& name);

    // Whether the entry may go to the engine. When not, `reason` says what is wrong with it.
    // Anything the engine refuses safely on its own (a wrong signature, a binary mesh) passes.
    bool accept(const std::string& name, uint64_t size, const ReadAt& read, std::string& reason) const;
    // The same over bytes in memory.
    bool accept(const std::string& name, const void* data, std::size_t size, std::string& reason) const;

    // A text mesh ("xof 0303txt 0032"): every declared count must fit in the bytes that follow it,
    // and no index may point past what it indexes.
    static bool acceptTextMesh(const char* data, std::size_t size, std::string& reason);

private:
    bool acceptBmp(uint64_t size, const ReadAt& read, std::string& reason) const;
    bool acceptPng(uint64_t size, const ReadAt& read, std::string& reason) const;
    bool acceptJpeg(uint64_t size, const ReadAt& read, std::string& reason) const;
    bool sideFits(uint64_t width, uint64_t height, std::string& reason) const;

    uint32_t maxSide;
};
