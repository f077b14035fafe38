// Scans .kvx record headers at mount time and opens entries as stored or inflated streams.
#include "shell/archive/KvxArchiveReader.h"

#include "shell/archive/GateReadFile.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <new>

using namespace irr;

namespace {

// The file bytes 81 AA B5 30 read as a little-endian number, the same four that KvxArchiveLoader
// tests one by one.
constexpr uint32_t kSignature = 0x30B5AA81u;
constexpr int kHeaderSize = 30;
// CRC, compressed size and uncompressed size, four bytes each, with no signature in front.
constexpr int kSizeBlockSize = 12;
constexpr int kMaxNameLength = 1024;
// Deflate cannot expand data by more than about 1032:1; anything claiming more is damaged.
constexpr uint64_t kMaxInflateRatio = 1032;

uint16_t get16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
// The upper half is widened to unsigned before the shift, so a top byte of 0x80 or more does not
// overflow a signed int.
uint32_t get32(const unsigned char* p) { return get16(p) | (static_cast<uint32_t>(get16(p + 2)) << 16); }

// Byte-wise order of lookup names with characters taken as signed 8-bit values.
bool nameLess(const std::string& a, const std::string& b) {
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        // Bytes from 0x80 up turn negative and so sort before all ASCII characters. Sorting and
        // searching must share this order, or the binary search in find misses entries.
        const signed char ca = static_cast<signed char>(a[i]);
        const signed char cb = static_cast<signed char>(b[i]);
        if (ca != cb) return ca < cb;
    }
    return a.size() < b.size();
}

}  // namespace

KvxArchiveReader::KvxArchiveReader(io::IReadFile* file, bool ignoreCase, bool ignorePaths,
                                   io::IFileSystem* fileSystem, ILogger* logger)
    : file(file), ignoreCase(ignoreCase), ignorePaths(ignorePaths), logger(logger), fileSystem(fileSystem) {
    // Holds a reference of its own, since the loader drops the file as soon as the reader is
    // built.
    file->grab();
    scan();
    if (entries.size() > 1) sortEntries();
    sorted = true;
    fileList = fileSystem->createEmptyFileList(file->getFileName(), ignoreCase, ignorePaths);
    // Runs after the sort because each item's id is its index in entries, the number
    // createAndOpenFile(u32) takes. Reordering entries later would make these ids point at other
    // files.
    for (size_t i = 0; i < entries.size(); ++i) {
        fileList->addItem(entries[i].fullName.c_str(), static_cast<u32>(entries[i].dataPosition),
                          entries[i].uncompressedSize, false, static_cast<u32>(i));
    }
    fileList->sort();
}

KvxArchiveReader::~KvxArchiveReader() {
    if (fileList) fileList->drop();
    file->drop();
}

void KvxArchiveReader::logError(const char* text, const std::string& name) const {
    if (logger) logger->log(text, name.c_str(), ELL_ERROR);
}

// Folds ASCII letters only and leaves other bytes alone. Both scan and find go through it, so
// stored names and requested names are compared in the same form.
std::string KvxArchiveReader::foldName(const std::string& name) const {
    std::string folded = name;
    if (ignoreCase) {
        for (char& c : folded) {
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return folded;
}

// Walks the records from the start of the file, finding each one from the lengths in the one
// before. With a 9-byte name, no extra field and 100 bytes of data, the next header lies 30 + 9 +
// 100 = 139 bytes on. A damaged record ends the walk, but the entries already collected stay
// usable.
void KvxArchiveReader::scan() {
    const long fileSize = file->getSize();
    long position = 0;
    for (;;) {
        unsigned char header[kHeaderSize] = {};
        // A short read or a different signature is the normal end of the records, so nothing is
        // logged.
        if (!file->seek(position) || file->read(header, kHeaderSize) != kHeaderSize) break;
        if (get32(header) != kSignature) break;

        Entry entry;
        entry.version = header[4];
        entry.flags = get16(header + 6);
        entry.method = header[8];
        entry.crc = get32(header + 14);
        entry.compressedSize = get32(header + 18);
        entry.uncompressedSize = get32(header + 22);
        // Taken as signed, so a stored length of 0x8000 or more comes out negative and is refused
        // below.
        const int16_t nameLength = static_cast<int16_t>(get16(header + 26));
        const int16_t extraLength = static_cast<int16_t>(get16(header + 28));
        position += kHeaderSize;

        if (nameLength < 0 || nameLength >= kMaxNameLength) {
            logError("archive record has an invalid name length; reading stops", std::to_string(nameLength));
            break;
        }
        if (extraLength < 0) {
            logError("archive record has an invalid extra field length; reading stops", std::to_string(extraLength));
            break;
        }
        char name[kMaxNameLength] = {};
        if (file->read(name, nameLength) != nameLength) {
            logError("archive record runs past the end of the file; reading stops", "name");
            break;
        }
        entry.fullName = foldName(std::string(name, static_cast<size_t>(nameLength)));
        // With case and paths ignored, "Gfx/Wall.PNG" gives the full name "gfx/wall.png", the
        // folder "gfx/" and the lookup name "wall.png".
        const size_t slash = entry.fullName.rfind('/');
        entry.folder = slash == std::string::npos ? std::string() : entry.fullName.substr(0, slash + 1);
        entry.lookupName = ignorePaths && slash != std::string::npos ? entry.fullName.substr(slash + 1)
                                                                      : entry.fullName;
        position += nameLength + extraLength;

        // With this flag the real CRC and sizes stand in a block between the extra field and the
        // data, and replace those from the header. They must be read before the data position is
        // fixed and the range is checked.
        if (entry.flags & 0x0008) {
            unsigned char sizes[kSizeBlockSize] = {};
            if (!file->seek(position) || file->read(sizes, kSizeBlockSize) != kSizeBlockSize) {
                logError("archive record runs past the end of the file; reading stops", entry.lookupName);
                break;
            }
            entry.crc = get32(sizes);
            entry.compressedSize = get32(sizes + 4);
            entry.uncompressedSize = get32(sizes + 8);
            position += kSizeBlockSize;
        }
        entry.dataPosition = position;
        // The extra field is skipped unread, so position may already be past the end. That is
        // tested first because a negative difference would become a huge unsigned number and pass
        // the second test.
        if (position > fileSize || static_cast<uint64_t>(fileSize - position) < entry.compressedSize) {
            logError("archive record runs past the end of the file; reading stops", entry.lookupName);
            break;
        }
        position += static_cast<long>(entry.compressedSize);
        entries.push_back(std::move(entry));
        sorted = false;
    }
}

void KvxArchiveReader::sortEntries() {
    // The stable sort keeps records with equal lookup names in archive order, so find returns the
    // earliest of them.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const Entry& a, const Entry& b) { return nameLess(a.lookupName, b.lookupName); });
    sorted = true;
}

// Returns an index into the sorted entries, or -1. The request is folded and cut to its last path
// component as the flags ask, then searched by halves.
int KvxArchiveReader::find(const std::string& name) {
    std::string key = foldName(name);
    if (ignorePaths) {
        const size_t cut = key.find_last_of("/\\");
        if (cut != std::string::npos) key = key.substr(cut + 1);
    }
    if (!sorted) sortEntries();
    auto it = std::lower_bound(entries.begin(), entries.end(), key,
                               [](const Entry& e, const std::string& k) { return nameLess(e.lookupName, k); });
    // lower_bound gives the first entry not less than the key, which may be a different name,
    // hence the comparison.
    if (it == entries.end() || it->lookupName != key) return -1;
    return static_cast<int>(it - entries.begin());
}

io::IReadFile* KvxArchiveReader::createAndOpenFile(const io::path& filename) {
    const int index = find(std::string(filename.c_str()));
    return index < 0 ? nullptr : createAndOpenFile(static_cast<u32>(index));
}

io::IReadFile* KvxArchiveReader::createAndOpenFile(u32 index) {
    if (index >= entries.size()) return nullptr;
    const Entry& e = entries[index];
    const io::path name = e.fullName.c_str();

    switch (e.method) {
        case 0: {
            // Stored bytes cannot be more than the record holds.
            if (e.uncompressedSize > e.compressedSize) {
                logError("archive entry is larger than its stored data", e.lookupName);
                return nullptr;
            }
            // The returned file reads its range through the shared archive file, and its length is
            // the uncompressed size even if the record holds more.
            return GateReadFile::wrap(
                fileSystem->createLimitReadFile(name, file, e.dataPosition, static_cast<long>(e.uncompressedSize)));
        }
        case 8: {
            const uint64_t u = e.uncompressedSize;
            const uint64_t c = e.compressedSize;
            // Checked before anything is allocated, so a small record cannot demand a huge buffer.
            // For 100 compressed bytes the limit is 100 * 1032 + 64 = 103264. The 64-bit operands
            // keep the product from wrapping, and the first test keeps the size within the s32
            // used below.
            if (u > 0x7FFFFFFFu || u > c * kMaxInflateRatio + 64) {
                logError("Error decompressing", e.lookupName);
                return nullptr;
            }
            char* output = new (std::nothrow) char[u ? u : 1];
            unsigned char* input = new (std::nothrow) unsigned char[c ? c : 1];
            if (!output || !input) {
                delete[] output;
                delete[] input;
                logError("Not enough memory for decompressing", e.lookupName);
                return nullptr;
            }
            bool ok = file->seek(e.dataPosition) && file->read(input, static_cast<u32>(c)) == static_cast<s32>(c);
            if (ok) {
                z_stream stream{};
                stream.next_in = input;
                stream.avail_in = static_cast<uInt>(c);
                stream.next_out = reinterpret_cast<Bytef*>(output);
                stream.avail_out = static_cast<uInt>(u);
                // Negative window bits tell zlib to expect raw deflate data with no zlib header or
                // trailer.
                ok = inflateInit2(&stream, -15) == Z_OK;
                if (ok) {
                    // The output buffer has exactly the declared size and everything is inflated
                    // in one call, so a stream that yields more or fewer bytes than declared fails
                    // here.
                    ok = inflate(&stream, Z_FINISH) == Z_STREAM_END && stream.total_out == u;
                    inflateEnd(&stream);
                }
            }
            delete[] input;
            if (!ok) {
                delete[] output;
                logError("Error decompressing", e.lookupName);
                return nullptr;
            }
            // The final true hands output to the memory file, which frees it when dropped, so it
            // is not deleted here.
            return GateReadFile::wrap(fileSystem->createMemoryReadFile(output, static_cast<s32>(u), name, true));
        }
        default:
            logError("file has unsupported compression method.", e.lookupName);
            return nullptr;
    }
}

// The list stays owned by the reader, whose destructor drops it; a caller keeping it longer must
// grab it.
const io::IFileList* KvxArchiveReader::getFileList() const { return fileList; }
