// Writes game resource archives (.kvx): ZIP-like local records with the archive's own signature.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kvx {

constexpr uint32_t kSignature = 0x30B5AA81u;
constexpr uint16_t kMethodStored = 0;
constexpr uint16_t kMethodDeflate = 8;

// One record as it goes into the archive. Tests use the extra fields to build unusual records.
struct RecordSpec {
    std::string name;
    std::vector<uint8_t> data;          // the entry's contents (uncompressed)
    uint16_t method = kMethodStored;    // low byte 0 stores, 8 deflates; the high byte is written as given
    bool sizeBlock = false;             // flag bit 3: sizes in a 12-byte block after the extra field
    std::vector<uint8_t> extra;         // extra field, skipped by readers
    // Optional overrides of the header values (for damaged-archive tests); negative = computed.
    int64_t nameLengthOverride = -1;
    int64_t extraLengthOverride = -1;
    int64_t compressedSizeOverride = -1;
    int64_t uncompressedSizeOverride = -1;
};

// Raw deflate (no zlib header), as the archive stores compressed entries.
std::vector<uint8_t> deflateRaw(const std::vector<uint8_t>& data);

// Appends one encoded record to `out`.
void appendRecord(std::vector<uint8_t>& out, const RecordSpec& item);

// Encodes a whole archive from its records.
std::vector<uint8_t> encodeArchive(const std::vector<RecordSpec>& records);

// A standard ZIP file of the same entries (local records, central directory, end record).
std::vector<uint8_t> encodeZip(const std::vector<RecordSpec>& records);

bool writeFile(const std::string& path, const std::vector<uint8_t>& bytes);

}  // namespace kvx
