// Content checks: a walk of .x meshes (text and binary) over what the engine's loader reads, and
// the header fields, palettes and runs of the pictures the game uses.
#include "shell/archive/EntryCheck.h"

#include "shell/archive/MeshWalk.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

uint32_t le16(const unsigned char* p) { return static_cast<uint32_t>(p[0] | (p[1] << 8)); }
uint32_t le32(const unsigned char* p) { return le16(p) | (le16(p + 2) << 16); }
uint32_t be16(const unsigned char* p) { return static_cast<uint32_t>((p[0] << 8) | p[1]); }
uint32_t be32(const unsigned char* p) { return (be16(p) << 16) | be16(p + 2); }



// The mesh header: "xof ", version, format ("txt ", "bin ", compressed), float size.
EntryCheck::Kind meshKind(const unsigned char* h, std::size_t n) {
    if (n < 16 || std::memcmp(h, "xof ", 4) != 0) return EntryCheck::Kind::Unknown;
    if (std::memcmp(h + 8, "txt ", 4) == 0) return EntryCheck::Kind::TextMesh;
    if (std::memcmp(h + 8, "bin ", 4) == 0) return EntryCheck::Kind::BinaryMesh;
    return EntryCheck::Kind::CompressedMesh;
}

// Replays the engine's run-length decoder of 8-bit and 4-bit BMPs over `data`, with every write
// and read checked. The decoder trusts the runs: it stops only at the end-of-picture code or once
// its output is full, and a run or a skip may carry it past both its input and its output.
bool rlePlays(std::vector<unsigned char> data, bool fourBit, uint64_t lineBytes, uint64_t height,
              std::string& reason) {
    const uint64_t out = lineBytes * height;
    uint64_t d = 0;
    uint64_t line = 0;
    int shift = 4;
    std::size_t p = 0;
    const std::size_t n = data.size();
    auto readPast = [&](std::size_t at) {
        if (at < n) return false;
        reason = "has runs that read past its " + std::to_string(n) + " bytes of data";
        return true;
    };
    auto writePast = [&](uint64_t at) {
        if (at < out) return false;
        reason = "has runs that write past its " + std::to_string(out) + " bytes of pixels";
        return true;
    };
    while (d < out) {
        if (readPast(p + 1)) return false;
        if (data[p] == 0) {
            ++p;
            switch (data[p]) {
                case 0:
                    ++p;
                    ++line;
                    d = line * lineBytes;
                    shift = 4;
                    break;
                case 1:
                    return true;
                case 2:
                    if (readPast(p + 2)) return false;
                    if (fourBit) {
                        const uint64_t x = data[p + 1];
                        d += x / 2 + data[p + 2] * lineBytes;
                        shift = x % 2 == 0 ? 4 : 0;
                    } else {
                        d += data[p + 1] + data[p + 2] * lineBytes;
                    }
                    p += 3;
                    break;
                default: {
                    const unsigned count = data[p];
                    ++p;
                    const unsigned pad = (2 - count % 2) % 2;
                    if (!fourBit) {
                        if (count && (readPast(p + count - 1) || writePast(d + count - 1))) return false;
                        d += count;
                        p += count + pad;
                        break;
                    }
                    // The engine's 4-bit copy adds to its source byte instead of moving on.
                    int readShift = 4;
                    for (unsigned i = 0; i < count; ++i) {
                        if (readPast(p) || writePast(d)) return false;
                        readShift -= 4;
                        if (readShift < 0) {
                            ++data[p];
                            readShift = 4;
                        }
                        shift -= 4;
                        if (shift < 0) {
                            shift = 4;
                            ++d;
                        }
                    }
                    p += pad;
                }
            }
        } else {
            const unsigned count = data[p];
            p += 2;
            if (!fourBit) {
                if (writePast(d + count - 1)) return false;
                d += count;
            } else {
                for (unsigned i = 0; i < count; ++i) {
                    if (writePast(d)) return false;
                    shift -= 4;
                    if (shift < 0) {
                        shift = 4;
                        ++d;
                    }
                }
            }
        }
    }
    return true;
}

}  // namespace

EntryCheck::EntryCheck(uint32_t maxPictureSide) : maxSide(std::min(maxPictureSide, kMaxPictureSide)) {}

EntryCheck::Kind EntryCheck::identify(uint64_t size, const ReadAt& read) {
    unsigned char h[16] = {};
    const std::size_t n = read(0, h, static_cast<std::size_t>(std::min<uint64_t>(size, sizeof h)));
    static const unsigned char kPng[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (n >= 2 && h[0] == 'B' && h[1] == 'M') return Kind::Bmp;
    if (n >= 8 && std::memcmp(h, kPng, 8) == 0) return Kind::Png;
    if (n >= 3 && h[0] == 0xFF && h[1] == 0xD8 && h[2] == 0xFF) return Kind::Jpeg;
    return meshKind(h, n);
}

bool EntryCheck::acceptPicture(const void* data, std::size_t size, Kind& kind, std::string& reason) const {
    const ReadAt read = [data, size](uint64_t offset, void* buffer, std::size_t count) -> std::size_t {
        if (offset >= size) return 0;
        const std::size_t n = std::min<std::size_t>(count, size - static_cast<std::size_t>(offset));
        std::memcpy(buffer, static_cast<const char*>(data) + offset, n);
        return n;
    };
    return acceptPicture(size, read, kind, reason);
}

bool EntryCheck::acceptMesh(const void* data, std::size_t size, std::string& reason) const {
    const ReadAt read = [data, size](uint64_t offset, void* buffer, std::size_t count) -> std::size_t {
        if (offset >= size) return 0;
        const std::size_t n = std::min<std::size_t>(count, size - static_cast<std::size_t>(offset));
        std::memcpy(buffer, static_cast<const char*>(data) + offset, n);
        return n;
    };
    return acceptMesh(size, read, reason);
}

bool EntryCheck::acceptPicture(uint64_t size, const ReadAt& read, Kind& kind, std::string& reason) const {
    kind = identify(size, read);
    switch (kind) {
        case Kind::Bmp: return acceptBmp(size, read, reason);
        case Kind::Png: return acceptPng(size, read, reason);
        case Kind::Jpeg: return acceptJpeg(size, read, reason);
        default:
            // The engine would try its other decoders (TGA, PCX, PSD and more) on it; the game
            // ships none of those.
            reason = "is not a BMP, PNG or JPEG picture";
            return false;
    }
}

bool EntryCheck::acceptMesh(uint64_t size, const ReadAt& read, std::string& reason) const {
    const Kind kind = identify(size, read);
    if (kind == Kind::CompressedMesh) {
        reason = "is a compressed mesh";
        return false;
    }
    if (kind != Kind::TextMesh && kind != Kind::BinaryMesh) {
        reason = "is not a text or binary .x mesh";
        return false;
    }
    std::vector<char> text;
    if (size > 0x7FFFFFFFu) {
        reason = "is too large to check";
        return false;
    }
    text.resize(static_cast<std::size_t>(size));
    if (read(0, text.data(), text.size()) != text.size()) {
        reason = "cannot be read whole";
        return false;
    }
    return kind == Kind::TextMesh ? acceptTextMesh(text.data(), text.size(), reason)
                                  : acceptBinaryMesh(text.data(), text.size(), reason);
}

bool EntryCheck::acceptTextMesh(const char* data, std::size_t size, std::string& reason) {
    if (size < 16) return true;
    // The header line ends the way the engine reads it: up to the end of the first line.
    const char* start = data + 16;
    const char* end = data + size;
    while (start < end && *start != '\n' && *start != '\r') ++start;
    if (start < end) ++start;
    return MeshWalk(start, end, false, 4).walk(reason);
}

bool EntryCheck::acceptBinaryMesh(const char* data, std::size_t size, std::string& reason) {
    if (size < 16) return true;
    unsigned floatSize = 0;
    if (std::memcmp(data + 12, "0032", 4) == 0) floatSize = 4;
    if (std::memcmp(data + 12, "0064", 4) == 0) floatSize = 8;
    if (floatSize == 0) return true;  // the engine refuses other float sizes
    return MeshWalk(data + 16, data + size, true, floatSize).walk(reason);
}

bool EntryCheck::sideFits(uint64_t width, uint64_t height, std::string& reason) const {
    if (width <= maxSide && height <= maxSide) return true;
    reason = "is " + std::to_string(width) + " x " + std::to_string(height) + " pixels, more than the " +
             std::to_string(maxSide) + " a side the driver takes";
    return false;
}

bool EntryCheck::acceptBmp(uint64_t size, const ReadAt& read, std::string& reason) const {
    unsigned char h[54] = {};
    if (size < sizeof h || read(0, h, sizeof h) != sizeof h) {
        reason = "is shorter than a picture header";
        return false;
    }
    const int32_t width = static_cast<int32_t>(le32(h + 18));
    const int32_t height = static_cast<int32_t>(le32(h + 22));
    const uint32_t bits = le16(h + 28);
    const uint32_t compression = le32(h + 30);
    const uint64_t declaredData = le32(h + 34);
    const uint64_t dataOffset = le32(h + 10);
    if (width <= 0 || height <= 0) {
        // The engine takes both as unsigned sizes (no top-down pictures).
        reason = "declares a size of " + std::to_string(width) + " x " + std::to_string(height) + " pixels";
        return false;
    }
    if (!sideFits(static_cast<uint64_t>(width), static_cast<uint64_t>(height), reason)) return false;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) {
        reason = "has " + std::to_string(bits) + " bits a pixel";
        return false;
    }
    if (compression > 2 || (compression == 1 && bits != 8) || (compression == 2 && bits != 4)) {
        reason = "has compression " + std::to_string(compression) + " for " + std::to_string(bits) + " bits a pixel";
        return false;
    }
    if (dataOffset < sizeof h || dataOffset > size) {
        reason = "has its pixels at " + std::to_string(dataOffset) + ", outside its " + std::to_string(size) + " bytes";
        return false;
    }
    // The decoder reads the palette from between the header and the pixels and looks up every
    // pixel value in it.
    const uint64_t paletteEntries = (dataOffset - sizeof h) / 4;
    if (bits <= 8 && paletteEntries < (1u << bits)) {
        reason = "has " + std::to_string(paletteEntries) + " palette entries for " + std::to_string(bits) +
                 " bits a pixel";
        return false;
    }
    const uint64_t available = size - dataOffset;
    if (declaredData > available) {
        reason = "declares " + std::to_string(declaredData) + " bytes of pixels, more than its " +
                 std::to_string(available) + " bytes after the header";
        return false;
    }
    // What the decoder holds: the declared size rounded up to whole words, or all that follows.
    const uint64_t data = declaredData ? (declaredData + 3) / 4 * 4 : available;
    const uint64_t rowBytes = (static_cast<uint64_t>(width) * bits + 7) / 8;
    const uint64_t stride = (rowBytes + 3) / 4 * 4;
    if (compression == 0) {
        if (stride * static_cast<uint64_t>(height) > data) {
            reason = "needs " + std::to_string(stride * static_cast<uint64_t>(height)) + " bytes of pixels but holds " +
                     std::to_string(data);
            return false;
        }
        return true;
    }
    // Runs cover at most 255 pixels in two bytes; a picture far larger than its runs can fill is
    // not one, however the runs skip.
    const uint64_t pixels = static_cast<uint64_t>(width) * static_cast<uint64_t>(height);
    if (pixels > data * 128 + 65536) {
        reason = "declares " + std::to_string(pixels) + " pixels in " + std::to_string(data) + " bytes of runs";
        return false;
    }
    std::vector<unsigned char> runs(static_cast<std::size_t>(data), 0);
    read(dataOffset, runs.data(), runs.size());
    // The decoder's rows keep the padding of the uncompressed layout.
    return rlePlays(std::move(runs), compression == 2, stride, static_cast<uint64_t>(height), reason);
}

bool EntryCheck::acceptPng(uint64_t size, const ReadAt& read, std::string& reason) const {
    unsigned char h[26] = {};
    if (size < sizeof h || read(0, h, sizeof h) != sizeof h || std::memcmp(h + 12, "IHDR", 4) != 0) {
        reason = "has no picture header";
        return false;
    }
    const uint64_t width = be32(h + 16);
    const uint64_t height = be32(h + 20);
    if (!sideFits(width, height, reason)) return false;
    // Deflate packs at most about 1032 bytes into one; the rows must fit in what the file holds.
    static const unsigned kChannels[7] = {1, 0, 3, 1, 2, 0, 4};
    const unsigned depth = h[24];
    const unsigned channels = h[25] < 7 ? kChannels[h[25]] : 0;
    const uint64_t rows = height * (1 + (width * depth * std::max(channels, 1u) + 7) / 8);
    if (rows > size * 1032) {
        reason = "declares " + std::to_string(rows) + " bytes of rows, more than its " + std::to_string(size) +
                 " bytes can hold";
        return false;
    }
    return true;
}

bool EntryCheck::acceptJpeg(uint64_t size, const ReadAt& read, std::string& reason) const {
    // The engine feeds the decoder from memory without bounds: a segment it skips may carry it
    // past the end, and at the end it hands over no bytes yet says it did. So every segment must
    // lie inside the file, every table fill its segment exactly, and the end marker be there.
    if (size > 0x7FFFFFFFu) {
        reason = "is too large to check";
        return false;
    }
    std::vector<unsigned char> d(static_cast<std::size_t>(size));
    if (read(0, d.data(), d.size()) != d.size()) {
        reason = "cannot be read whole";
        return false;
    }
    const std::size_t n = d.size();
    std::size_t pos = 2;
    bool frame = false;
    auto refuse = [&reason](const std::string& text) {
        reason = text;
        return false;
    };
    for (;;) {
        if (pos >= n) return refuse("ends before its end marker");
        if (d[pos] != 0xFF) return refuse("has stray bytes at " + std::to_string(pos));
        while (pos < n && d[pos] == 0xFF) ++pos;
        if (pos >= n) return refuse("ends before its end marker");
        const unsigned char type = d[pos++];
        if (type == 0xD9) return frame ? true : refuse("has no frame header");
        if (type == 0x01 || (type >= 0xD0 && type <= 0xD8)) continue;
        if (pos + 2 > n) return refuse("ends inside a segment header");
        const std::size_t length = be16(&d[pos]);
        if (length < 2 || pos + length > n) {
            return refuse("has a segment of " + std::to_string(length) + " bytes at " + std::to_string(pos) +
                          ", past its end");
        }
        const unsigned char* body = &d[pos + 2];
        const std::size_t bodyLength = length - 2;
        const bool startOfFrame = type >= 0xC0 && type <= 0xCF && type != 0xC4 && type != 0xC8 && type != 0xCC;
        if (startOfFrame) {
            if (bodyLength < 6 || bodyLength != 6 + 3u * body[5]) return refuse("has a damaged frame header");
            const uint64_t height = be16(body + 1);
            const uint64_t width = be16(body + 3);
            if (!sideFits(width, height, reason)) return false;
            // Every 8 x 8 block costs at least a couple of bits.
            if (width * height > size * 2048 + (1u << 20)) {
                return refuse("declares " + std::to_string(width) + " x " + std::to_string(height) + " pixels in " +
                              std::to_string(size) + " bytes");
            }
            frame = true;
        } else if (type == 0xDB) {
            // Quantisation tables of 64 bytes or 64 words each.
            for (std::size_t at = 0; at < bodyLength;) {
                const std::size_t table = 1 + ((body[at] >> 4) ? 128 : 64);
                if (at + table > bodyLength) return refuse("has a quantisation table past its segment");
                at += table;
            }
        } else if (type == 0xC4) {
            // Huffman tables: 16 counts, then as many values.
            for (std::size_t at = 0; at < bodyLength;) {
                if (at + 17 > bodyLength) return refuse("has a Huffman table past its segment");
                std::size_t values = 0;
                for (int i = 1; i <= 16; ++i) values += body[at + i];
                if (at + 17 + values > bodyLength) return refuse("has a Huffman table past its segment");
                at += 17 + values;
            }
        }
        pos += length;
        if (type != 0xDA) continue;
        if (!frame) return refuse("has picture data before its frame header");
        // The coded data runs to the next marker; 0xFF 0x00 is a data byte, restarts are in it.
        for (;;) {
            if (pos >= n) return refuse("ends inside its picture data");
            if (d[pos] != 0xFF) {
                ++pos;
                continue;
            }
            if (pos + 1 >= n) return refuse("ends inside its picture data");
            const unsigned char next = d[pos + 1];
            if (next == 0x00 || (next >= 0xD0 && next <= 0xD7)) {
                pos += 2;
            } else if (next == 0xFF) {
                ++pos;
            } else {
                break;
            }
        }
    }
}
