// Encoding of .kvx archives and, for comparison benchmarks, plain ZIP files.
#include "kvxpack/KvxWriter.h"

#include <zlib.h>

#include <cstdio>

namespace kvx {

namespace {

// Builds archives as byte vectors in memory; only writeFile touches the disk. Both encoders take
// the same records, get the stored bytes from payloadOf and the checksum from the uncompressed
// contents, and write numbers low byte first. encodeArchive is a plain chain of appendRecord
// results, with the overrides and the size block honoured. encodeZip writes its own local headers
// and collects a central directory alongside, which follows the entries. The order and width of
// the put calls are the file format itself, so they cannot be rearranged.
void put16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

// Low half first, so the whole value is little-endian: 0x30B5AA81 is stored as 81 AA B5 30.
void put32(std::vector<uint8_t>& out, uint32_t v) {
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

uint32_t crcOf(const std::vector<uint8_t>& data) {
    return static_cast<uint32_t>(crc32(0L, data.data(), static_cast<uInt>(data.size())));
}

// Only the low byte chooses: 0x0108 deflates just like 8, and a low byte other than 8 stores the
// data unchanged.
std::vector<uint8_t> payloadOf(const RecordSpec& item) {
    return (item.method & 0xFF) == kMethodDeflate ? deflateRaw(item.data) : item.data;
}

}  // namespace

std::vector<uint8_t> deflateRaw(const std::vector<uint8_t>& data) {
    z_stream stream{};
    // Negative window bits ask zlib for a bare deflate stream without its header and checksum; the
    // 15 is the largest window, 32 KB.
    deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
    // deflateBound depends on the settings made by deflateInit2 and must come after it. It gives
    // the worst-case size, so the single Z_FINISH call below has room to finish in one go.
    std::vector<uint8_t> out(deflateBound(&stream, static_cast<uLong>(data.size())) + 16);
    stream.next_in = const_cast<Bytef*>(data.data());
    stream.avail_in = static_cast<uInt>(data.size());
    stream.next_out = out.data();
    stream.avail_out = static_cast<uInt>(out.size());
    deflate(&stream, Z_FINISH);
    // Cuts the worst-case buffer down to the bytes really produced; the payload size in the
    // headers is taken from this length.
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

void appendRecord(std::vector<uint8_t>& out, const RecordSpec& item) {
    const std::vector<uint8_t> payload = payloadOf(item);
    const uint32_t crc = crcOf(item.data);
    // Zero is a valid override, hence the test for >= 0. An override changes only the number in
    // the header: a 100-byte payload with an override of 40 announces 40 and is still followed by
    // all 100 bytes.
    const uint32_t c = item.compressedSizeOverride >= 0 ? static_cast<uint32_t>(item.compressedSizeOverride)
                                                        : static_cast<uint32_t>(payload.size());
    const uint32_t u = item.uncompressedSizeOverride >= 0 ? static_cast<uint32_t>(item.uncompressedSizeOverride)
                                                          : static_cast<uint32_t>(item.data.size());
    const uint32_t n = item.nameLengthOverride >= 0 ? static_cast<uint32_t>(item.nameLengthOverride)
                                                    : static_cast<uint32_t>(item.name.size());
    const uint32_t e = item.extraLengthOverride >= 0 ? static_cast<uint32_t>(item.extraLengthOverride)
                                                     : static_cast<uint32_t>(item.extra.size());
    put32(out, kSignature);
    put16(out, 20);                            // version needed
    put16(out, item.sizeBlock ? 0x0008 : 0);   // flags
    // The full 16 bits are written here, including the high byte that payloadOf ignores.
    put16(out, item.method);
    put16(out, 0);                             // time
    put16(out, 0x21);                          // date: 1980-01-01
    put32(out, item.sizeBlock ? 0 : crc);
    put32(out, item.sizeBlock ? 0 : c);
    put32(out, item.sizeBlock ? 0 : u);
    put16(out, n);
    put16(out, e);
    out.insert(out.end(), item.name.begin(), item.name.end());
    out.insert(out.end(), item.extra.begin(), item.extra.end());
    // The block stands before the payload, unlike the data descriptor of a ZIP, which follows it.
    // A reader therefore knows the sizes before it reaches the data.
    if (item.sizeBlock) {
        put32(out, crc);
        put32(out, c);
        put32(out, u);
    }
    out.insert(out.end(), payload.begin(), payload.end());
}

// There is no directory or end mark, so an empty list gives an empty archive.
std::vector<uint8_t> encodeArchive(const std::vector<RecordSpec>& records) {
    std::vector<uint8_t> out;
    for (const RecordSpec& item : records) appendRecord(out, item);
    return out;
}

std::vector<uint8_t> encodeZip(const std::vector<RecordSpec>& records) {
    std::vector<uint8_t> out;
    std::vector<uint8_t> directory;
    for (const RecordSpec& item : records) {
        const std::vector<uint8_t> payload = payloadOf(item);
        const uint32_t crc = crcOf(item.data);
        // Taken before the local header is written, since the directory entry must point at its
        // signature. The header is 30 bytes, so after a first entry with a 5-byte name and a
        // 10-byte payload the second starts at 45.
        const uint32_t offset = static_cast<uint32_t>(out.size());
        // Drops the high byte, leaving a method number that ordinary ZIP tools know. Extra fields,
        // size blocks and overrides of the record are not used here either.
        const uint16_t method = item.method & 0xFF;
        put32(out, 0x04034B50u);
        put16(out, 20);
        put16(out, 0);
        put16(out, method);
        put16(out, 0);
        put16(out, 0x21);
        put32(out, crc);
        put32(out, static_cast<uint32_t>(payload.size()));
        put32(out, static_cast<uint32_t>(item.data.size()));
        put16(out, static_cast<uint32_t>(item.name.size()));
        put16(out, 0);
        out.insert(out.end(), item.name.begin(), item.name.end());
        out.insert(out.end(), payload.begin(), payload.end());

        put32(directory, 0x02014B50u);
        put16(directory, 20);
        put16(directory, 20);
        put16(directory, 0);
        put16(directory, method);
        put16(directory, 0);
        put16(directory, 0x21);
        put32(directory, crc);
        put32(directory, static_cast<uint32_t>(payload.size()));
        put32(directory, static_cast<uint32_t>(item.data.size()));
        put16(directory, static_cast<uint32_t>(item.name.size()));
        // Zero lengths for extra field and comment, then disk 0 and no attributes; the last value
        // is where the local header starts.
        put16(directory, 0);
        put16(directory, 0);
        put16(directory, 0);
        put16(directory, 0);
        put32(directory, 0);
        put32(directory, offset);
        directory.insert(directory.end(), item.name.begin(), item.name.end());
    }
    // Must be read before the directory is appended, when the size of out is still the directory's
    // start.
    const uint32_t directoryOffset = static_cast<uint32_t>(out.size());
    out.insert(out.end(), directory.begin(), directory.end());
    put32(out, 0x06054B50u);
    put16(out, 0);
    put16(out, 0);
    put16(out, static_cast<uint32_t>(records.size()));
    put16(out, static_cast<uint32_t>(records.size()));
    put32(out, static_cast<uint32_t>(directory.size()));
    put32(out, directoryOffset);
    put16(out, 0);
    return out;
}

bool writeFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // fclose stands first so that the file is closed even after a short write. Its own result
    // counts too, because buffered bytes may fail only then.
    return std::fclose(file) == 0 && ok;
}

}  // namespace kvx
