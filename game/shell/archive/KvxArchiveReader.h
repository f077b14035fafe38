// Reader of the game's resource archive (.kvx), plugged into the engine's file system.
#pragma once

#include <irrlicht.h>

#include <cstdint>
#include <string>
#include <vector>

class KvxArchiveReader : public irr::io::IFileArchive {
public:
    // Scans the archive's record headers. Takes a reference to `file` and keeps it open.
    KvxArchiveReader(irr::io::IReadFile* file, bool ignoreCase, bool ignorePaths, irr::io::IFileSystem* fileSystem,
                     irr::ILogger* logger);
    ~KvxArchiveReader() override;

    irr::io::IReadFile* createAndOpenFile(const irr::io::path& filename) override;
    irr::io::IReadFile* createAndOpenFile(irr::u32 index) override;
    const irr::io::IFileList* getFileList() const override;

    // Index of the entry with this name (after case folding and path cutting), or -1.
    int find(const std::string& name);
    std::size_t entryCount() const { return entries.size(); }

    struct Entry {
        std::string fullName;    // stored name, lower-cased when ignoring case
        std::string folder;      // up to and including the last '/'
        std::string lookupName;  // what lookups compare against
        uint16_t version = 0;
        uint16_t flags = 0;
        uint16_t method = 0;
        uint32_t crc = 0;
        uint32_t compressedSize = 0;
        uint32_t uncompressedSize = 0;
        long dataPosition = 0;
    };
    const Entry& entry(std::size_t index) const { return entries[index]; }

private:
    void scan();
    void sortEntries();
    void logError(const char* text, const std::string& name) const;
    std::string foldName(const std::string& name) const;

    irr::io::IReadFile* file;
    bool ignoreCase;
    bool ignorePaths;
    irr::ILogger* logger;
    std::vector<Entry> entries;
    bool sorted = false;
    irr::io::IFileList* fileList = nullptr;
    irr::io::IFileSystem* fileSystem;
};
