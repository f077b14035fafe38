// Reads the archive through the game's own reader on a windowless device and packs it again.
#include "support/ArchiveCopy.h"

#include "kvxpack/KvxWriter.h"
#include "shell/archive/KvxArchiveReader.h"
#include "support/NullDevice.h"

using namespace irr;

// Rebuilds an archive in memory and writes it out again: each kept entry becomes a record with its
// old name and method, and its bytes come either from the caller's map or from the reader. Both
// functions share one path, plain replacement being an edit that removes nothing. The output is
// written last, after the reader and device are released.
bool copyArchiveReplacing(const std::string& from, const std::string& to,
                          const std::map<std::string, std::vector<uint8_t>>& replaced) {
    return copyArchiveEditing(from, to, replaced, {});
}

bool copyArchiveEditing(const std::string& from, const std::string& to,
                        const std::map<std::string, std::vector<uint8_t>>& replaced, const std::set<std::string>& removed) {
    CapturedLog log;
    IrrlichtDevice* device = createNullDevice(&log);
    if (!device) return false;
    io::IFileSystem* fs = device->getFileSystem();
    io::IReadFile* file = fs->createAndOpenFile(from.c_str());
    bool ok = file != nullptr;
    std::vector<kvx::RecordSpec> records;
    if (ok) {
        KvxArchiveReader* reader = new KvxArchiveReader(file, false, false, fs, device->getLogger());
        file->drop();
        for (std::size_t i = 0; ok && i < reader->entryCount(); ++i) {
            kvx::RecordSpec item;
            item.name = reader->entry(i).fullName;
            item.method = reader->entry(i).method;
            // Tested before the replacements, so a name in both sets is left out. A replacement
            // whose name is not in the archive adds nothing.
            if (removed.count(item.name)) continue;
            const auto swap = replaced.find(item.name);
            if (swap != replaced.end()) {
                item.data = swap->second;
            } else {
                io::IReadFile* entry = reader->createAndOpenFile(static_cast<u32>(i));
                ok = entry != nullptr;
                if (ok) {
                    item.data.resize(static_cast<std::size_t>(entry->getSize()));
                    // A short read counts as failure and ends the loop.
                    ok = entry->read(item.data.data(), static_cast<u32>(item.data.size())) ==
                         static_cast<s32>(item.data.size());
                    entry->drop();
                }
            }
            records.push_back(std::move(item));
        }
        reader->drop();
    }
    device->drop();
    // When reading failed, writeFile is not called and `to` stays untouched.
    return ok && kvx::writeFile(to, kvx::encodeArchive(records));
}
