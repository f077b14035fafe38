// mmap of a whole file, kept until the object goes.
#include "MappedFile.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

// An object whose open never succeeded still has null bytes and unmaps nothing.
MappedFile::~MappedFile() {
    if (bytes) munmap(const_cast<unsigned char*>(bytes), length);
}

bool MappedFile::open(const char* path) {
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat info {};
    // The size test matters because mmap refuses a length of zero.
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size <= 0) {
        ::close(fd);
        return false;
    }
    // The mapping outlives the descriptor, which can therefore be closed at once. MAP_POPULATE
    // reads the pages in up front.
    void* map = mmap(nullptr, static_cast<size_t>(info.st_size), PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, 0);
    ::close(fd);
    if (map == MAP_FAILED) return false;
    bytes = static_cast<const unsigned char*>(map);
    length = static_cast<size_t>(info.st_size);
    return true;
}

}  // namespace platform
