// Mounting and reading every entry of the game's archive, beside the engine's own ZIP reader on
// a ZIP of the same files and beside bare zlib inflate of the same data.
#include "kvxpack/KvxWriter.h"
#include "shell/archive/KvxArchiveLoader.h"
#include "shell/archive/KvxArchiveReader.h"

#include <benchmark/benchmark.h>
#include <irrlicht.h>
#include <zlib.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

using namespace irr;

namespace {

// The path is fixed at compile time by VANTREL_GAME_DIR, so the benchmarks can start from any
// working folder.
const char kArchive[] = VANTREL_GAME_DIR "/data2/resource.kvx";
// The ZIP goes one level above the game folder, which keeps it out of the tree the game reads.
const std::string kZip = std::string(VANTREL_GAME_DIR) + "/../bench_resource.zip";

class Quiet : public IEventReceiver {
public:
    // Returning true marks a log line as handled, so the engine does not print it among the
    // benchmark results; other events pass through.
    bool OnEvent(const SEvent& e) override { return e.EventType == EET_LOG_TEXT_EVENT; }
};

IrrlichtDevice* device() {
    // The engine keeps only a pointer to the receiver, so it is static like the device, which is
    // created on the first call and shared by every benchmark.
    static Quiet quiet;
    static IrrlichtDevice* d = [] {
        SIrrlichtCreationParameters p;
        p.DriverType = video::EDT_NULL;
        p.EventReceiver = &quiet;
        return createDeviceEx(p);
    }();
    return d;
}

struct Payload {
    std::vector<uint8_t> stored;  // as in the archive
    uint32_t size;
    // Selects between inflate and a plain copy in the raw benchmark.
    bool deflated;
};

std::vector<kvx::RecordSpec> records;
std::vector<Payload> payloads;
int64_t totalBytes = 0;

// Reads the game archive once through our reader and writes a ZIP of the same entries.
void prepare() {
    // Every benchmark calls this, and the library may run one function several times while it
    // settles the iteration count; once records is filled, later calls return at once.
    if (!records.empty()) return;
    io::IFileSystem* fs = device()->getFileSystem();
    io::IReadFile* file = fs->createAndOpenFile(kArchive);
    if (!file) return;
    KvxArchiveReader* reader = new KvxArchiveReader(file, true, true, fs, device()->getLogger());
    for (u32 i = 0; i < reader->entryCount(); ++i) {
        const KvxArchiveReader::Entry& e = reader->entry(i);
        io::IReadFile* entry = reader->createAndOpenFile(i);
        kvx::RecordSpec item;
        item.name = e.fullName;
        item.data.resize(static_cast<size_t>(entry->getSize()));
        entry->read(item.data.data(), static_cast<u32>(item.data.size()));
        entry->drop();
        item.method = e.method;
        Payload p;
        p.size = e.uncompressedSize;
        p.deflated = e.method == 8;
        // The entry was read unpacked, so a deflate entry (method 8) is compressed again here to
        // give the raw benchmark its input; other entries keep their plain bytes.
        p.stored = p.deflated ? kvx::deflateRaw(item.data) : item.data;
        // Counts unpacked bytes, so the throughput of all variants rests on the same figure. This
        // and the deflate above need item.data before it is moved into records.
        totalBytes += static_cast<int64_t>(item.data.size());
        payloads.push_back(std::move(p));
        records.push_back(std::move(item));
    }
    reader->drop();
    file->drop();
    kvx::writeFile(kZip, kvx::encodeZip(records));
}

// A reusable output buffer that is never zero-filled, so every variant pays only for its reads.
struct Buffer {
    std::unique_ptr<char[]> data;
    size_t capacity = 0;
    // Grows but never shrinks: requests of 100, 40 and 300 bytes allocate on the first and third
    // only. Growing discards the old contents and invalidates earlier pointers.
    char* get(size_t size) {
        if (size > capacity) {
            data.reset(new char[size]);
            capacity = size;
        }
        return data.get();
    }
};

void readAll(io::IFileArchive* archive, u32 count, Buffer& buffer) {
    for (u32 i = 0; i < count; ++i) {
        io::IReadFile* f = archive->createAndOpenFile(i);
        // An entry that does not open is skipped, though its size still counts in totalBytes.
        if (!f) continue;
        const size_t size = static_cast<size_t>(f->getSize());
        f->read(buffer.get(size), static_cast<u32>(size));
        f->drop();
    }
}

void BM_KvxMountAndReadAll(benchmark::State& state) {
    prepare();
    io::IFileSystem* fs = device()->getFileSystem();
    Buffer buffer;
    KvxArchiveLoader loader(fs, device()->getLogger());
    for (auto _ : state) {
        // Mounting sits inside the loop and is timed with the reads. The caller owns the returned
        // archive, so each pass drops it.
        io::IFileArchive* archive = loader.createArchive(kArchive, true, true);
        readAll(archive, archive->getFileList()->getFileCount(), buffer);
        archive->drop();
    }
    state.SetBytesProcessed(state.iterations() * totalBytes);
}

void BM_EngineZipMountAndReadAll(benchmark::State& state) {
    prepare();
    io::IFileSystem* fs = device()->getFileSystem();
    Buffer buffer;
    for (auto _ : state) {
        io::IFileArchive* archive = nullptr;
        fs->addFileArchive(kZip.c_str(), true, true, io::EFAT_ZIP, "", &archive);
        readAll(archive, archive->getFileList()->getFileCount(), buffer);
        // The file system owns this archive, so it is removed rather than dropped; the next pass
        // then has to mount it afresh.
        fs->removeFileArchive(archive);
    }
    state.SetBytesProcessed(state.iterations() * totalBytes);
}

void BM_RawInflateOfTheSameData(benchmark::State& state) {
    prepare();
    Buffer buffer;
    for (auto _ : state) {
        for (const Payload& p : payloads) {
            uint8_t* out = reinterpret_cast<uint8_t*>(buffer.get(p.size));
            if (!p.deflated) {
                std::copy(p.stored.begin(), p.stored.end(), out);
                continue;
            }
            z_stream s{};
            // Negative window bits mean raw deflate with a 32 KB window and no zlib header or
            // checksum. Each entry gets its own stream, so set-up and tear-down are part of the
            // time.
            inflateInit2(&s, -15);
            s.next_in = const_cast<Bytef*>(p.stored.data());
            s.avail_in = static_cast<uInt>(p.stored.size());
            s.next_out = out;
            s.avail_out = p.size;
            // One call is enough, because the whole input is present and the output has room for
            // the full unpacked size.
            inflate(&s, Z_FINISH);
            inflateEnd(&s);
        }
        // Makes the buffer's address observable, so the compiler cannot treat the unpacking as
        // unused work.
        benchmark::DoNotOptimize(buffer.data.get());
    }
    state.SetBytesProcessed(state.iterations() * totalBytes);
}

}  // namespace

BENCHMARK(BM_KvxMountAndReadAll)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EngineZipMountAndReadAll)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawInflateOfTheSameData)->Unit(benchmark::kMillisecond);

namespace {
// Reading every entry of an archive mounted once, as the game does.
void BM_KvxReadAllMounted(benchmark::State& state) {
    prepare();
    io::IFileSystem* fs = device()->getFileSystem();
    Buffer buffer;
    KvxArchiveLoader loader(fs, device()->getLogger());
    // Mounted before the loop and dropped after it, so only the reads are timed.
    io::IFileArchive* archive = loader.createArchive(kArchive, true, true);
    for (auto _ : state) readAll(archive, archive->getFileList()->getFileCount(), buffer);
    archive->drop();
    state.SetBytesProcessed(state.iterations() * totalBytes);
}

void BM_EngineZipReadAllMounted(benchmark::State& state) {
    prepare();
    io::IFileSystem* fs = device()->getFileSystem();
    Buffer buffer;
    io::IFileArchive* archive = nullptr;
    fs->addFileArchive(kZip.c_str(), true, true, io::EFAT_ZIP, "", &archive);
    for (auto _ : state) readAll(archive, archive->getFileList()->getFileCount(), buffer);
    fs->removeFileArchive(archive);
    state.SetBytesProcessed(state.iterations() * totalBytes);
}
}  // namespace
BENCHMARK(BM_KvxReadAllMounted)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EngineZipReadAllMounted)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
