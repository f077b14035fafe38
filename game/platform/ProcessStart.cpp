// Process start through posix_spawn in a new process group.
#include "ProcessStart.h"

#include <dirent.h>
#include <signal.h>
#include <spawn.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

extern char** environ;

namespace platform {

bool startDetachedProcess(const char* path, const char* argv0) {
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    if (posix_spawn_file_actions_init(&actions) != 0) return false;
    if (posix_spawnattr_init(&attributes) != 0) {
        posix_spawn_file_actions_destroy(&actions);
        return false;
    }
    // Close every descriptor above standard error so the new program inherits none of ours.
    std::vector<int> open;
    if (DIR* dir = opendir("/proc/self/fd")) {
        const int own = dirfd(dir);
        while (dirent* entry = readdir(dir)) {
            const int fd = std::atoi(entry->d_name);
            if (fd > 2 && fd != own) open.push_back(fd);
        }
        closedir(dir);
    }
    for (int fd : open) posix_spawn_file_actions_addclose(&actions, fd);

    posix_spawnattr_setpgroup(&attributes, 0);
    short flags = POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF;
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attributes, &none);
    // An ignored signal would stay ignored in the new program: a SIGTERM must always end it.
    sigset_t ended;
    sigemptyset(&ended);
    sigaddset(&ended, SIGTERM);
    posix_spawnattr_setsigdefault(&attributes, &ended);
    posix_spawnattr_setflags(&attributes, flags);

    char* argv[] = {const_cast<char*>(argv0), nullptr};
    pid_t pid = 0;
    const int result = posix_spawn(&pid, path, &actions, &attributes, argv, environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    return result == 0;
}

}  // namespace platform
