// pread-based reading; each call is one system call straight into the caller's buffer.
#include "ReadOnlyFile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

ReadOnlyFile::~ReadOnlyFile() {
    if (fd >= 0) ::close(fd);
}

bool ReadOnlyFile::open(const char* path) {
    // Without O_NONBLOCK, opening a named pipe waits for a writer that may never come; a regular
    // file reads the same either way.
    fd = ::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat info {};
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        fd = -1;
        return false;
    }
    length = static_cast<int64_t>(info.st_size);
    return true;
}

std::size_t ReadOnlyFile::readAt(int64_t offset, void* buffer, std::size_t count) const {
    std::size_t done = 0;
    while (done < count) {
        const ssize_t got = pread(fd, static_cast<char*>(buffer) + done, count - done, offset + static_cast<int64_t>(done));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        done += static_cast<std::size_t>(got);
    }
    return done;
}

}  // namespace platform
