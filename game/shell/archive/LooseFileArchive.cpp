// Opening loose files through DiskReadFile; what is on disk but not a regular file is refused.
#include "shell/archive/LooseFileArchive.h"

#include "shell/archive/DiskReadFile.h"
#include "shell/archive/GateReadFile.h"

#include <sys/stat.h>

using namespace irr;

LooseFileArchive::LooseFileArchive(io::IFileSystem* fileSystem, ILogger* logger)
    : fileSystem(fileSystem), logger(logger), fileList(fileSystem->createEmptyFileList("", false, false)) {}

LooseFileArchive::~LooseFileArchive() { fileList->drop(); }

void LooseFileArchive::mount(IrrlichtDevice* device) {
    io::IFileSystem* fs = device->getFileSystem();
    LooseFileArchive* archive = new LooseFileArchive(fs, device->getLogger());
    // The file system keeps the reference we made.
    if (!fs->addFileArchive(archive)) archive->drop();
}

io::IReadFile* LooseFileArchive::createAndOpenFile(const io::path& filename) {
    if (filename.size() == 0) return nullptr;
    // The name the engine's own opener would give the file, so its texture and mesh caches see
    // the same names as before.
    const io::path absolute = fileSystem->getAbsolutePath(filename);
    if (DiskReadFile* file = DiskReadFile::open(absolute, absolute)) return GateReadFile::wrap(file);
    struct stat info {};
    if (stat(absolute.c_str(), &info) != 0) return nullptr;  // nothing there: the file is missing
    if (logger) {
        logger->log(S_ISREG(info.st_mode) ? "Cannot be opened, not loaded:" : "Not a regular file, not loaded:",
                    absolute.c_str(), ELL_ERROR);
    }
    return GateReadFile::refused(absolute);
}

io::IReadFile* LooseFileArchive::createAndOpenFile(u32) { return nullptr; }

const io::IFileList* LooseFileArchive::getFileList() const { return fileList; }
