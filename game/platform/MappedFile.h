// A read-only memory mapping of a whole file.
#pragma once

#include <cstddef>

namespace platform {

class MappedFile {
public:
    MappedFile() = default;
    ~MappedFile();
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;

    // Maps the file at `path`. False when it cannot be opened or mapped, or is empty.
    bool open(const char* path);
    const unsigned char* data() const { return bytes; }
    std::size_t size() const { return length; }

private:
    const unsigned char* bytes = nullptr;
    std::size_t length = 0;
};

}  // namespace platform
