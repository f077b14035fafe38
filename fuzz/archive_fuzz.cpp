// Fuzz target: mounting an archive and opening each of its entries must never crash, hang or
// allocate without bound, whatever the bytes.
#include "shell/archive/KvxArchiveReader.h"

#include <irrlicht.h>

#include <cstddef>
#include <cstdint>
#include <vector>

using namespace irr;

namespace {

class Quiet : public IEventReceiver {
public:
    bool OnEvent(const SEvent& event) override { return event.EventType == EET_LOG_TEXT_EVENT; }
};

IrrlichtDevice* device() {
    static Quiet quiet;
    static IrrlichtDevice* nullDevice = [] {
        SIrrlichtCreationParameters params;
        params.DriverType = video::EDT_NULL;
        params.EventReceiver = &quiet;
        return createDeviceEx(params);
    }();
    return nullDevice;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    io::IFileSystem* fs = device()->getFileSystem();
    std::vector<uint8_t> copy(data, data + size);
    io::IReadFile* file = fs->createMemoryReadFile(copy.data(), static_cast<s32>(copy.size()), "fuzz.kvx");
    if (!file) return 0;  // the engine makes no file of zero bytes
    KvxArchiveReader* reader = new KvxArchiveReader(file, true, true, fs, device()->getLogger());
    file->drop();
    std::vector<char> buffer(4096);
    for (u32 i = 0; i < reader->entryCount(); ++i) {
        if (io::IReadFile* entry = reader->createAndOpenFile(i)) {
            while (entry->read(buffer.data(), static_cast<u32>(buffer.size())) > 0) {
            }
            entry->drop();
        }
        reader->find(reader->entry(i).fullName);
    }
    reader->drop();
    return 0;
}
