// A disk file opened for reading at explicit offsets (no shared file position, no stdio buffer).
#pragma once

#include <cstddef>
#include <cstdint>

namespace platform {

class ReadOnlyFile {
public:
    ReadOnlyFile() = default;
    ~ReadOnlyFile();
    ReadOnlyFile(const ReadOnlyFile&) = delete;
    ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;

    // Opens a regular file without ever waiting (a named pipe with no writer is refused at once).
    // False when it cannot be opened or is not a regular file.
    bool open(const char* path);
    int64_t size() const { return length; }
    // Reads up to `count` bytes at `offset`; the number read (0 at the end or on an error).
    std::size_t readAt(int64_t offset, void* buffer, std::size_t count) const;

private:
    int fd = -1;
    int64_t length = 0;
};

}  // namespace platform
