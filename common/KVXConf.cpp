// Reads and writes the settings file: one "[game info]" block of "key=value" lines.
#include "KVXConf.h"

#include "LocalFolder.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

KVXConf kvxConf;

namespace {

const char kOpenMarker[] = "[game info]";
const char kCloseMarker[] = "[game info end]";

enum class Kind { Bool, Int, Float };

struct KeyField {
    const char* key;
    Kind kind;
    bool KVXConf::*boolField;
    int32_t KVXConf::*intField;
    float KVXConf::*floatField;
};

#define BOOL_KEY(name) { #name, Kind::Bool, &KVXConf::name, nullptr, nullptr }
#define INT_KEY(name) { #name, Kind::Int, nullptr, &KVXConf::name, nullptr }

// Keys in the order they are read.
const KeyField kKeys[] = {
    BOOL_KEY(fullScreen), BOOL_KEY(antiAlias), BOOL_KEY(stencilbuffer), BOOL_KEY(highPrecisionFPU),
    INT_KEY(rlvNum),
    { "cameraFar", Kind::Float, nullptr, nullptr, &KVXConf::cameraFar },
    INT_KEY(bgmVol), INT_KEY(seVol),
    INT_KEY(upKb), INT_KEY(downKb), INT_KEY(leftKb), INT_KEY(rightKb),
    INT_KEY(fwKb), INT_KEY(brkKb), INT_KEY(modeSelKb), INT_KEY(retireKb),
    INT_KEY(upPad), INT_KEY(downPad), INT_KEY(leftPad), INT_KEY(rightPad),
    INT_KEY(fwPad), INT_KEY(brkPad), INT_KEY(modeSelPad), INT_KEY(retirePad),
    INT_KEY(windowScale), BOOL_KEY(antiAliasOnSoftware),
};

#undef BOOL_KEY
#undef INT_KEY

// Decimal number as the C library reads it: blanks, sign, digits; no digits give 0.
// Values beyond the 32-bit range saturate instead of overflowing.
int32_t readInteger(const std::string& text) {
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    long long value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        if (value > (long long)INT_MAX + 1) value = (long long)INT_MAX + 1;
    }
    if (negative) value = -value;
    if (value > INT_MAX) value = INT_MAX;
    if (value < INT_MIN) value = INT_MIN;
    return static_cast<int32_t>(value);
}

bool readBoolean(const std::string& text) {
    return text.find("TRUE") != std::string::npos || text.find("true") != std::string::npos ||
           text.find("yes") != std::string::npos;
}

// The value text of a line for the given key, or false when the line does not set the key.
bool matchKey(const std::string& line, const char* key, std::string& value) {
    if (line.empty() || line[0] == '#') return false;
    size_t i = 0;
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    const size_t keyLength = std::strlen(key);
    if (line.compare(i, keyLength, key) != 0) return false;
    const size_t after = i + keyLength;
    if (after >= line.size()) return false;
    const char c = line[after];
    if (c != ' ' && c != '\t' && c != '=') return false;
    const size_t equals = line.find('=', i);
    if (equals == std::string::npos) return false;
    value = line.substr(equals + 1);
    return true;
}

std::vector<std::string> splitLines(const std::string& block) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start <= block.size()) {
        size_t end = block.find('\n', start);
        const bool last = end == std::string::npos;
        if (last) end = block.size();
        size_t stop = end;
        if (!last && stop > start && block[stop - 1] == '\r') --stop;
        lines.push_back(block.substr(start, stop - start));
        if (last) break;
        start = end + 1;
    }
    return lines;
}


// The layout of a new settings file; the values are filled in like those of an old file.
const char kNewFileLayout[] =
    "[game info]\r\n"
    "fullScreen=\r\nantiAlias=\r\nstencilbuffer=\r\nhighPrecisionFPU=\r\nrlvNum=\r\n"
    "\r\n"
    "cameraFar=\r\n"
    "\r\n"
    "bgmVol=\r\nseVol=\r\n"
    "\r\n"
    "upKb=\r\ndownKb=\r\nleftKb=\r\nrightKb=\r\nfwKb=\r\nbrkKb=\r\nmodeSelKb=\r\nretireKb=\r\n"
    "\r\n"
    "upPad=\r\ndownPad=\r\nleftPad=\r\nrightPad=\r\nfwPad=\r\nbrkPad=\r\nmodeSelPad=\r\nretirePad=\r\n"
    "\r\n"
    "windowScale=\r\nantiAliasOnSoftware=\r\n"
    "\r\n"
    "[game info end]";

// The text a key is saved with. Two values are fixed whatever the record holds: the game asks
// for no stencil buffer and for the precise floating point mode.
std::string valueText(const KVXConf& conf, const KeyField& field) {
    const std::string name = field.key;
    if (name == "stencilbuffer") return "false";
    if (name == "highPrecisionFPU") return "true";
    if (name == "windowScale") return std::to_string(knownWindowScale(conf.windowScale));
    switch (field.kind) {
        case Kind::Bool: return conf.*field.boolField ? "true" : "false";
        case Kind::Int: return std::to_string(conf.*field.intField);
        case Kind::Float: break;
    }
    // Whole world units, cut towards zero; a value no integer holds is written at the end of the range.
    const double value = std::trunc(static_cast<double>(conf.*field.floatField));
    if (!(value > INT_MIN)) return std::to_string(value != value ? 0 : INT_MIN);
    if (value > INT_MAX) return std::to_string(INT_MAX);
    return std::to_string(static_cast<int32_t>(value));
}

// The key a line of the block sets, or nullptr for a comment, an unknown key or another line.
const KeyField* keyOfLine(const std::string& line) {
    for (const KeyField& field : kKeys) {
        std::string value;
        if (matchKey(line, field.key, value)) return &field;
    }
    return nullptr;
}

// The settings text to save: the old text with each key's first line given the new value, a
// later line of the same key dropped, and the keys it lacked added at the end of its block.
// Everything else stays as the player wrote it, in its place: comments, unknown keys, blank
// lines, the text around the block, the line ends. An old text without a whole block keeps what
// it has in front of a new block, unless it holds a broken block, which the new one replaces.
std::string settingsText(const KVXConf& conf, const std::string& oldText) {
    const std::string old(oldText.c_str());  // read as the reader reads it: up to a zero byte
    const size_t open = old.find(kOpenMarker);
    const size_t close = open == std::string::npos ? open : old.find(kCloseMarker, open);
    if (close == std::string::npos) {
        const bool broken = open != std::string::npos || old.find(kCloseMarker) != std::string::npos;
        std::string kept = broken ? std::string() : old;
        if (!kept.empty() && kept.back() != '\n') kept += "\r\n";
        return kept + settingsText(conf, kNewFileLayout);
    }

    const std::string block = old.substr(open, close - open);
    const size_t firstEnd = block.find('\n');
    const std::string lineEnd = firstEnd != std::string::npos && firstEnd > 0 && block[firstEnd - 1] == '\r' ? "\r\n"
                                : firstEnd != std::string::npos                                          ? "\n"
                                                                                                          : "\r\n";
    std::string result = old.substr(0, open);
    bool written[sizeof kKeys / sizeof kKeys[0]] = {};
    size_t start = 0;
    while (start < block.size()) {
        size_t end = block.find('\n', start);
        end = end == std::string::npos ? block.size() : end + 1;
        const std::string whole = block.substr(start, end - start);
        start = end;
        std::string line = whole;
        if (!line.empty() && line.back() == '\n') line.pop_back();
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const KeyField* field = keyOfLine(line);
        if (!field) {
            result += whole;
            continue;
        }
        const size_t index = static_cast<size_t>(field - kKeys);
        if (written[index]) continue;
        written[index] = true;
        result += std::string(field->key) + "=" + valueText(conf, *field) + whole.substr(line.size());
    }
    if (!result.empty() && result.back() != '\n') result += lineEnd;
    for (size_t i = 0; i < sizeof kKeys / sizeof kKeys[0]; ++i) {
        if (!written[i]) result += std::string(kKeys[i].key) + "=" + valueText(conf, kKeys[i]) + lineEnd;
    }
    return result + old.substr(close);
}

// The folder part of a path, ending in '/', or "" for a name in the working directory.
std::string folderOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

ConfigWriteError reasonOf(int error) {
    switch (error) {
        case ENOSPC: case EDQUOT: case EFBIG: return ConfigWriteError::NoRoom;
        case EACCES: case EPERM: case EROFS: return ConfigWriteError::NoPermission;
        case EISDIR: return ConfigWriteError::NotAFile;
        default: return ConfigWriteError::Other;
    }
}

// The file that `path` finally names after following its symbolic links (which need not exist
// yet): the save replaces that file and leaves the links as they are.
bool followLinks(const std::string& path, std::string& target, ConfigWriteError& why) {
    std::string current = path;
    for (int hop = 0; hop < 40; ++hop) {
        struct stat info {};
        if (lstat(current.c_str(), &info) != 0) {
            if (errno != ENOENT) {
                why = reasonOf(errno);
                return false;
            }
            target = current;
            return true;
        }
        if (!S_ISLNK(info.st_mode)) {
            target = current;
            return true;
        }
        char link[PATH_MAX];
        const ssize_t length = readlink(current.c_str(), link, sizeof link);
        if (length <= 0 || static_cast<size_t>(length) >= sizeof link) {
            why = ConfigWriteError::Other;
            return false;
        }
        const std::string next(link, static_cast<size_t>(length));
        current = next[0] == '/' ? next : folderOf(current) + next;
    }
    why = ConfigWriteError::Other;  // a circle of links
    return false;
}

// The present settings file, whose lines the save keeps: nothing when there is none. Anything but
// a regular file is refused; O_NONBLOCK keeps a named pipe from holding the open.
bool readOldFile(const std::string& path, std::string& text, bool& exists, mode_t& mode, ConfigWriteError& why) {
    text.clear();
    exists = false;
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) {
        if (errno == ENOENT) return true;
        why = reasonOf(errno);
        return false;
    }
    struct stat info {};
    bool ok = fstat(fd, &info) == 0;
    if (ok && !S_ISREG(info.st_mode)) {
        close(fd);
        why = ConfigWriteError::NotAFile;
        return false;
    }
    char buffer[4096];
    while (ok) {
        const ssize_t got = read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        ok = got >= 0;
        if (got <= 0) break;
        text.append(buffer, static_cast<size_t>(got));
    }
    if (!ok) why = reasonOf(errno);
    close(fd);
    exists = ok;
    mode = info.st_mode & 07777;
    return ok;
}

bool writeAll(int fd, const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t wrote = write(fd, text.data() + done, text.size() - done);
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote < 0) return false;
        if (wrote == 0) {
            errno = ENOSPC;
            return false;
        }
        done += static_cast<size_t>(wrote);
    }
    return true;
}

// Temporary files of a save are "<settings file>.saving-<process id>-<number>".
const char kTemporaryInfix[] = ".saving-";

// The process id in the name of a save's temporary file of `base`, or 0 for any other name.
long temporaryOwner(const std::string& name, const std::string& base) {
    const std::string prefix = base + kTemporaryInfix;
    if (name.compare(0, prefix.size(), prefix) != 0) return 0;
    size_t i = prefix.size();
    long pid = 0;
    for (; i < name.size() && name[i] >= '0' && name[i] <= '9' && pid < 100000000; ++i) pid = pid * 10 + (name[i] - '0');
    if (i == prefix.size() || i >= name.size() || name[i] != '-' || i + 1 == name.size()) return 0;
    for (++i; i < name.size(); ++i) {
        if (name[i] < '0' || name[i] > '9') return 0;
    }
    return pid;
}

// A save cut off before its rename (the program was killed) left its temporary file behind. Only
// files of processes that no longer run are removed: another may be saving at this moment.
void removeStaleTemporaries(const std::string& path) {
    const std::string folder = folderOf(path);
    const std::string base = path.substr(folder.size());
    DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
    if (!dir) return;
    while (const dirent* entry = readdir(dir)) {
        const long pid = temporaryOwner(entry->d_name, base);
        if (pid <= 0 || pid == getpid()) continue;
        if (kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) continue;
        unlink((folder + entry->d_name).c_str());
    }
    closedir(dir);
}

// Writes `text` to a new file beside `path`, flushes it to the disk and renames it over `path`,
// so that the old settings stay whole until the new ones are. On a failure the temporary file is
// removed and `path` is untouched. The new file keeps the old one's permissions; a first file
// gets the usual ones (the umask decides).
bool replaceFile(const std::string& path, const std::string& text, bool exists, mode_t mode, ConfigWriteError& why) {
    removeStaleTemporaries(path);
    std::string temporary;
    int fd = -1;
    for (int attempt = 0; fd < 0 && attempt < 100; ++attempt) {
        temporary = path + kTemporaryInfix + std::to_string(getpid()) + "-" + std::to_string(attempt);
        fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) {
        why = reasonOf(errno);
        return false;
    }
    bool ok = (!exists || fchmod(fd, mode) == 0) && writeAll(fd, text) && fsync(fd) == 0;
    int error = errno;
    if (close(fd) != 0 && ok) {
        ok = false;
        error = errno;
    }
    if (ok && rename(temporary.c_str(), path.c_str()) != 0) {
        ok = false;
        error = errno;
    }
    if (!ok) {
        unlink(temporary.c_str());
        why = reasonOf(error);
        return false;
    }
    // The rename itself reaches the disk with the folder.
    const std::string folder = folderOf(path);
    const int folderFd = open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd >= 0) {
        fsync(folderFd);
        close(folderFd);
    }
    return true;
}

}  // namespace

bool parse_config_text(KVXConf& conf, const char* text, std::size_t length) {
    // The file is read as a C string: anything after a zero byte is not seen.
    const std::string all(text, strnlen(text, length));
    const size_t open = all.find(kOpenMarker);
    if (open == std::string::npos) return false;
    const size_t close = all.find(kCloseMarker, open);
    if (close == std::string::npos) return false;

    const std::vector<std::string> lines = splitLines(all.substr(open, close - open));
    KVXConf result = conf;
    for (const KeyField& field : kKeys) {
        for (const std::string& line : lines) {
            std::string value;
            if (!matchKey(line, field.key, value)) continue;
            switch (field.kind) {
                case Kind::Bool: result.*field.boolField = readBoolean(value); break;
                case Kind::Int: result.*field.intField = readInteger(value); break;
                case Kind::Float: result.*field.floatField = static_cast<float>(readInteger(value)); break;
            }
        }
    }
    conf = result;
    return true;
}

int read_config_file(KVXConf& conf, const char* path) {
    // Only a regular file is read. O_NONBLOCK keeps the open of a named pipe from waiting for a
    // writer; a folder or a device is refused by its type before anything is sized or allocated.
    const int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return -1;
    struct stat info {};
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size < 0) {
        close(fd);
        return -1;
    }
    const size_t length = static_cast<size_t>(info.st_size);
    // A size no buffer can hold is a failure like any other, not an exception.
    std::unique_ptr<char[]> buffer(new (std::nothrow) char[length + 1]);
    bool ok = buffer != nullptr;
    size_t done = 0;
    while (ok && done < length) {
        const ssize_t got = read(fd, buffer.get() + done, length - done);
        if (got < 0 && errno == EINTR) continue;
        ok = got > 0;
        if (ok) done += static_cast<size_t>(got);
    }
    close(fd);
    if (!ok) return -1;
    buffer[length] = '\0';
    return parse_config_text(conf, buffer.get(), length) ? 0 : -1;
}

int write_config_file(const KVXConf& conf, const char* path, ConfigWriteError* why) {
    ConfigWriteError failure = ConfigWriteError::None;
    std::string target;
    std::string old;
    mode_t mode = 0;
    bool exists = false;
    const bool ok = followLinks(path, target, failure) && readOldFile(target, old, exists, mode, failure) &&
                    replaceFile(target, settingsText(conf, old), exists, mode, failure);
    if (why) *why = ok ? ConfigWriteError::None : failure;
    return ok ? 0 : -1;
}

int32_t knownWindowScale(int32_t value) {
    switch (value) {
        case 100: case 150: case 200: case KVXConf::kWindowScaleFit: return value;
        default: return KVXConf::kWindowScaleDefault;
    }
}

std::string settleCameraFar(KVXConf& conf) {
    const float far = conf.cameraFar;
    if (far >= kLeastCameraFar && far <= kGreatestCameraFar) return "";
    conf.cameraFar = kShippedCameraFar;
    char number[64];
    std::snprintf(number, sizeof number, "%.0f", static_cast<double>(far));  // any float, "nan" too
    const std::string was = far == 0.0f ? std::string("missing or 0") : std::string(number);
    return "Settings: cameraFar " + was + " is no drawing range the race can use (" +
           std::to_string(static_cast<int>(kLeastCameraFar)) + " to " + std::to_string(static_cast<int>(kGreatestCameraFar)) +
           "); the race camera draws to the shipped " + std::to_string(static_cast<int>(kShippedCameraFar)) + ".";
}

std::string configFilePath() { return localFolder() + "kvx.conf"; }

int read_config_file() { return read_config_file(kvxConf, configFilePath().c_str()); }

int write_config_file(ConfigWriteError* why) { return write_config_file(kvxConf, configFilePath().c_str(), why); }
