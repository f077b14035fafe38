// Fuzz target: the mesh and picture checks must never crash, hang or allocate without bound,
// whatever the bytes. The first byte picks the kind of entry, the rest is its contents.
#include "shell/archive/EntryCheck.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    static const char* const kNames[] = {"mesh.x", "picture.bmp", "picture.png", "picture.jpg"};
    const std::string name = kNames[data[0] % 4];
    std::string reason;
    EntryCheck(EntryCheck::kMaxPictureSide).accept(name, data + 1, size - 1, reason);
    EntryCheck::acceptTextMesh(reinterpret_cast<const char*>(data + 1), size - 1, reason);
    return 0;
}
