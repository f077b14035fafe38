// The disk behind the resource archive: files loose in the game folder, opened the careful way.
#pragma once

#include <irrlicht.h>

// Mounted after the resource archive, it answers every name the archive does not hold, so the
// engine never opens a file on disk itself: its own opener waits forever on a named pipe and
// takes a folder for a file of absurd size. A regular file is opened without waiting; a name on
// disk that is anything else is logged and handed out as an empty, refused file (handing out
// nothing would send the engine to open it itself).
class LooseFileArchive : public irr::io::IFileArchive {
public:
    LooseFileArchive(irr::io::IFileSystem* fileSystem, irr::ILogger* logger);
    ~LooseFileArchive() override;

    // Adds a loose file archive to the device's file system, after the archives already there.
    static void mount(irr::IrrlichtDevice* device);

    irr::io::IReadFile* createAndOpenFile(const irr::io::path& filename) override;
    irr::io::IReadFile* createAndOpenFile(irr::u32 index) override;
    const irr::io::IFileList* getFileList() const override;

private:
    irr::io::IFileSystem* fileSystem;  // borrowed from the device
    irr::ILogger* logger;              // borrowed from the device
    irr::io::IFileList* fileList;      // always empty: names are looked up on disk when asked
};
