// Chooses the local folder once at start-up: the game folder's local/, or the user's data folder.
#include "LocalFolder.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

namespace {

const char kLocalName[] = "local/";
const char kSettingsName[] = "kvx.conf";
const char kDataFolderName[] = "vantrel/";

std::string chosenFolder = kLocalName;

// A folder this process may create files in. Permission bits without any write bit count as
// read-only even for root, whom access() would let write anywhere on a writable file system.
bool writableFolder(const std::string& path) {
    struct stat info {};
    if (stat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return false;
    if ((info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) return false;
    return access(path.c_str(), W_OK | X_OK) == 0;
}

// Creates every missing folder of `path` (which ends in '/'), private to the user as the data
// folder's rules ask. false when the last one is not a folder afterwards.
bool makeFolders(const std::string& path) {
    for (size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1)) {
        const std::string part = path.substr(0, slash);
        if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
    }
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool writeAll(int fd, const char* data, size_t length) {
    while (length > 0) {
        const ssize_t done = write(fd, data, length);
        if (done < 0 && errno == EINTR) continue;
        if (done <= 0) return false;
        data += done;
        length -= static_cast<size_t>(done);
    }
    return true;
}

// Copies the shipped settings to `target` unless something is there already. The copy is written
// beside the target first and linked into place, so a cut-off copy never looks like settings and
// a settings file that appeared meanwhile (the other program starting at once) is kept.
void seedSettings(const std::string& shipped, const std::string& target) {
    struct stat info {};
    if (lstat(target.c_str(), &info) == 0) return;
    const int in = open(shipped.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (in < 0) return;
    if (fstat(in, &info) != 0 || !S_ISREG(info.st_mode)) {
        close(in);
        return;
    }
    std::string text;
    char buffer[4096];
    for (;;) {
        const ssize_t got = read(in, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        text.append(buffer, static_cast<size_t>(got));
    }
    close(in);

    const std::string temporary = target + ".seeding-" + std::to_string(getpid());
    const int out = open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (out < 0) return;
    const bool written = writeAll(out, text.data(), text.size()) && fsync(out) == 0;
    const bool closed = close(out) == 0;
    if (written && closed) (void)link(temporary.c_str(), target.c_str());
    unlink(temporary.c_str());
}

std::string homeFolder(const char* home) {
    if (home && *home) return home;
    const passwd* entry = getpwuid(getuid());
    return entry && entry->pw_dir ? entry->pw_dir : "";
}

}  // namespace

std::string chooseLocalFolder(const std::string& gameFolder, const char* xdgDataHome, const char* home) {
    const std::string gameLocal = gameFolder.empty() ? kLocalName : gameFolder + "/" + kLocalName;
    if (writableFolder(gameLocal)) return gameLocal;

    // Only an absolute data home counts; a relative one is ignored, as the base directory rules say.
    std::string dataHome;
    if (xdgDataHome && xdgDataHome[0] == '/') {
        dataHome = xdgDataHome;
    } else {
        const std::string user = homeFolder(home);
        if (user.empty()) return gameLocal;
        dataHome = user + "/.local/share";
    }
    if (dataHome.back() != '/') dataHome += '/';
    const std::string folder = dataHome + kDataFolderName + kLocalName;
    if (makeFolders(folder)) seedSettings(gameLocal + kSettingsName, folder + kSettingsName);
    return folder;
}

const std::string& settleLocalFolder() {
    chosenFolder = chooseLocalFolder("", std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
    return chosenFolder;
}

const std::string& localFolder() { return chosenFolder; }
