// Recognises pictures and meshes by their content, as the engine does, and refuses those the
// engine's decoders would not survive: declared sizes and counts the bytes cannot hold, runs and
// indices that point past what they fill, pictures larger than the driver takes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

class EntryCheck {
public:
    // No picture side above this is handed to the engine, whatever the driver claims.
    static constexpr uint32_t kMaxPictureSide = 16384;

    // What a file holds, told from its first bytes the way the engine's loaders tell it.
    enum class Kind { Unknown, Bmp, Png, Jpeg, TextMesh, BinaryMesh, CompressedMesh };

    // Reads up to `count` bytes at `offset` of the file; the number read.
    using ReadAt = std::function<std::size_t(uint64_t offset, void* buffer, std::size_t count)>;

    explicit EntryCheck(uint32_t maxPictureSide = kMaxPictureSide);

    static Kind identify(uint64_t size, const ReadAt& read);

    // Whether a file may go to the engine's picture decoders: a BMP, PNG or JPEG whose header
    // agrees with its bytes. `kind` tells which decoder it is for. When not, `reason` says why.
    bool acceptPicture(uint64_t size, const ReadAt& read, Kind& kind, std::string& reason) const;
    // Whether a file may go to the engine's mesh loader: a text or binary .x mesh whose counts
    // fit in its bytes and whose indices stay inside what they index.
    bool acceptMesh(uint64_t size, const ReadAt& read, std::string& reason) const;

    // The same over bytes in memory.
    bool acceptPicture(const void* data, std::size_t size, Kind& kind, std::string& reason) const;
    bool acceptMesh(const void* data, std::size_t size, std::string& reason) const;

    // A whole .x file in memory ("xof 0303txt 0032" or "xof 0303bin 0032").
    static bool acceptTextMesh(const char* data, std::size_t size, std::string& reason);
    static bool acceptBinaryMesh(const char* data, std::size_t size, std::string& reason);

private:
    bool acceptBmp(uint64_t size, const ReadAt& read, std::string& reason) const;
    bool acceptPng(uint64_t size, const ReadAt& read, std::string& reason) const;
    bool acceptJpeg(uint64_t size, const ReadAt& read, std::string& reason) const;
    bool sideFits(uint64_t width, uint64_t height, std::string& reason) const;

    uint32_t maxSide;
};
