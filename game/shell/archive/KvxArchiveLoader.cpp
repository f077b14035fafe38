// Archive loader for .kvx files: chosen by extension or by the record signature.
#include "shell/archive/KvxArchiveLoader.h"

#include "shell/archive/KvxArchiveReader.h"
#include "shell/archive/DiskReadFile.h"

#include "platform/ReadOnlyFile.h"
#include "shell/archive/LooseFileArchive.h"

using namespace irr;

KvxArchiveLoader::KvxArchiveLoader(io::IFileSystem* fileSystem, ILogger* logger)
    : fileSystem(fileSystem), logger(logger) {}

bool KvxArchiveLoader::isALoadableFileFormat(const io::path& filename) const {
    return core::hasFileExtension(filename, "kvx");
}

bool KvxArchiveLoader::isALoadableFileFormat(io::IReadFile* file) const {
    unsigned char signature[4] = {};
    if (!file || file->read(signature, 4) != 4) return false;
    return signature[0] == 0x81 && signature[1] == 0xAA && signature[2] == 0xB5 && signature[3] == 0x30;
}

bool KvxArchiveLoader::isALoadableFileFormat(io::E_FILE_ARCHIVE_TYPE) const { return false; }

io::IFileArchive* KvxArchiveLoader::createArchive(const io::path& filename, bool ignoreCase, bool ignorePaths) const {
    // A disk archive is read at explicit offsets; anything else (an archive inside an archive) is
    // read through the file system.
    io::IReadFile* file = DiskReadFile::open(fileSystem->getAbsolutePath(filename), filename);
    if (!file) file = fileSystem->createAndOpenFile(filename);
    if (!file) return nullptr;
    io::IFileArchive* archive = createArchive(file, ignoreCase, ignorePaths);
    file->drop();
    return archive;
}

io::IFileArchive* KvxArchiveLoader::createArchive(io::IReadFile* file, bool ignoreCase, bool ignorePaths) const {
    if (!file) return nullptr;
    file->seek(0);
    KvxArchiveReader* reader = new KvxArchiveReader(file, ignoreCase, ignorePaths, fileSystem, logger);
    return reader;
}

bool KvxArchiveLoader::mount(IrrlichtDevice* device, const char* path) {
    // Only a regular file is mounted: when no loader takes a path, the engine opens it itself to
    // guess its format, and that open waits forever on a named pipe with no writer.
    {
        platform::ReadOnlyFile probe;
        if (!probe.open(path)) return false;
    }
    io::IFileSystem* fs = device->getFileSystem();
    KvxArchiveLoader* loader = new KvxArchiveLoader(fs, device->getLogger());
    fs->addArchiveLoader(loader);
    loader->drop();
    if (!fs->addFileArchive(path, true, true)) return false;
    // Behind the archive, the disk: loose files are opened by the game, never by the engine.
    LooseFileArchive::mount(device);
    return true;
}
