// Fuzz target: the picture and mesh checks must never crash, hang or allocate without bound,
// whatever the bytes.
#include "shell/archive/EntryCheck.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string reason;
    EntryCheck::Kind kind;
    const EntryCheck check(EntryCheck::kMaxPictureSide);
    check.acceptPicture(data, size, kind, reason);
    check.acceptMesh(data, size, reason);
    EntryCheck::acceptTextMesh(reinterpret_cast<const char*>(data), size, reason);
    EntryCheck::acceptBinaryMesh(reinterpret_cast<const char*>(data), size, reason);
    return 0;
}
