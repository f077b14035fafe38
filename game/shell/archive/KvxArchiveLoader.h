// Lets the engine's file system mount .kvx archives with our reader instead of its ZIP reader.
#pragma once

#include <irrlicht.h>

class KvxArchiveLoader : public irr::io::IArchiveLoader {
public:
    KvxArchiveLoader(irr::io::IFileSystem* fileSystem, irr::ILogger* logger);

    bool isALoadableFileFormat(const irr::io::path& filename) const override;
    bool isALoadableFileFormat(irr::io::IReadFile* file) const override;
    bool isALoadableFileFormat(irr::io::E_FILE_ARCHIVE_TYPE fileType) const override;
    irr::io::IFileArchive* createArchive(const irr::io::path& filename, bool ignoreCase,
                                         bool ignorePaths) const override;
    irr::io::IFileArchive* createArchive(irr::io::IReadFile* file, bool ignoreCase, bool ignorePaths) const override;

    // Registers the loader with the device's file system and mounts `path` (case and folders
    // ignored in lookups), with the loose files on disk behind it. False when the archive file
    // cannot be opened or is not a regular file.
    static bool mount(irr::IrrlichtDevice* device, const char* path);

private:
    irr::io::IFileSystem* fileSystem;  // borrowed from the device
    irr::ILogger* logger;              // borrowed from the device
};
