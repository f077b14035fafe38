// The resource archive reader: lookups, record variants, and damaged archives.
#include "kvxpack/KvxWriter.h"
#include "shell/archive/KvxArchiveLoader.h"
#include "shell/archive/KvxArchiveReader.h"
#include "support/NamedPipe.h"
#include "support/NullDevice.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

using namespace irr;
using kvx::RecordSpec;

namespace {

// Builds small archives in memory with the project's own encoder and checks what the reader makes
// of them: which entries it lists, how names are matched, and which damage ends the scan or makes
// a single entry unreadable. A test describes records as RecordSpec values, spoils fields through
// the overrides where needed, and passes the encoded bytes to the fixture's open(), after which
// read() fetches contents by name. The reader works on the fixture's own copy of the bytes, so an
// old reader is dropped before open() is called again. The last two tests go through
// KvxArchiveLoader and real files instead.
std::vector<uint8_t> bytes(const std::string& text) { return std::vector<uint8_t>(text.begin(), text.end()); }

// Fields not set here keep the defaults of RecordSpec; tests that need a size block, an extra
// field or a false length change the returned value before encoding it.
RecordSpec record(const std::string& name, const std::string& text, uint16_t method = kvx::kMethodDeflate) {
    RecordSpec item;
    item.name = name;
    item.data = bytes(text);
    item.method = method;
    return item;
}


class KvxArchiveTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The device logs into the fixture's own log, which is how the tests can check the reason
        // for a refusal as well as the refusal itself.
        device = createNullDevice(&log);
        ASSERT_NE(device, nullptr);
        fs = device->getFileSystem();
    }
    void TearDown() override {
        // The reader goes first because it was built with the device's file system and logger. It
        // is still null in tests that only mount through the loader.
        if (reader) reader->drop();
        device->drop();
    }

    // Builds a reader over the encoded archive held in memory.
    KvxArchiveReader* open(const std::vector<uint8_t>& archive) {
        // The memory file reads straight from this member rather than from a copy, so the bytes
        // have to stay put for as long as the reader is in use. Assigning a new archive here
        // replaces them, and the reader pointer is overwritten below without a drop, so callers
        // drop the old reader first.
        image = archive;
        io::IReadFile* file = fs->createMemoryReadFile(image.data(), static_cast<s32>(image.size()), "test.kvx");
        reader = new KvxArchiveReader(file, true, true, fs, device->getLogger());
        // Gives up only this function's reference; the reader goes on using the file for later
        // reads.
        file->drop();
        return reader;
    }

    // The contents of `name` read through the reader, or "<none>".
    std::string read(const std::string& name) {
        io::IReadFile* file = reader->createAndOpenFile(name.c_str());
        if (!file) return "<none>";
        std::string text(static_cast<size_t>(file->getSize()), '\0');
        const s32 got = file->read(&text[0], static_cast<u32>(text.size()));
        file->drop();
        text.resize(got > 0 ? static_cast<size_t>(got) : 0);
        return text;
    }

    CapturedLog log;
    IrrlichtDevice* device = nullptr;
    io::IFileSystem* fs = nullptr;
    KvxArchiveReader* reader = nullptr;
    std::vector<uint8_t> image;
};

TEST_F(KvxArchiveTest, NamesMatchWithoutFoldersOrCase) {
    // The first record is stored and the others deflated, so both ways of reading data are covered
    // along with the names.
    open(kvx::encodeArchive({record("data/gui/back_0.png", "picture", kvx::kMethodStored),
                             record("data/font/Big.XML", "<font/>"), record("readme", "top level")}));
    ASSERT_EQ(reader->entryCount(), 3u);
    for (const char* name : {"data/gui/back_0.png", "DATA/GUI/BACK_0.PNG", "back_0.png", "other\\dir\\Back_0.png",
                             "/abs/path/data/gui/back_0.png"}) {
        EXPECT_EQ(read(name), "picture") << name;
    }
    EXPECT_EQ(read("big.xml"), "<font/>");
    EXPECT_EQ(read("README"), "top level");
    EXPECT_EQ(reader->find("back_1.png"), -1);
    // A folder that only occurs inside the names is not an entry of its own.
    EXPECT_EQ(reader->find("gui"), -1);

    const KvxArchiveReader::Entry& e = reader->entry(static_cast<size_t>(reader->find("big.xml")));
    // The record was written as data/font/Big.XML: the full name is kept in lower case, the folder
    // keeps its closing slash, and lookups use the last part alone.
    EXPECT_EQ(e.fullName, "data/font/big.xml");
    EXPECT_EQ(e.folder, "data/font/");
    EXPECT_EQ(e.lookupName, "big.xml");
}

TEST_F(KvxArchiveTest, OnlyTheLowByteOfTheMethodCounts) {
    // 0x0108 has the low byte 8, deflate, and 0x0100 has the low byte 0, stored. Comparing all 16
    // bits would match neither method.
    open(kvx::encodeArchive({record("a.txt", "deflated text, deflated text", 0x0108),
                             record("b.txt", "stored text", 0x0100)}));
    EXPECT_EQ(read("a.txt"), "deflated text, deflated text");
    EXPECT_EQ(read("b.txt"), "stored text");
}

TEST_F(KvxArchiveTest, SizeBlockAndExtraFieldAreHonoured) {
    RecordSpec a = record("a.txt", "sizes in the block after the extra field");
    a.sizeBlock = true;
    a.extra = bytes("EXTRA!");
    RecordSpec b = record("b.txt", "after it", kvx::kMethodStored);
    b.sizeBlock = true;
    // The order matters: b and c are only found if the scan steps over the extra field, data and
    // size block of the records before them by the right amount.
    open(kvx::encodeArchive({a, b, record("c.txt", "plain")}));
    EXPECT_EQ(reader->entryCount(), 3u);
    EXPECT_EQ(read("a.txt"), "sizes in the block after the extra field");
    EXPECT_EQ(read("b.txt"), "after it");
    EXPECT_EQ(read("c.txt"), "plain");
}

TEST_F(KvxArchiveTest, TrailingZipDirectoryAndUnrelatedFilesAreIgnored) {
    std::vector<uint8_t> archive = kvx::encodeArchive({record("a.txt", "one"), record("b.txt", "two")});
    const std::vector<uint8_t> zip = kvx::encodeZip({record("z.txt", "zip")});
    // The zip is appended directly after the last record, so the count of 2 shows that z.txt was
    // not taken for a third entry.
    archive.insert(archive.end(), zip.begin(), zip.end());
    open(archive);
    EXPECT_EQ(reader->entryCount(), 2u);
    EXPECT_EQ(read("b.txt"), "two");

    reader->drop();
    open(bytes("just some text that is no archive at all"));
    EXPECT_EQ(reader->entryCount(), 0u);
    reader->drop();
    // An archive of no bytes still gives a usable reader with no entries, and a lookup in it
    // simply finds nothing.
    open({});
    EXPECT_EQ(reader->entryCount(), 0u);
    EXPECT_EQ(read("a.txt"), "<none>");
}

TEST_F(KvxArchiveTest, SortsNamesAsSignedBytes) {
    // High-byte names sort before ASCII; a prefix sorts first. Every name must still be found.
    open(kvx::encodeArchive({record("b", "1"), record("\xC3\xA9t\xC3\xA9.png", "2"), record("ba", "3"),
                             record("a", "4"), record("_", "5")}));
    // 0xC3 is 195 unsigned but -61 as a signed byte, so it comes before '_' (95) and 'a' (97).
    // With unsigned bytes this name would be last.
    EXPECT_EQ(reader->entry(0).lookupName, "\xC3\xA9t\xC3\xA9.png");
    EXPECT_EQ(reader->entry(1).lookupName, "_");
    for (const char* name : {"b", "\xC3\xA9t\xC3\xA9.png", "ba", "a", "_"}) EXPECT_NE(reader->find(name), -1) << name;
}

TEST_F(KvxArchiveTest, DuplicateLookupNamesFindOneOfThem) {
    // Both records have the lookup name x.txt once their folders are dropped. Which one wins is
    // left open, but the result has to be one of the two whole texts.
    open(kvx::encodeArchive({record("one/x.txt", "first"), record("two/x.txt", "second")}));
    const std::string got = read("x.txt");
    EXPECT_TRUE(got == "first" || got == "second") << got;
}

// Damaged header fields stop the scan; everything before the damage stays readable.
TEST_F(KvxArchiveTest, DamagedHeadersStopTheScanSafely) {
    struct Case {
        const char* what;
        RecordSpec bad;
        const char* logText;
    };
    RecordSpec longName = record("bad.txt", "x");
    longName.nameLengthOverride = 1024;
    RecordSpec negativeName = record("bad.txt", "x");
    negativeName.nameLengthOverride = 0xFFFF;  // -1 as a signed 16-bit length
    RecordSpec negativeExtra = record("bad.txt", "x");
    // 0x8000 is -32768 as a signed 16-bit length.
    negativeExtra.extraLengthOverride = 0x8000;
    RecordSpec pastEnd = record("bad.txt", "x", kvx::kMethodStored);
    // Just 15 below the largest signed 32-bit number, so adding the data's offset in 32 bits would
    // overflow and could seem to lie inside the file.
    pastEnd.compressedSizeOverride = 0x7FFFFFF0;
    RecordSpec pastEndBlock = record("bad.txt", "x", kvx::kMethodStored);
    pastEndBlock.sizeBlock = true;
    // The same check for a size given in the block; as a signed 32-bit number this one is -1.
    pastEndBlock.compressedSizeOverride = 0xFFFFFFFF;
    const Case cases[] = {
        {"name length 1024", longName, "invalid name length"},
        {"negative name length", negativeName, "invalid name length"},
        {"negative extra length", negativeExtra, "invalid extra field length"},
        {"data past the end", pastEnd, "past the end of the file"},
        {"size block past the end", pastEndBlock, "past the end of the file"},
    };
    for (const Case& c : cases) {
        // Several cases share a log text, so lines left from the case before could satisfy the
        // check below.
        log.lines.clear();
        if (reader) reader->drop();
        reader = nullptr;
        // The bad record sits between two good ones. Only good.txt is listed: a header that cannot
        // be believed gives no place to look for the next, so after.txt is lost too.
        open(kvx::encodeArchive({record("good.txt", "still here"), c.bad, record("after.txt", "lost")}));
        EXPECT_EQ(reader->entryCount(), 1u) << c.what;
        EXPECT_EQ(read("good.txt"), "still here") << c.what;
        EXPECT_TRUE(log.contains(c.logText)) << c.what;
    }
}

// Entries whose data cannot be what the header claims are refused when opened.
TEST_F(KvxArchiveTest, DamagedEntriesAreRefusedWithALogLine) {
    RecordSpec storedTooBig = record("stored.txt", "abc", kvx::kMethodStored);
    // Three stored bytes cannot yield the 1000 claimed.
    storedTooBig.uncompressedSizeOverride = 1000;
    RecordSpec inflateTooBig = record("huge.txt", "abc");
    inflateTooBig.uncompressedSizeOverride = 0xFFFFFFF0;
    RecordSpec inflateShort = record("short.txt", "some text that deflates");
    // The text is 23 bytes long. Claiming 5 here and 200 below covers data that inflates to more
    // and to less than the header says.
    inflateShort.uncompressedSizeOverride = 5;
    RecordSpec inflateLong = record("long.txt", "some text that deflates");
    inflateLong.uncompressedSizeOverride = 200;
    RecordSpec unsupported = record("odd.txt", "abc", 9);
    std::vector<uint8_t> archive =
        kvx::encodeArchive({storedTooBig, inflateTooBig, inflateShort, inflateLong, unsupported});
    // A deflate record whose bytes are not a deflate stream.
    RecordSpec notDeflate = record("broken.txt", "", kvx::kMethodStored);
    // The low three bits of 0xFF announce a last block of type 3, which deflate reserves, so
    // decoding fails at the very start.
    notDeflate.data = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    notDeflate.uncompressedSizeOverride = 6;
    std::vector<uint8_t> broken = kvx::encodeArchive({notDeflate});
    broken[8] = 8;  // claim deflate for stored garbage
    archive.insert(archive.end(), broken.begin(), broken.end());
    const std::vector<uint8_t> tail = kvx::encodeArchive({record("fine.txt", "fine")});
    archive.insert(archive.end(), tail.begin(), tail.end());
    open(archive);
    // Five records, the broken one and fine.txt: the headers can all be followed, so the scan
    // lists the damaged entries too and they only fail when opened.
    ASSERT_EQ(reader->entryCount(), 7u);

    const struct {
        const char* name;
        const char* logText;
    } cases[] = {
        {"stored.txt", "larger than its stored data"}, {"huge.txt", "Error decompressing"},
        {"short.txt", "Error decompressing"},          {"long.txt", "Error decompressing"},
        {"odd.txt", "file has unsupported compression method."}, {"broken.txt", "Error decompressing"},
    };
    for (const auto& c : cases) {
        log.lines.clear();
        EXPECT_EQ(read(c.name), "<none>") << c.name;
        EXPECT_TRUE(log.contains(c.logText)) << c.name;
        EXPECT_TRUE(log.contains(c.name)) << c.name;
    }
    // Six refusals on the same reader must not spoil reading a sound entry after them.
    EXPECT_EQ(read("fine.txt"), "fine");
}

// Only a regular file is mounted, and checking never waits on a named pipe.
TEST_F(KvxArchiveTest, MountRefusesWhatIsNotARegularFileWithoutWaiting) {
    namespace sfs = std::filesystem;
    const sfs::path dir = sfs::path(::testing::TempDir()) / "kvx_node_test";
    sfs::remove_all(dir);
    sfs::create_directories(dir / "folder.kvx");
    const std::string pipePath = (dir / "pipe.kvx").string();
    NamedPipe pipe(pipePath);
    ASSERT_TRUE(pipe.ok());
    EXPECT_FALSE(KvxArchiveLoader::mount(device, (dir / "folder.kvx").string().c_str()));
    // Starts as true so that the check below only passes if the call really ran and returned
    // false.
    bool mounted = true;
    // Opening a named pipe for reading normally blocks until someone opens it for writing, so a
    // mount that opened first and checked later would hang here.
    EXPECT_TRUE(pipe.returnsWithoutAWriter([&] { mounted = KvxArchiveLoader::mount(device, pipePath.c_str()); }));
    EXPECT_FALSE(mounted);
    sfs::remove_all(dir);
}

// Mounted through the engine: the archive answers before the disk, names fall through to it.
TEST_F(KvxArchiveTest, MountedArchiveComesBeforeTheDisk) {
    namespace sfs = std::filesystem;
    const sfs::path dir = sfs::path(::testing::TempDir()) / "kvx_mount_test";
    sfs::remove_all(dir);
    sfs::create_directories(dir / "data2");
    sfs::create_directories(dir / "data" / "gui");
    std::ofstream(dir / "data" / "gui" / "both.txt") << "from disk";
    std::ofstream(dir / "data" / "gui" / "disk_only.txt") << "disk only";
    ASSERT_TRUE(kvx::writeFile((dir / "data2" / "resource.kvx").string(),
                               kvx::encodeArchive({record("data/gui/both.txt", "from archive")})));

    // The paths below are relative to the test folder. The working directory belongs to the whole
    // process, so it is put back at the end for the tests that follow.
    const io::path previous = fs->getWorkingDirectory();
    ASSERT_TRUE(fs->changeWorkingDirectoryTo(dir.string().c_str()));
    EXPECT_FALSE(KvxArchiveLoader::mount(device, "data2/missing.kvx"));
    ASSERT_TRUE(KvxArchiveLoader::mount(device, "data2/resource.kvx"));

    // Reads through the engine's file system, not through the fixture's reader, which stays null
    // in this test.
    auto readVia = [&](const char* name) {
        io::IReadFile* file = fs->createAndOpenFile(name);
        if (!file) return std::string("<none>");
        std::string text(static_cast<size_t>(file->getSize()), '\0');
        file->read(&text[0], static_cast<u32>(text.size()));
        file->drop();
        return text;
    };
    EXPECT_EQ(readVia("data/gui/both.txt"), "from archive");
    EXPECT_EQ(readVia("data/gui/disk_only.txt"), "disk only");
    EXPECT_TRUE(fs->existFile("data/gui/both.txt"));
    // Only the archive can answer this: the disk has no such name in the working directory, while
    // the archive matches without folder or case.
    EXPECT_TRUE(fs->existFile("Both.TXT"));
    EXPECT_EQ(readVia("data/gui/nowhere.txt"), "<none>");

    fs->changeWorkingDirectoryTo(previous);
    sfs::remove_all(dir);
}

}  // namespace
