// Reading, loading and saving the slots of the save file.
#include "career/data/SaveFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <vector>

namespace {

constexpr int32_t kBodyBegin = kSlotPlainHeadSize;              // first scrambled word
constexpr int32_t kBodyEnd = static_cast<int32_t>(sizeof(ProgressRecord));  // one past the last

uint32_t loadWord(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}

void storeWord(uint8_t* p, uint32_t w) {
    p[0] = static_cast<uint8_t>(w);
    p[1] = static_cast<uint8_t>(w >> 8);
    p[2] = static_cast<uint8_t>(w >> 16);
    p[3] = static_cast<uint8_t>(w >> 24);
}

uint32_t rotateLeft(uint32_t value, uint32_t bits) { return value << bits | value >> (32 - bits); }

bool validSlotIndex(int32_t slotIndex) { return slotIndex >= 0 && slotIndex < kSaveSlotCount; }

// Reads size bytes from the file position, or from `offset` when it is 0 or more (the position
// then stays), or fewer at the end of the file; the count read, or -1 on an error.
ssize_t readFully(int fd, uint8_t* buffer, size_t size, off_t offset = -1) {
    size_t done = 0;
    while (done < size) {
        const ssize_t n = offset < 0 ? read(fd, buffer + done, size - done)
                                     : pread(fd, buffer + done, size - done, offset + static_cast<off_t>(done));
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            return -1;
        }
        done += static_cast<size_t>(n);
    }
    return static_cast<ssize_t>(done);
}

bool writeFully(int fd, const uint8_t* buffer, size_t size) {
    size_t done = 0;
    while (done < size) {
        const ssize_t n = write(fd, buffer + done, size - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

// Opens the save file for reading only when it is a regular file. O_NONBLOCK keeps the open of a
// named pipe from waiting for a writer that never comes. -1, with errno, when it cannot be opened;
// -1 with errno EINVAL when it exists but is not a regular file.
int openRegularFile(const char* path, struct stat* info) {
    const int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return -1;
    struct stat own;
    if (!info) info = &own;
    if (fstat(fd, info) != 0 || !S_ISREG(info->st_mode)) {
        close(fd);
        errno = EINVAL;
        return -1;
    }
    return fd;
}

// Temporary files of a save are named "<save file>.saving-" and six letters or digits.
const char kTemporaryInfix[] = ".saving-";
constexpr size_t kTemporaryRandomLength = 6;

bool isTemporaryOf(const std::string& name, const std::string& saveName) {
    const std::string prefix = saveName + kTemporaryInfix;
    if (name.size() != prefix.size() + kTemporaryRandomLength || name.compare(0, prefix.size(), prefix) != 0) {
        return false;
    }
    return std::all_of(name.begin() + static_cast<std::ptrdiff_t>(prefix.size()), name.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
    });
}

std::string directoryOf(const std::string& path) {
    const std::string::size_type slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

// Follows symbolic links from `path` to the file they lead to, which need not exist yet: a save
// replaces that file and keeps the link, so the career reaches wherever the link points. Any
// other kind of file, or a path that cannot be looked at, is its own target (opening it then
// tells what is wrong). false, with errno, for a loop of links or an unreadable link.
bool linkTarget(const std::string& path, std::string& target) {
    constexpr int kMaxLinks = 40;  // as the kernel's own limit
    std::string current = path;
    for (int hops = 0; hops <= kMaxLinks; ++hops) {
        struct stat info;
        if (lstat(current.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) {
            target = current;
            return true;
        }
        std::vector<char> text(static_cast<size_t>(info.st_size > 0 ? info.st_size : 4095) + 1);
        const ssize_t n = readlink(current.c_str(), text.data(), text.size());
        if (n < 0) return false;
        if (n == 0 || static_cast<size_t>(n) >= text.size()) {  // empty, or changed while read
            errno = n == 0 ? ENOENT : ENAMETOOLONG;
            return false;
        }
        std::string next(text.data(), static_cast<size_t>(n));
        // A relative link is relative to the folder holding the link.
        if (next[0] != '/') next = directoryOf(current) + "/" + next;
        current = next;
    }
    errno = ELOOP;
    return false;
}

// Writes the new file image into a temporary file beside the save file and renames it over the
// save file, so that the old file stays whole until the new one is complete on disk.
// oldFd is the open save file; its bytes beyond the slot area are carried over unchanged.
// failure takes the errno of the first call that failed.
bool replaceFile(const std::string& path, int oldFd, const struct stat& oldStat, const std::vector<uint8_t>& head,
                 int& failure) {
    std::string tempPath = path + kTemporaryInfix + "XXXXXX";
    const int tempFd = mkostemp(&tempPath[0], O_CLOEXEC);
    if (tempFd < 0) {
        failure = errno;
        return false;
    }
    failure = 0;
    const auto noted = [&failure](bool ok) {
        if (!ok && failure == 0) failure = errno != 0 ? errno : EIO;
        return ok;
    };

    bool ok = noted(fchmod(tempFd, oldStat.st_mode & 07777) == 0) && noted(writeFully(tempFd, head.data(), head.size()));
    if (ok && head.size() == static_cast<size_t>(kSaveFileSize)) {
        std::vector<uint8_t> chunk(64 * 1024);
        ssize_t n = 0;
        while (ok && (n = readFully(oldFd, chunk.data(), chunk.size())) > 0) {
            ok = noted(writeFully(tempFd, chunk.data(), static_cast<size_t>(n)));
        }
        ok = ok && noted(n == 0);
    }
    ok = noted(fsync(tempFd) == 0) && ok;
    ok = noted(close(tempFd) == 0) && ok;
    ok = ok && noted(rename(tempPath.c_str(), path.c_str()) == 0);
    if (!ok) {
        unlink(tempPath.c_str());
        return false;
    }
    // Make the rename itself durable.
    const int dirFd = open(directoryOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        fsync(dirFd);
        close(dirFd);
    }
    return true;
}

}  // namespace

void scrambleSlotBody(uint8_t* slot, uint32_t salt) {
    if (salt == 0) return;
    uint32_t key = salt ^ kScrambleConstant;
    for (int32_t offset = kBodyBegin; offset < kBodyEnd; offset += 4) {
        const uint32_t plain = loadWord(slot + offset);
        storeWord(slot + offset, plain ^ key);
        key = plain ^ rotateLeft(key, kScrambleRotation);
    }
}

void unscrambleSlotBody(uint8_t* slot, uint32_t salt) {
    if (salt == 0) return;
    uint32_t key = salt ^ kScrambleConstant;
    for (int32_t offset = kBodyBegin; offset < kBodyEnd; offset += 4) {
        const uint32_t plain = loadWord(slot + offset) ^ key;
        storeWord(slot + offset, plain);
        key = plain ^ rotateLeft(key, kScrambleRotation);
    }
}

void encodeSlot(const ProgressRecord& record, uint8_t slot[kSaveSlotSize]) {
    std::memset(slot, 0, kSaveSlotSize);
    std::memcpy(slot, &record, sizeof record);
    scrambleSlotBody(slot, record.salt);
}

bool decodeSlot(const uint8_t slot[kSaveSlotSize], ProgressRecord& record) {
    uint8_t image[sizeof(ProgressRecord)];
    std::memcpy(image, slot, sizeof image);
    unscrambleSlotBody(image, loadWord(image + offsetof(ProgressRecord, salt)));

    ProgressRecord candidate;
    std::memcpy(&candidate, image, sizeof candidate);
    if (!careerRecordConsistent(candidate)) return false;
    recomputeUnlockLevel(candidate);
    record = candidate;
    return true;
}

uint32_t drawSaveSalt(int (*draw)()) {
    const uint32_t a = static_cast<uint32_t>(draw() % 65535);
    const uint32_t b = static_cast<uint32_t>(draw() % 65535);
    return a << 16 | b;
}

bool readSlotSummaries(ProgressRecord images[kSaveSlotCount], bool createWhenMissing, const char* path,
                       SlotState states[kSaveSlotCount]) {
    std::memset(images, 0, sizeof(ProgressRecord) * kSaveSlotCount);
    if (states) std::fill(states, states + kSaveSlotCount, SlotState::Empty);
    const int fd = openRegularFile(path, nullptr);
    if (fd < 0) {
        if (!createWhenMissing || errno != ENOENT) return false;
        // Only a file that does not exist yet is created: one that exists but cannot be read is
        // left alone rather than truncated. A link to a missing file makes the file it names.
        std::string target;
        if (!linkTarget(path, target)) return false;
        const int created = open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (created < 0) return false;
        close(created);
        return true;  // an empty file: ten empty slots
    }
    uint8_t slot[kSaveSlotSize];
    for (int32_t i = 0; i < kSaveSlotCount; ++i) {
        if (readFully(fd, slot, sizeof slot, static_cast<off_t>(i) * kSaveSlotSize) != sizeof slot) continue;
        std::memcpy(&images[i], slot, sizeof(ProgressRecord));
        if (states && images[i].marker != 0) {
            ProgressRecord loaded;
            states[i] = decodeSlot(slot, loaded) ? SlotState::Saved : SlotState::Damaged;
        }
    }
    close(fd);
    return true;
}

bool loadSlot(ProgressRecord& record, int32_t slotIndex, const char* path) {
    if (!validSlotIndex(slotIndex)) return false;
    const int fd = openRegularFile(path, nullptr);
    if (fd < 0) return false;
    uint8_t slot[kSaveSlotSize];
    const bool read = readFully(fd, slot, sizeof slot, static_cast<off_t>(slotIndex) * kSaveSlotSize) == sizeof slot;
    close(fd);
    return read && decodeSlot(slot, record);
}

void removeStaleSaveTemporaries(const char* path) {
    const std::string full(path);
    const std::string::size_type slash = full.find_last_of('/');
    const std::string saveName = slash == std::string::npos ? full : full.substr(slash + 1);
    DIR* folder = opendir(directoryOf(full).c_str());
    if (folder == nullptr) return;
    const int folderFd = dirfd(folder);
    while (const dirent* entry = readdir(folder)) {
        if (!isTemporaryOf(entry->d_name, saveName)) continue;
        struct stat info;
        // Only regular files: a folder or a link that happens to match is not ours.
        if (fstatat(folderFd, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(info.st_mode)) {
            unlinkat(folderFd, entry->d_name, 0);
        }
    }
    closedir(folder);
}

bool saveSlot(ProgressRecord& record, int32_t slotIndex, const char* path, int (*draw)(), int* failure) {
    int unused = 0;
    int& why = failure ? *failure : unused;
    why = 0;
    if (!validSlotIndex(slotIndex)) {
        why = kSaveBadSlot;
        return false;
    }
    record.savedCredits = record.credits;
    record.saveTime = static_cast<int64_t>(std::time(nullptr));
    record.completedCourses = static_cast<int8_t>(completedCourseCount(record));
    record.salt = drawSaveSalt(draw);
    // A slot that would be refused at load must not take the place of what the slot holds.
    if (!careerRecordConsistent(record)) {
        why = kSaveCareerDamaged;
        return false;
    }

    uint8_t slot[kSaveSlotSize];
    encodeSlot(record, slot);

    // Through a link, the file it points to is replaced, in its own folder; the link stays.
    std::string target;
    if (!linkTarget(path, target)) {
        why = errno;
        return false;
    }
    // The save screen has created the file when it read the slot list; a missing file is a failure.
    struct stat oldStat;
    const int oldFd = openRegularFile(target.c_str(), &oldStat);
    if (oldFd < 0) {
        why = errno == EINVAL ? kSaveNotAFile : errno;
        return false;
    }
    // A save that was cut off before its rename left its temporary file behind.
    removeStaleSaveTemporaries(target.c_str());

    // The new image: the old slot area (a short file reads as zeros), with this slot replaced.
    // A file shorter than this slot grows to its end, as writing the slot in place would.
    std::vector<uint8_t> head(kSaveFileSize, 0);
    const ssize_t oldSize = readFully(oldFd, head.data(), head.size());
    if (oldSize < 0) {
        why = errno;
        close(oldFd);
        return false;
    }
    const size_t slotEnd = static_cast<size_t>(slotIndex + 1) * kSaveSlotSize;
    head.resize(std::max(static_cast<size_t>(oldSize), slotEnd));
    std::memcpy(head.data() + static_cast<size_t>(slotIndex) * kSaveSlotSize, slot, sizeof slot);

    const bool ok = replaceFile(target, oldFd, oldStat, head, why);
    close(oldFd);
    return ok;
}

std::string saveFailureText(int failure) {
    std::string reason;
    switch (failure) {
        // No room for the new file: the disk, the user's share of it, or the size a file may have.
        case ENOSPC:
        case EDQUOT:
        case EFBIG: reason = "the disk is full"; break;
        case EROFS: reason = "the disk is read-only"; break;
        case EACCES:
        case EPERM: reason = "there is no permission to write the save file"; break;
        case kSaveBadSlot: reason = "there is no such slot"; break;
        case kSaveNotAFile: reason = "the save file is not a regular file"; break;
        case kSaveCareerDamaged: reason = "the career in play is damaged"; break;
        case 0: reason = "the reason is unknown"; break;
        default: {
            reason = std::strerror(failure);
            // Within the sentence: "Input/output error" reads "input/output error".
            if (reason.size() > 1 && std::isupper(static_cast<unsigned char>(reason[0])) &&
                std::islower(static_cast<unsigned char>(reason[1]))) {
                reason[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(reason[0])));
            }
            break;
        }
    }
    return "The career could not be saved: " + reason;
}

std::string slotDateText(int64_t saveTime) {
    const std::time_t time = static_cast<std::time_t>(saveTime);
    std::tm local{};
    if (localtime_r(&time, &local) == nullptr) return " 0000.00.00  00:00:00";  // beyond the calendar
    char text[96];
    std::snprintf(text, sizeof text, " %04lld.%02d.%02d  %02d:%02d:%02d", static_cast<long long>(local.tm_year) + 1900,
                  local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
    return text;
}

std::string slotSummaryLine(const ProgressRecord& image) {
    if (image.marker == 0) return std::string();
    char text[256];
    std::snprintf(text, sizeof text,
                  "  //    %s    //    GameMode : %8s   //    complete %2d cource    //    %8d credit ",
                  slotDateText(image.saveTime).c_str(), image.gameMode == 0 ? "Easy" : "Normal",
                  static_cast<int>(image.completedCourses), static_cast<int>(image.savedCredits));
    return text;
}

std::string slotListLine(const ProgressRecord& image, SlotState state) {
    switch (state) {
        case SlotState::Empty: return "  //    empty";
        case SlotState::Damaged: return "  //    damaged: this slot holds no career that can be loaded";
        case SlotState::Saved: break;
    }
    return slotSummaryLine(image);
}
