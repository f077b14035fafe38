// Damaged and foreign game data for the tests of the loader gate: pictures and meshes whose
// headers claim what their bytes cannot hold.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace hostile {

std::vector<uint8_t> bytes(const std::string& text);

// A small text mesh as the game ships them: one quad of two triangles with normals, texture
// coordinates and one material. `changes` swaps the marked values (@V@ the vertex count, @F@ the
// second face, @N@ the normal count, @G@ the second face's normals, @T@ the texture coordinate
// count, @M@ the faces' materials) or adds objects inside the mesh (@X@, empty by default).
std::string textMesh(const std::vector<std::pair<std::string, std::string>>& changes = {});

// A binary mesh ("xof 0303bin 0032") of one triangle: `vertices` is the declared vertex count.
std::vector<uint8_t> binaryMesh(uint32_t vertices = 3);
// A binary mesh whose frame name claims `length` bytes.
std::vector<uint8_t> binaryMeshWithName(uint32_t length);

// A BMP picture: a 54-byte header claiming width x height at `bits`, then `pixelBytes` bytes.
std::vector<uint8_t> bmp(int32_t width, int32_t height, uint16_t bits, size_t pixelBytes);
// A run-length BMP (compression 1 for 8 bits, 2 for 4 bits, or `compression` as given) with a
// full palette and the given runs.
std::vector<uint8_t> rleBmp(int32_t width, int32_t height, uint16_t bits, const std::vector<uint8_t>& runs,
                            uint32_t compression = 0xFFFFFFFF);

// The start of a PNG picture up to its size fields.
std::vector<uint8_t> png(uint32_t width, uint32_t height);
// The start of a JPEG picture: an application segment, then the frame header with its size.
std::vector<uint8_t> jpeg(uint16_t width, uint16_t height);
// A TGA picture with the footer the engine recognises it by: `rle` makes it one run-length
// packet claiming 128 pixels.
std::vector<uint8_t> tga(uint16_t width, uint16_t height, bool rle);

}  // namespace hostile
