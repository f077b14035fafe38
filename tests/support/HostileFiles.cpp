// Builders of the damaged pictures and meshes, byte by byte.
#include "support/HostileFiles.h"

#include <cstring>

namespace hostile {

namespace {

// Overwrites two bytes already in the buffer, low byte first, so `at + 1` must lie inside `out`.
// The put helpers fill fixed header fields this way, while the add helpers grow the buffer at its
// end.
void put16(std::vector<uint8_t>& out, size_t at, uint32_t v) {
    out[at] = static_cast<uint8_t>(v);
    out[at + 1] = static_cast<uint8_t>(v >> 8);
}

// The shift picks the byte order: 300 (0x0000012C) is stored as 2C 01 00 00 by default, and as 00
// 00 01 2C with `bigEndian`, which PNG fields need.
void put32(std::vector<uint8_t>& out, size_t at, uint32_t v, bool bigEndian = false) {
    for (int i = 0; i < 4; ++i) out[at + i] = static_cast<uint8_t>(v >> (bigEndian ? 24 - 8 * i : 8 * i));
}

void add16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

void add32(std::vector<uint8_t>& out, uint32_t v) {
    add16(out, v & 0xFFFF);
    add16(out, v >> 16);
}

// A name record is the token 1, a 32-bit length and the characters with no terminator, so a reader
// has only the length to find the end.
void addName(std::vector<uint8_t>& out, const std::string& name) {
    add16(out, 1);
    add32(out, static_cast<uint32_t>(name.size()));
    out.insert(out.end(), name.begin(), name.end());
}

void addInts(std::vector<uint8_t>& out, const std::vector<uint32_t>& values) {
    add16(out, 6);
    add32(out, static_cast<uint32_t>(values.size()));
    for (uint32_t v : values) add32(out, v);
}

// Same layout as addInts under token 7. The bit pattern is copied rather than the value converted:
// 1.0f goes out as 00 00 80 3F.
void addFloats(std::vector<uint8_t>& out, const std::vector<float>& values) {
    add16(out, 7);
    add32(out, static_cast<uint32_t>(values.size()));
    for (float f : values) {
        uint32_t bits = 0;
        std::memcpy(&bits, &f, 4);
        add32(out, bits);
    }
}

std::vector<uint8_t> binaryHeader() {
    const std::string header = "xof 0303bin 0032";
    return std::vector<uint8_t>(header.begin(), header.end());
}

}  // namespace

std::vector<uint8_t> bytes(const std::string& text) { return std::vector<uint8_t>(text.begin(), text.end()); }

std::string textMesh(const std::vector<std::pair<std::string, std::string>>& changes) {
    std::string text =
        "xof 0303txt 0032\n"
        "\n"
        "Frame Body {\n"
        " FrameTransformMatrix {\n"
        "  1.0,0.0,0.0,0.0,0.0,1.0,0.0,0.0,0.0,0.0,1.0,0.0,0.0,0.0,0.0,1.0;;\n"
        " }\n"
        " Mesh body {\n"
        "  @V@;\n"
        "  0.0;0.0;0.0;,\n  1.0;0.0;0.0;,\n  1.0;1.0;0.0;,\n  0.0;1.0;0.0;;\n"
        "  2;\n"
        "  3;0,1,2;,\n  @F@;;\n"
        "  MeshNormals {\n   @N@;\n   0.0;0.0;1.0;;\n   2;\n   3;0,0,0;,\n   @G@;;\n  }\n"
        "  MeshTextureCoords {\n   @T@;\n   0.0;0.0;,\n   1.0;0.0;,\n   1.0;1.0;,\n   0.0;1.0;;\n  }\n"
        "  MeshMaterialList {\n   1;\n   2;\n   @M@;;\n"
        "   Material {\n    1.0;1.0;1.0;1.0;;\n    0.0;\n    0.0;0.0;0.0;;\n    0.0;0.0;0.0;;\n   }\n  }\n"
        "@X@"
        " }\n"
        "}\n";
    std::vector<std::pair<std::string, std::string>> values = {
        {"@V@", "4"}, {"@F@", "3;0,2,3"}, {"@N@", "1"}, {"@G@", "3;0,0,0"}, {"@T@", "4"}, {"@M@", "0,\n   0"}, {"@X@", ""}};
    // A marker not in the table is ignored, and when one is given twice the later change wins.
    // Passing {"@V@", "5"} declares five vertices while the text still lists four.
    for (const auto& change : changes) {
        for (auto& value : values) {
            if (value.first == change.first) value.second = change.second;
        }
    }
    // Replaces one occurrence of each marker in table order, so a replacement text must not
    // contain a marker that comes later in the table.
    for (const auto& value : values) text.replace(text.find(value.first), value.first.size(), value.second);
    return text;
}

std::vector<uint8_t> binaryMesh(uint32_t vertices) {
    std::vector<uint8_t> out = binaryHeader();
    addName(out, "Frame");
    addName(out, "Body");
    add16(out, 0x0a);
    addName(out, "Mesh");
    add16(out, 0x0a);
    addInts(out, {vertices});
    // Nine floats, three vertices, whatever `vertices` claims; only the default of 3 agrees with
    // them.
    addFloats(out, {0, 0, 0, 1, 0, 0, 1, 1, 0});
    // One face with three corners, using vertices 0, 1 and 2.
    addInts(out, {1, 3, 0, 1, 2});
    add16(out, 0x0b);
    add16(out, 0x0b);
    return out;
}

std::vector<uint8_t> binaryMeshWithName(uint32_t length) {
    std::vector<uint8_t> out = binaryHeader();
    addName(out, "Frame");
    // Written by hand because addName would store the true length. Eight bytes follow the length
    // field: the four letters and two closing tokens. So 4 is honest, 5 to 8 swallow tokens, and
    // anything larger runs past the end of the data.
    add16(out, 1);
    add32(out, length);
    out.insert(out.end(), {'B', 'o', 'd', 'y'});
    add16(out, 0x0a);
    add16(out, 0x0b);
    return out;
}

// `pixelBytes` is never checked against the claimed size, which lets a caller promise more pixels
// than it supplies. The pixel bytes are zero, and a negative height keeps its two's complement
// form in the header.
std::vector<uint8_t> bmp(int32_t width, int32_t height, uint16_t bits, size_t pixelBytes) {
    std::vector<uint8_t> out(54 + pixelBytes, 0);
    out[0] = 'B';
    out[1] = 'M';
    put32(out, 2, static_cast<uint32_t>(out.size()));
    put32(out, 10, 54);
    put32(out, 14, 40);
    put32(out, 18, static_cast<uint32_t>(width));
    put32(out, 22, static_cast<uint32_t>(height));
    out[26] = 1;
    out[28] = static_cast<uint8_t>(bits);
    return out;
}

std::vector<uint8_t> rleBmp(int32_t width, int32_t height, uint16_t bits, const std::vector<uint8_t>& runs,
                            uint32_t compression) {
    // Four bytes for each palette entry: 8 bits give 256 entries and 1024 bytes, so the runs start
    // at offset 1078. Above 8 bits there is no palette.
    const size_t palette = bits <= 8 ? (size_t(1) << bits) * 4 : 0;
    std::vector<uint8_t> out = bmp(width, height, bits, palette);
    // bmp() counted the palette as pixel data and set the offset to 54, so it has to be moved
    // behind the palette here.
    put32(out, 10, static_cast<uint32_t>(54 + palette));
    put32(out, 30, compression != 0xFFFFFFFF ? compression : bits == 4 ? 2 : 1);
    put32(out, 34, static_cast<uint32_t>(runs.size()));
    out.insert(out.end(), runs.begin(), runs.end());
    // The file size is written again because the runs were appended after bmp() had filled it in.
    put32(out, 2, static_cast<uint32_t>(out.size()));
    return out;
}

std::vector<uint8_t> png(uint32_t width, uint32_t height) {
    std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
    // 33 bytes are the signature (8), the chunk's length and type (8), its 13 data bytes and a
    // 4-byte checksum, which stays zero.
    out.resize(33, 0);
    put32(out, 16, width, true);
    put32(out, 20, height, true);
    out[24] = 8;
    out[25] = 6;
    return out;
}

// Segment lengths count their own two bytes: 6 covers "JFIF", 11 covers the frame header. Height
// comes before width, both high byte first.
std::vector<uint8_t> jpeg(uint16_t width, uint16_t height) {
    std::vector<uint8_t> out = {0xFF, 0xD8, 0xFF, 0xE0, 0, 6, 'J', 'F', 'I', 'F', 0xFF, 0xC0, 0, 11, 8,
                                static_cast<uint8_t>(height >> 8), static_cast<uint8_t>(height),
                                static_cast<uint8_t>(width >> 8), static_cast<uint8_t>(width), 1, 1, 0x11, 0};
    return out;
}

std::vector<uint8_t> tga(uint16_t width, uint16_t height, bool rle) {
    std::vector<uint8_t> out(18, 0);
    out[2] = rle ? 10 : 2;
    put16(out, 12, width);
    put16(out, 14, height);
    out[16] = 32;
    if (rle) {
        out.insert(out.end(), {0xFF, 1, 2, 3, 4});  // 128 copies of one pixel
    } else {
        out.insert(out.end(), {1, 2, 3, 4});
    }
    // The array keeps the leading zeros that a C string would end at, and `sizeof` includes the
    // final zero, giving the 26 bytes of a TGA footer.
    const char footer[] = "\0\0\0\0\0\0\0\0TRUEVISION-XFILE.";
    out.insert(out.end(), footer, footer + sizeof footer);
    return out;
}

}  // namespace hostile
