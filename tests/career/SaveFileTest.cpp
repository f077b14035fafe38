// Save file: slot summaries, load, save, the scramble, the refusals and the atomic replace.
#include <gtest/gtest.h>

#include <dirent.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "career/ShopPage.h"
#include "career/data/CourseTable.h"
#include "career/data/SaveFile.h"
#include "support/NamedPipe.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Reads the whole file as raw bytes. A file that can't be opened gives an empty vector, the same
// as a file of zero length, so tests that care about the difference also look at stat or the
// directory listing.
Bytes readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Truncates first, so the file afterwards holds exactly these bytes and no tail of a longer
// earlier content. The stream closes on return, which flushes the data before the code under test
// opens the path.
void writeFile(const std::string& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Scripted draws of the pseudo-random generator, for choosing salts.
std::vector<int> scriptedDraws;
// Position in the script, shared by all tests in the process. It only goes back to 0 through
// scriptDraws, so a test that uses scriptedDraw has to set its own script first.
size_t nextDraw = 0;
// Wraps round at the end of the script, so {9, 9} can serve more than two draws. The script must
// not be empty, since the index is taken modulo its size.
int scriptedDraw() { return scriptedDraws[nextDraw++ % scriptedDraws.size()]; }
void scriptDraws(std::vector<int> draws) {
    scriptedDraws = std::move(draws);
    nextDraw = 0;
}

// A career some races in: two parts bought, a few results and best times.
ProgressRecord playedCareer() {
    // The baseline that other tests damage or extend, so it has to satisfy each record rule
    // itself. Owned ids and equipped rows must agree: id 1101 is row 1 of category 1 and id 1301
    // is row 1 of category 3, matching equipped[1] and equipped[3]. results[course][place - 1]
    // counts finishes, so results[3][0] = 2 is two wins on course 3, and those races are what
    // permit the best time on that course.
    ProgressRecord record;
    initProgressRecord(record);
    record.gameMode = 1;
    record.tutorialPlayed = 1;
    record.driveMode = 0;
    startCareer(record);
    record.ownedItems[6] = 1101;
    record.ownedItems[7] = 1301;
    record.equipped[1] = 1;
    record.equipped[3] = 1;
    record.credits = 2345;
    record.results[3][0] = 2;
    record.results[4][1] = 1;
    record.results[0][3] = 5;
    // First split, second split, finish and a reserved word. The times run from the start of the
    // race, so they must rise strictly: 61000 < 122000 < 183456.
    record.bestTimes[3] = {61000, 122000, 183456, 0};
    record.unlockLevel = 3;
    return record;
}

// Gives each test its own new directory with the save path inside it but no save file yet. Tests
// that save call createEmptyFile or writeFile first, because saveSlot reports ENOENT for a missing
// file. Keeping the directory private also lets tests compare its complete listing to detect
// leftover temporary files.
class CareerSaveFile : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the unique name over the X characters, so this must be a writable array
        // and not a pointer to a literal.
        char pattern[] = "/tmp/vantrel_save_XXXXXX";
        // A fatal failure here makes GoogleTest skip the test body but still run TearDown. With
        // dir empty, opendir then fails and there is nothing to delete.
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
        path = dir + "/datastore.sav";
    }
    void TearDown() override {
        // On POSIX, remove deletes files, links, pipes and empty directories, but not a directory
        // with content. A test that fills a subdirectory has to empty it itself, or the rmdir
        // below fails too.
        for (const std::string& name : filesInDir()) std::remove((dir + "/" + name).c_str());
        rmdir(dir.c_str());
    }
    // Names come in whatever order readdir gives, so a test that expects several entries has to
    // sort before comparing. A directory that can't be opened lists as empty.
    std::vector<std::string> filesInDir() const {
        std::vector<std::string> names;
        if (DIR* d = opendir(dir.c_str())) {
            while (dirent* entry = readdir(d)) {
                const std::string name = entry->d_name;
                if (name != "." && name != "..") names.push_back(name);
            }
            closedir(d);
        }
        return names;
    }
    // Goes through readSlotSummaries with creation on, the same way the save screen makes the
    // file, and leaves a file of zero bytes. The ASSERT inside only leaves this helper; the
    // calling test carries on.
    void createEmptyFile() {
        ProgressRecord images[kSaveSlotCount];
        ASSERT_TRUE(readSlotSummaries(images, true, path.c_str()));
    }
    // The file must reach at least to the end of the slot: slot 2 needs 3 * kSaveSlotSize bytes.
    // The range is not checked here.
    Bytes slotBytes(int32_t slot) const {
        const Bytes file = readFile(path);
        return Bytes(file.begin() + slot * kSaveSlotSize, file.begin() + (slot + 1) * kSaveSlotSize);
    }
    // Compares every byte, so salt, save time and reserved fields count as well. Two saves of one
    // career differ by this test until salt and saveTime are made equal.
    static bool sameRecord(const ProgressRecord& a, const ProgressRecord& b) {
        return std::memcmp(&a, &b, sizeof a) == 0;
    }

    std::string dir;
    std::string path;
};

// Returns true for size 0.
bool allZero(const void* data, size_t size) {
    const uint8_t* p = static_cast<const uint8_t*>(data);
    for (size_t i = 0; i < size; ++i) {
        if (p[i] != 0) return false;
    }
    return true;
}

TEST_F(CareerSaveFile, MissingFileGivesEmptySlotsAndOnlyTheSaveScreenCreatesIt) {
    ProgressRecord images[kSaveSlotCount];
    // Fills the images with a non-zero pattern so that slots the call failed to clear would show
    // up. The array has to come back zeroed even when the call returns false.
    std::memset(images, 0x77, sizeof images);
    EXPECT_FALSE(readSlotSummaries(images, false, path.c_str()));
    EXPECT_TRUE(allZero(images, sizeof images));
    EXPECT_TRUE(filesInDir().empty());

    std::memset(images, 0x77, sizeof images);
    EXPECT_TRUE(readSlotSummaries(images, true, path.c_str()));
    EXPECT_TRUE(allZero(images, sizeof images));
    struct stat st;
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_size, 0);

    // Creation covers the file alone: a missing parent directory is not made and the call fails.
    ProgressRecord noDir[kSaveSlotCount];
    EXPECT_FALSE(readSlotSummaries(noDir, true, (dir + "/missing/datastore.sav").c_str()));
}

TEST_F(CareerSaveFile, RoundTripsUnderDifferentSalts) {
    createEmptyFile();
    const ProgressRecord career = playedCareer();

    ProgressRecord first = career;
    // The first draw becomes the high half of the salt and the second the low half: 0x1234 and
    // 0x0042 give 0x12340042. Both are below 65535, so the modulo leaves them unchanged.
    scriptDraws({0x1234, 0x0042});
    ASSERT_TRUE(saveSlot(first, 2, path.c_str(), scriptedDraw));
    EXPECT_EQ(first.salt, 0x12340042u);
    ProgressRecord second = career;
    scriptDraws({7, 65000});
    ASSERT_TRUE(saveSlot(second, 5, path.c_str(), scriptedDraw));
    EXPECT_EQ(second.salt, (7u << 16) | 65000u);

    // The bodies differ between the two salts and from the plain record.
    const Bytes a = slotBytes(2);
    const Bytes b = slotBytes(5);
    // saveSlot has already put the salt and save time into first, so this is the exact record that
    // slot 2 was encoded from. The comparisons start at byte 36 because the head before it is
    // stored unscrambled and would match.
    const uint8_t* plain = reinterpret_cast<const uint8_t*>(&first);
    EXPECT_NE(std::memcmp(a.data() + 36, b.data() + 36, 728 - 36), 0);
    EXPECT_NE(std::memcmp(a.data() + 36, plain + 36, 728 - 36), 0);
    // The record ends at byte 728, and the rest of the slot is filled with zeros.
    EXPECT_TRUE(allZero(a.data() + 728, kSaveSlotSize - 728));

    ProgressRecord loaded;
    initProgressRecord(loaded);
    ASSERT_TRUE(loadSlot(loaded, 2, path.c_str()));
    EXPECT_TRUE(sameRecord(loaded, first));
    ASSERT_TRUE(loadSlot(loaded, 5, path.c_str()));
    EXPECT_TRUE(sameRecord(loaded, second));

    // Apart from the salt, the two loads are the same career.
    ProgressRecord fromFirst;
    ASSERT_TRUE(loadSlot(fromFirst, 2, path.c_str()));
    // The clock may move on a second between the two saves, so the save time is aligned along with
    // the salt before the whole records are compared.
    fromFirst.salt = loaded.salt;
    fromFirst.saveTime = loaded.saveTime;
    EXPECT_TRUE(sameRecord(fromFirst, loaded));
}

TEST_F(CareerSaveFile, SaveSetsTheHeadValuesAndKeepsTheHeadPlain) {
    createEmptyFile();
    ProgressRecord record = playedCareer();
    // Taken before the save so that the stored time can be checked as a range between two clock
    // readings; an exact value would fail whenever a second passes in between.
    const int64_t before = static_cast<int64_t>(std::time(nullptr));
    scriptDraws({100, 200});
    ASSERT_TRUE(saveSlot(record, 0, path.c_str(), scriptedDraw));
    EXPECT_EQ(record.savedCredits, 2345);
    EXPECT_GE(record.saveTime, before);
    EXPECT_LE(record.saveTime, static_cast<int64_t>(std::time(nullptr)));
    EXPECT_EQ(record.completedCourses, 1);  // course 3; second places and the practice track's 4th places do not count

    const Bytes slot = slotBytes(0);
    // Summaries are read without unscrambling, so everything a list line shows must sit in this
    // plain head, byte for byte as in the record.
    EXPECT_EQ(std::memcmp(slot.data(), &record, kSlotPlainHeadSize), 0);
    ProgressRecord images[kSaveSlotCount];
    ASSERT_TRUE(readSlotSummaries(images, false, path.c_str()));
    EXPECT_EQ(images[0].marker, kProgressRecordMarker);
    EXPECT_EQ(images[0].salt, (100u << 16) | 200u);
    EXPECT_EQ(images[0].saveTime, record.saveTime);
    EXPECT_EQ(images[0].gameMode, 1);
    EXPECT_EQ(images[0].completedCourses, 1);
    EXPECT_EQ(images[0].savedCredits, 2345);
    EXPECT_NE(images[0].credits, 2345);  // the body is still scrambled in a summary
    for (int32_t i = 1; i < kSaveSlotCount; ++i) EXPECT_EQ(images[i].marker, 0u);
}

// The stored words of a known record: existing save files depend on K, R and the key's update.
TEST_F(CareerSaveFile, ScrambleIsStable) {
    uint8_t slot[kSaveSlotSize] = {};
    // Puts the word's index into the first byte of each 32-bit word: offset 36 holds 9 and offset
    // 724 holds 181, so all values fit in a byte. On a little-endian machine the word then equals
    // its index.
    for (int32_t offset = 36; offset < 728; offset += 4) slot[offset] = static_cast<uint8_t>(offset / 4);
    scrambleSlotBody(slot, 0x00010002);
    uint32_t words[4];
    std::memcpy(words, slot + 36, sizeof words);
    // Undoing the XOR with 9 gives the first key, 0x6B1C4E25. The later words also depend on how
    // the key is updated, so a change to that rule shows up from words[1] on even if this one
    // still matches.
    EXPECT_EQ(words[0], 0x6B1C4E2Cu);  // 9 ^ (0x00010002 ^ K)
    EXPECT_EQ(words[1], 0xE2712B5Bu);
    EXPECT_EQ(words[2], 0x895A8F12u);
    EXPECT_EQ(words[3], 0xD478CC4Du);
    unscrambleSlotBody(slot, 0x00010002);
    for (int32_t offset = 36; offset < 728; offset += 4) ASSERT_EQ(slot[offset], offset / 4);
}

TEST_F(CareerSaveFile, SaltZeroMeansAPlainBody) {
    // A slot written plain under salt 0 loads as it is.
    ProgressRecord plain = playedCareer();
    // The record is copied into the file directly, without encodeSlot, so the test shows that the
    // loader itself takes salt 0 as unscrambled.
    plain.salt = 0;
    plain.saveTime = 1700000000;
    Bytes file(kSaveFileSize, 0);
    std::memcpy(file.data() + 3 * kSaveSlotSize, &plain, sizeof plain);
    writeFile(path, file);
    ProgressRecord loaded;
    initProgressRecord(loaded);
    ASSERT_TRUE(loadSlot(loaded, 3, path.c_str()));
    EXPECT_TRUE(sameRecord(loaded, plain));

    // When both draws give 0 the saver stores the body plain, never scrambled under salt 0.
    ProgressRecord record = playedCareer();
    // All three values are multiples of 65535, so each draw gives 0 and a third draw would not
    // rescue the salt either. 131070 is 2 * 65535.
    scriptDraws({0, 65535, 131070});
    ASSERT_TRUE(saveSlot(record, 4, path.c_str(), scriptedDraw));
    EXPECT_EQ(record.salt, 0u);
    // The whole record can be compared here, not only the head, because under salt 0 the body is
    // stored as it stands.
    EXPECT_EQ(std::memcmp(slotBytes(4).data(), &record, sizeof record), 0);
    ASSERT_TRUE(loadSlot(loaded, 4, path.c_str()));
    EXPECT_TRUE(sameRecord(loaded, record));
}

// Each half lies between 0 and 65534, so 0xFFFF can't occur in either. 65534 stays 0xFFFE, 65538
// becomes 3, and 196604 (2 * 65535 + 65534) becomes 65534 again.
TEST(CareerSaveSalt, HalvesComeFromTwoDrawsModulo65535) {
    scriptDraws({65534, 1});
    EXPECT_EQ(drawSaveSalt(scriptedDraw), 0xFFFE0001u);
    scriptDraws({65535 + 3, 2 * 65535 + 65534});
    EXPECT_EQ(drawSaveSalt(scriptedDraw), 0x0003FFFEu);
}

// Saving the last slot into a file of zero bytes has to fill slots 0 to 8 with zeros, so they read
// as empty and not as damaged. Without the padding the slot could not lie at 9 * kSaveSlotSize.
TEST_F(CareerSaveFile, SlotNineOfAnEmptyFileMakesAFullFile) {
    createEmptyFile();
    ProgressRecord record = playedCareer();
    ASSERT_TRUE(saveSlot(record, 9, path.c_str()));
    EXPECT_EQ(readFile(path).size(), static_cast<size_t>(kSaveFileSize));
    ProgressRecord images[kSaveSlotCount];
    ASSERT_TRUE(readSlotSummaries(images, false, path.c_str()));
    for (int32_t i = 0; i < 9; ++i) {
        EXPECT_TRUE(allZero(&images[i], sizeof images[i])) << "slot " << i;
        EXPECT_EQ(slotSummaryLine(images[i]), "");
    }
    EXPECT_EQ(images[9].marker, kProgressRecordMarker);
    // Starts from a filled career, so a loader that cleared or partly wrote its output before
    // refusing the empty slot would be noticed.
    ProgressRecord loaded = playedCareer();
    const ProgressRecord untouched = loaded;
    EXPECT_FALSE(loadSlot(loaded, 0, path.c_str()));  // an empty slot holds no career
    EXPECT_TRUE(sameRecord(loaded, untouched));
}

TEST_F(CareerSaveFile, ShortFileHasOnlyItsWholeSlots) {
    ProgressRecord record = playedCareer();
    // encodeSlot takes the salt from the record as it is; only saveSlot draws a new one. Tests
    // that build slots by hand therefore set it themselves.
    record.salt = 0x00050006;
    uint8_t slot[kSaveSlotSize];
    encodeSlot(record, slot);
    Bytes file(slot, slot + kSaveSlotSize);
    // These 500 bytes include the plain head with a valid marker, so a reader that looked at the
    // head alone would list slot 1 as saved. A slot counts only when all its bytes are there.
    file.insert(file.end(), slot, slot + 500);  // slot 1 cut off
    writeFile(path, file);

    ProgressRecord images[kSaveSlotCount];
    ASSERT_TRUE(readSlotSummaries(images, false, path.c_str()));
    EXPECT_EQ(images[0].marker, kProgressRecordMarker);
    for (int32_t i = 1; i < kSaveSlotCount; ++i) EXPECT_TRUE(allZero(&images[i], sizeof images[i])) << i;

    ProgressRecord loaded;
    initProgressRecord(loaded);
    const ProgressRecord fresh = loaded;
    EXPECT_FALSE(loadSlot(loaded, 1, path.c_str()));
    // Slot 9 lies wholly past the end of the file, while slot 1 above starts inside it. Both are
    // refused and leave the record alone.
    EXPECT_FALSE(loadSlot(loaded, 9, path.c_str()));
    EXPECT_TRUE(sameRecord(loaded, fresh));
    EXPECT_TRUE(loadSlot(loaded, 0, path.c_str()));
    EXPECT_EQ(loaded.credits, 2345);

    // Saving slot 1 completes it; the file then ends with slot 1.
    ASSERT_TRUE(saveSlot(record, 1, path.c_str()));
    EXPECT_EQ(readFile(path).size(), static_cast<size_t>(2 * kSaveSlotSize));
    EXPECT_TRUE(loadSlot(loaded, 1, path.c_str()));
}

TEST_F(CareerSaveFile, LoadRecomputesTheUnlockLevel) {
    createEmptyFile();
    ProgressRecord record = playedCareer();
    // A win on course 7, in addition to the wins on course 3 that playedCareer has. The stored
    // levels below, 12 and -100, match neither course, yet both slots must load: a wrong level is
    // replaced and is no reason to refuse.
    record.results[7][0] = 1;
    record.unlockLevel = 12;
    ASSERT_TRUE(saveSlot(record, 0, path.c_str()));
    record.unlockLevel = -100;
    ASSERT_TRUE(saveSlot(record, 1, path.c_str()));
    ProgressRecord loaded;
    // Whatever was stored, the level is the highest of the courses won: GEMINI and LIBRA here.
    const int32_t expected = std::max(courseTable[3].unlockLevel, courseTable[7].unlockLevel);
    // Guards the test itself. If the course table ever made 12 the right answer, slot 0 would pass
    // without any recomputation.
    ASSERT_NE(expected, 12);
    ASSERT_TRUE(loadSlot(loaded, 0, path.c_str()));
    EXPECT_EQ(loaded.unlockLevel, expected);
    ASSERT_TRUE(loadSlot(loaded, 1, path.c_str()));
    EXPECT_EQ(loaded.unlockLevel, expected);
}

TEST_F(CareerSaveFile, RefusesSlotsThatWouldBreakTheGame) {
    struct Case {
        const char* what;
        // A plain function pointer is enough because the lambdas below capture nothing.
        void (*damage)(ProgressRecord&);
    };
    // Each entry breaks a rule in an otherwise valid playedCareer, so the refusal can be traced to
    // that change. Several sit right at a limit: kMaxCareerCredits + 1, or a second split of
    // 183456 equal to the finish time. Others need two writes to isolate one rule: the rival hull
    // is both equipped and owned, so it can't be refused merely for being unowned. The owned list
    // ends at its first 0, which is why moving 1301 behind a 0 leaves the equipped engine unowned.
    const Case cases[] = {
        {"wrong marker", [](ProgressRecord& r) { r.marker = kProgressRecordMarker + 1; }},
        {"marker 0", [](ProgressRecord& r) { r.marker = 0; }},
        {"game mode 2", [](ProgressRecord& r) { r.gameMode = 2; }},
        {"game mode -1", [](ProgressRecord& r) { r.gameMode = -1; }},
        {"hull row past the table", [](ProgressRecord& r) { r.equipped[0] = 8; }},
        {"battery row -1", [](ProgressRecord& r) { r.equipped[2] = -1; }},
        {"side engine row 99", [](ProgressRecord& r) { r.equipped[4] = 99; }},
        {"rival hull equipped and owned", [](ProgressRecord& r) { r.equipped[0] = 5; r.ownedItems[8] = 2000; }},
        {"engine equipped but not owned", [](ProgressRecord& r) { r.equipped[3] = 2; }},
        {"equipped part listed only after the end of the list", [](ProgressRecord& r) {
             r.ownedItems[7] = 0;  // 1301 now lies beyond the terminating 0
             r.ownedItems[9] = 1301;
         }},
        {"unknown owned id", [](ProgressRecord& r) { r.ownedItems[8] = 1005; }},
        {"rival part owned", [](ProgressRecord& r) { r.ownedItems[8] = 2100; }},
        {"negative owned id", [](ProgressRecord& r) { r.ownedItems[8] = -1000; }},
        {"owned twice", [](ProgressRecord& r) { r.ownedItems[8] = 1100; }},
        {"negative credits", [](ProgressRecord& r) { r.credits = -50000; }},
        {"more credits than a career can earn", [](ProgressRecord& r) { r.credits = kMaxCareerCredits + 1; }},
        {"drive mode 2", [](ProgressRecord& r) { r.driveMode = 2; }},
        {"tutorial flag 7", [](ProgressRecord& r) { r.tutorialPlayed = 7; }},
        {"ending flag 255", [](ProgressRecord& r) { r.endingSeen = 255; }},
        {"negative place counter", [](ProgressRecord& r) { r.results[4][2] = -1; }},
        {"millions of wins", [](ProgressRecord& r) { r.results[5][0] = 3000000 + kMaxPlaceCount; }},
        {"races on the tutorial track", [](ProgressRecord& r) { r.results[13][3] = 1; }},
        {"a best time on course 15", [](ProgressRecord& r) { r.bestTimes[15] = {1000, 2000, 3000, 0}; }},
        {"best time without a race", [](ProgressRecord& r) { r.bestTimes[6] = {61000, 122000, 183000, 0}; }},
        {"first split after the second", [](ProgressRecord& r) { r.bestTimes[3].lap1Split = 130000; }},
        {"second split at the finish", [](ProgressRecord& r) { r.bestTimes[3].lap2Split = 183456; }},
        {"negative split", [](ProgressRecord& r) { r.bestTimes[3].lap1Split = -5; }},
        {"empty best time with a finish", [](ProgressRecord& r) { r.bestTimes[4] = {0, 0, 90000, 0}; }},
        {"best time's reserved word", [](ProgressRecord& r) { r.bestTimes[3].reserved = 1; }},
        {"reserved bytes after the flags", [](ProgressRecord& r) { r.reserved42[3] = 1; }},
        {"reserved bytes after equipped", [](ProgressRecord& r) { r.reserved72[11] = 0x80; }},
        {"reserved bytes at the end", [](ProgressRecord& r) { r.reserved724[0] = 1; }},
        {"reserved bytes in the head", [](ProgressRecord& r) { r.reserved8[2] = 1; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Salt 0 stores the body plain and the other salt scrambles it. Both must be refused,
        // which shows that the rules are checked on the decoded values whichever way the slot was
        // stored.
        for (uint32_t salt : {0u, 0x2A2A0101u}) {
            ProgressRecord damaged = playedCareer();
            c.damage(damaged);
            damaged.salt = salt;
            uint8_t slot[kSaveSlotSize];
            encodeSlot(damaged, slot);
            writeFile(path, Bytes(slot, slot + kSaveSlotSize));

            ProgressRecord record = playedCareer();
            // Makes the record in play differ from the 2345 credits in the slot, so even a partial
            // copy from the refused slot would change it.
            record.credits = 999;
            const ProgressRecord before = record;
            EXPECT_FALSE(loadSlot(record, 0, path.c_str()));
            EXPECT_TRUE(sameRecord(record, before));
        }
    }
}

TEST_F(CareerSaveFile, AcceptsWhatAPlayedCareerCanHold) {
    ProgressRecord career = playedCareer();
    // Every shop part owned, the best of each equipped; anything after the list's end is ignored.
    const int32_t owned[] = {1000, 1100, 1200, 1300, 1400, 1201, 1001, 1002, 1003, 1004,
                             1101, 1102, 1202, 1203, 1301, 1302, 1401, 1402};
    // Clears the old ids first. The 18 copied below fill indexes 0 to 17, and the 0 at index 18
    // ends the list.
    std::memset(career.ownedItems, 0, sizeof career.ownedItems);
    std::memcpy(career.ownedItems, owned, sizeof owned);
    // Lies beyond that terminating 0, so this unknown id is not judged. The load still copies it
    // unchanged, as the check on the loaded record shows.
    career.ownedItems[20] = 4242;
    const int32_t best[] = {3, 2, 3, 2, 2};
    std::memcpy(career.equipped, best, sizeof best);
    career.credits = 0;
    career.salt = 0x0BAD0001;
    // The extremes a career reaches: counters at the top, every course raced with a best time,
    // both flags set, the drive mode toggled.
    for (int32_t c = 0; c <= kLastChampionshipCourse; ++c) {
        // c % 4 moves the full counter through the four places from course to course, so each
        // column is tried at its limit. It also gives every course a recorded race, without which
        // the best time on the next line would be refused.
        career.results[c][c % 4] = kMaxPlaceCount;
        // The smallest whole times that satisfy 0 < first split < second split < finish.
        career.bestTimes[c] = {1, 2, 3, 0};
    }
    career.endingSeen = 1;
    career.driveMode = 1;
    uint8_t slot[kSaveSlotSize];
    encodeSlot(career, slot);
    writeFile(path, Bytes(slot, slot + kSaveSlotSize));
    ProgressRecord loaded;
    ASSERT_TRUE(loadSlot(loaded, 0, path.c_str()));
    EXPECT_EQ(loaded.ownedItems[20], 4242);
    EXPECT_EQ(loaded.equipped[0], 3);
}

TEST_F(CareerSaveFile, TheMostCreditsACareerHoldsLoad) {
    ProgressRecord career = playedCareer();
    // The accepted side of the limit. One credit more is in the list of refused cases, so together
    // they fix the comparison as inclusive.
    career.credits = kMaxCareerCredits;
    career.salt = 0x00420042;
    uint8_t slot[kSaveSlotSize];
    encodeSlot(career, slot);
    ProgressRecord loaded;
    ASSERT_TRUE(decodeSlot(slot, loaded));
    EXPECT_EQ(loaded.credits, kMaxCareerCredits);
}

// The scramble's running key carries a flipped bit on through the words after it, so a one-bit
// fault anywhere in a scrambled body breaks the record's rules somewhere: it never loads as a
// career with other numbers (a flip at byte 300 once loaded as millions of wins).
TEST(CareerSlotDamage, EveryOneBitFlipInAScrambledBodyIsRefused) {
    ProgressRecord career = playedCareer();
    // Must not be 0: a plain body has no running key, so a flipped bit would stay within its own
    // word and could pass as a different valid number.
    career.salt = 0x3C3C0707;
    career.saveTime = 1700000000;
    uint8_t slot[kSaveSlotSize];
    encodeSlot(career, slot);
    ProgressRecord loaded;
    // The undamaged slot has to load first; otherwise the refusals below would prove nothing about
    // the flipped bits.
    ASSERT_TRUE(decodeSlot(slot, loaded));
    int32_t loadedAfterFlip = 0;
    // Covers the scrambled part of the record only. The head before it is stored plain, where no
    // key spreads a change, and the padding behind the record holds no career data.
    for (size_t byte = kSlotPlainHeadSize; byte < sizeof(ProgressRecord); ++byte) {
        for (int bit = 0; bit < 8; ++bit) {
            uint8_t damaged[kSaveSlotSize];
            // Starts again from the intact slot, so exactly one bit is wrong on each pass and
            // flips do not add up.
            std::memcpy(damaged, slot, sizeof damaged);
            damaged[byte] ^= static_cast<uint8_t>(1u << bit);
            ProgressRecord record = playedCareer();
            if (decodeSlot(damaged, record)) {
                ++loadedAfterFlip;
                ADD_FAILURE() << "byte " << byte << " bit " << bit << " loaded";
            }
        }
    }
    EXPECT_EQ(loadedAfterFlip, 0);
}

// Careers played by the game's own rules (races of every kind, purchases, fitting parts, the
// drive mode key) are never refused: after every step the record holds and loads from a slot.
TEST(CareerSlotDamage, CareersPlayedByTheRulesAlwaysLoad) {
    // The fixed seed makes a failing career and race number reproducible. The output of mt19937 is
    // laid down by the C++ standard.
    std::mt19937 random(20261218);
    // Gives 0 to n - 1, and n must be positive. A plain modulo is used because the results of the
    // standard distributions may differ between library implementations, which would change the
    // careers played from the same seed.
    const auto below = [&random](int32_t n) { return static_cast<int32_t>(random() % static_cast<uint32_t>(n)); };
    for (int32_t careerIndex = 0; careerIndex < 24; ++careerIndex) {
        SCOPED_TRACE("career " + std::to_string(careerIndex));
        ProgressRecord record;
        initProgressRecord(record);
        record.gameMode = careerIndex % 2;
        // Changes every second career while the game mode changes every career, so four careers in
        // a row cover all four combinations: (0,0), (1,0), (0,1) and (1,1).
        record.tutorialPlayed = static_cast<uint8_t>(careerIndex / 2 % 2);
        record.driveMode = record.gameMode == 0 ? 1 : 0;
        startCareer(record);
        ASSERT_TRUE(careerRecordConsistent(record));
        for (int32_t raceIndex = 0; raceIndex < 400; ++raceIndex) {
            const int32_t course = below(kLastChampionshipCourse + 1);
            const int32_t prize = courseTable[course].prize;
            // Times are cumulative. Each lap adds 15000 to 104999, so lap1 < lap2 < finish holds
            // for every draw, as the best time rules demand.
            const int32_t lap1 = 15000 + below(90000);
            const int32_t lap2 = lap1 + 15000 + below(90000);
            const int32_t finish = lap2 + 15000 + below(90000);
            RaceResult result{};
            switch (below(3)) {
                case 0: {  // finished, in any place
                    const int32_t place = 1 + below(14);
                    // Integer shares of the prize: a prize of 1000 pays 1000, 500 and 250 for the
                    // first three places and nothing from fourth on.
                    const int32_t earned = place == 1 ? prize : place == 2 ? prize / 2 : place == 3 ? prize / 4 : 0;
                    result = {earned, place, 3, lap1, lap2, finish};
                    break;
                }
                // A retirement costs a tenth of the prize, so credits can also be pushed
                // downwards. The finish time is 0, which keeps it apart from a completed race.
                case 1: result = {-(prize / 10), 13, -1, lap1, 0, 0}; break;  // retired in lap 2
                // The place is drawn from 0 to 14, so it can look like a win although the finish
                // time is 0. Recording such a race must still leave a consistent record.
                default: result = {0, below(15), below(3), lap1, lap2, 0}; break;  // left early
            }
            int32_t next = 5;
            applyRaceResult(record, course, result, next);
            const int32_t category = below(kPartCategoryCount);
            // Drawn from the shop's rows of that category only, so the rival parts that the loader
            // refuses are not asked for here.
            const int32_t row = below(shopRowCount(category));
            // What the purchase returns is not looked at: whether or not it goes through, the
            // record must remain consistent. The same holds for fitting a part below.
            if (below(3) == 0) ShopPage::buyPart(record, category, row);
            if (below(3) == 0) ShopPage::choosePart(record, category, row);  // fits it when owned
            if (below(4) == 0) record.driveMode = record.driveMode ? 0 : 1;
            ASSERT_TRUE(careerRecordConsistent(record)) << "after race " << raceIndex;

            // Works on a copy so that salt, save time and saved credits do not leak into the
            // career being played.
            ProgressRecord saved = record;
            saved.salt = static_cast<uint32_t>(random());
            // encodeSlot is called directly here, so the head values that saveSlot would set have
            // to be filled in by hand.
            saved.savedCredits = saved.credits;
            saved.saveTime = 1700000000 + raceIndex;
            uint8_t slot[kSaveSlotSize];
            encodeSlot(saved, slot);
            ProgressRecord loaded;
            ASSERT_TRUE(decodeSlot(slot, loaded)) << "after race " << raceIndex;
            EXPECT_EQ(std::memcmp(loaded.results, record.results, sizeof record.results), 0);
            EXPECT_EQ(loaded.credits, record.credits);
        }
    }
}

TEST_F(CareerSaveFile, TheListTellsEmptySavedAndDamagedSlots) {
    createEmptyFile();
    ProgressRecord record = playedCareer();
    ASSERT_TRUE(saveSlot(record, 0, path.c_str()));
    ASSERT_TRUE(saveSlot(record, 2, path.c_str()));
    Bytes file = readFile(path);
    // Offset 300 is in the scrambled body, so the head with its marker stays intact. The list must
    // therefore decode the body to tell Damaged from Saved.
    file[2 * kSaveSlotSize + 300] ^= 0x10;  // one bit of slot 2's results
    // The file ended with slot 2, so this makes it longer by all but 10 bytes of slot 3, filled
    // with zeros. An incomplete slot is listed as Empty, not as Damaged.
    file.resize(4 * kSaveSlotSize - 10);    // slot 3 not there whole
    writeFile(path, file);

    ProgressRecord images[kSaveSlotCount];
    SlotState states[kSaveSlotCount];
    // Starts all states at Saved, so an entry that the call did not write would differ from the
    // expected Empty or Damaged.
    std::fill(std::begin(states), std::end(states), SlotState::Saved);
    ASSERT_TRUE(readSlotSummaries(images, false, path.c_str(), states));
    const SlotState expected[kSaveSlotCount] = {SlotState::Saved, SlotState::Empty, SlotState::Damaged,
                                                SlotState::Empty, SlotState::Empty, SlotState::Empty,
                                                SlotState::Empty, SlotState::Empty, SlotState::Empty,
                                                SlotState::Empty};
    EXPECT_TRUE(std::equal(std::begin(states), std::end(states), std::begin(expected)));
    EXPECT_EQ(slotListLine(images[0], states[0]), slotSummaryLine(images[0]));
    EXPECT_EQ(slotListLine(images[1], states[1]), "  //    empty");
    EXPECT_EQ(slotListLine(images[2], states[2]), "  //    damaged: this slot holds no career that can be loaded");
    ProgressRecord loaded = playedCareer();
    EXPECT_FALSE(loadSlot(loaded, 2, path.c_str()));
}

TEST_F(CareerSaveFile, SaveReplacesOneSlotAndKeepsEverythingElse) {
    // The other slots hold a byte pattern and no valid careers, and 100 bytes follow the last
    // slot. The save must carry all of it over unread, including the tail past kSaveFileSize.
    Bytes old(kSaveFileSize + 100);
    for (size_t i = 0; i < old.size(); ++i) old[i] = static_cast<uint8_t>(i * 7 + 3);
    writeFile(path, old);
    // The save puts a new file in place of the old one, so the permissions have to be taken over
    // on purpose. 0640 is unlike the usual default, which would reveal a file made with default
    // rights.
    chmod(path.c_str(), 0640);

    ProgressRecord record = playedCareer();
    ASSERT_TRUE(saveSlot(record, 4, path.c_str()));
    const Bytes now = readFile(path);
    ASSERT_EQ(now.size(), old.size());
    for (size_t i = 0; i < now.size(); ++i) {
        if (i >= 4u * kSaveSlotSize && i < 5u * kSaveSlotSize) continue;
        ASSERT_EQ(now[i], old[i]) << "byte " << i;
    }
    uint8_t expected[kSaveSlotSize];
    // saveSlot left its salt and save time in the record, so encoding it again must give exactly
    // the bytes in the file.
    encodeSlot(record, expected);
    EXPECT_EQ(std::memcmp(now.data() + 4 * kSaveSlotSize, expected, kSaveSlotSize), 0);
    EXPECT_EQ(filesInDir(), std::vector<std::string>{"datastore.sav"});  // no temporary file left
    struct stat st;
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
}

TEST_F(CareerSaveFile, SaveThatFailsHalfWayLeavesTheOldFileIntact) {
    Bytes old(kSaveFileSize);
    for (size_t i = 0; i < old.size(); ++i) old[i] = static_cast<uint8_t>(i ^ 0x5A);
    writeFile(path, old);

    // A child process whose files may not grow past 4096 bytes: the new image is cut off
    // part-way through writing.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // With the signal ignored, a write past the limit fails with EFBIG and saveSlot gets to
        // handle it. With the default action the process would be killed.
        signal(SIGXFSZ, SIG_IGN);
        rlimit limit{4096, 4096};
        setrlimit(RLIMIT_FSIZE, &limit);
        ProgressRecord record = playedCareer();
        int failure = 0;
        // The exit status carries the result to the parent: 255 for a save that wrongly succeeded,
        // else the failure code. _exit skips the exit handlers and stream buffers inherited from
        // the test runner, which would otherwise run or be written twice.
        _exit(saveSlot(record, 6, path.c_str(), std::rand, &failure) ? 255 : failure);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_NE(WEXITSTATUS(status), 255) << "the save should have reported its failure";
    // No room left for the file: told as a full disk.
    EXPECT_EQ(WEXITSTATUS(status), EFBIG);
    EXPECT_EQ(saveFailureText(WEXITSTATUS(status)), "The career could not be saved: the disk is full");
    EXPECT_EQ(readFile(path), old);
    EXPECT_EQ(filesInDir(), std::vector<std::string>{"datastore.sav"});
}

TEST_F(CareerSaveFile, FailuresAreReported) {
    ProgressRecord record = playedCareer();
    scriptDraws({9, 9});
    // No file: the save screen creates it before saving, so a missing file is a failure; the
    // record keeps the values set for the save.
    int failure = 0;
    // Salt and save time are set before the file is opened, so a failed save still changes the
    // record in memory, though nothing appears on disk.
    EXPECT_FALSE(saveSlot(record, 0, path.c_str(), scriptedDraw, &failure));
    EXPECT_EQ(failure, ENOENT);
    EXPECT_EQ(record.salt, (9u << 16) | 9u);
    EXPECT_NE(record.saveTime, 0);
    EXPECT_TRUE(filesInDir().empty());
    EXPECT_FALSE(loadSlot(record, 0, path.c_str()));

    // A directory where the file should be.
    ASSERT_EQ(mkdir(path.c_str(), 0755), 0);
    EXPECT_FALSE(saveSlot(record, 0, path.c_str(), std::rand, &failure));
    EXPECT_EQ(failure, kSaveNotAFile);
    EXPECT_FALSE(loadSlot(record, 0, path.c_str()));
    // Clears the path, so that createEmptyFile can make a regular file there.
    rmdir(path.c_str());

    // Slot numbers outside 0 to 9 touch nothing.
    createEmptyFile();
    // The slot number is checked before a salt is drawn or the time set. Unlike the missing file
    // above, a bad slot therefore leaves the record as it was.
    const ProgressRecord before = record;
    EXPECT_FALSE(saveSlot(record, 10, path.c_str(), std::rand, &failure));
    EXPECT_EQ(failure, kSaveBadSlot);
    EXPECT_FALSE(saveSlot(record, -1, path.c_str()));
    EXPECT_FALSE(loadSlot(record, 10, path.c_str()));
    EXPECT_TRUE(sameRecord(record, before));
    EXPECT_TRUE(readFile(path).empty());

    // A career in play that breaks the record's rules would never load again: it does not
    // replace what the slot holds.
    ProgressRecord good = playedCareer();
    ASSERT_TRUE(saveSlot(good, 1, path.c_str()));
    const Bytes saved = readFile(path);
    // The only rule broken: everything else in this record is valid. The refusal comes before any
    // write, so the file stays identical, including the good career in slot 1.
    record.credits = -1;
    EXPECT_FALSE(saveSlot(record, 1, path.c_str(), std::rand, &failure));
    EXPECT_EQ(failure, kSaveCareerDamaged);
    EXPECT_EQ(readFile(path), saved);
}

TEST(CareerSaveFailure, TheReasonIsSaidInWords) {
    const struct {
        int failure;
        const char* text;
    } cases[] = {
        {ENOSPC, "The career could not be saved: the disk is full"},
        {EDQUOT, "The career could not be saved: the disk is full"},
        {EFBIG, "The career could not be saved: the disk is full"},
        {EROFS, "The career could not be saved: the disk is read-only"},
        {EACCES, "The career could not be saved: there is no permission to write the save file"},
        {EPERM, "The career could not be saved: there is no permission to write the save file"},
        {kSaveNotAFile, "The career could not be saved: the save file is not a regular file"},
        {kSaveCareerDamaged, "The career could not be saved: the career in play is damaged"},
    };
    for (const auto& c : cases) EXPECT_EQ(saveFailureText(c.failure), c.text) << c.failure;
    // Anything else in the system's words, within the sentence.
    std::string io = std::strerror(EIO);
    // The cast to unsigned char is required: tolower is undefined for negative values, which a
    // plain char can hold.
    io[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(io[0])));
    EXPECT_EQ(saveFailureText(EIO), "The career could not be saved: " + io);
}

TEST_F(CareerSaveFile, ANamedPipeIsRefusedWithoutWaiting) {
    // Opening a pipe for reading normally blocks until someone opens it for writing. A save path
    // that is a pipe could thus hang the game, so each of the three calls must return while no
    // writer exists.
    NamedPipe pipe(path);
    ASSERT_TRUE(pipe.ok());
    ProgressRecord record = playedCareer();
    const ProgressRecord before = record;
    ProgressRecord images[kSaveSlotCount];
    // These start as true, the wrong answer, so a call that did not get as far as assigning its
    // result fails the checks below.
    bool listed = true;
    bool loaded = true;
    bool saved = true;
    EXPECT_TRUE(pipe.returnsWithoutAWriter([&] { listed = readSlotSummaries(images, true, path.c_str()); }));
    EXPECT_TRUE(pipe.returnsWithoutAWriter([&] { loaded = loadSlot(record, 0, path.c_str()); }));
    EXPECT_FALSE(listed);
    EXPECT_FALSE(loaded);
    EXPECT_TRUE(sameRecord(record, before));  // the load screen keeps the career it had
    int failure = 0;
    EXPECT_TRUE(pipe.returnsWithoutAWriter([&] { saved = saveSlot(record, 0, path.c_str(), std::rand, &failure); }));
    EXPECT_FALSE(saved);
    EXPECT_EQ(failure, kSaveNotAFile);
    struct stat st;
    // Looks at the path after all three calls: a save that replaced the pipe by renaming a new
    // file over it would show up here as a regular file.
    ASSERT_EQ(lstat(path.c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));  // left as it was
    EXPECT_EQ(filesInDir(), std::vector<std::string>{"datastore.sav"});
}

TEST_F(CareerSaveFile, TheNextSaveRemovesTemporariesOfSavesCutOffMidWrite) {
    Bytes old(kSaveFileSize);
    for (size_t i = 0; i < old.size(); ++i) old[i] = static_cast<uint8_t>(i * 7);
    writeFile(path, old);
    // Files beside the save that only look like its temporaries, and a stale one of an earlier run.
    const std::vector<std::string> unrelated = {"datastore.sav.bak", "datastore.sav.saving-1234567",
                                                "datastore.sav.saving-ab.cde", "other.sav.saving-ABCDEF",
                                                "notes.txt"};
    for (const std::string& name : unrelated) writeFile(dir + "/" + name, Bytes{1, 2, 3});
    ASSERT_EQ(mkdir((dir + "/datastore.sav.saving-Folder").c_str(), 0755), 0);  // not a file: stays

    // A save killed part-way through writing its temporary file (its files may not grow past
    // 4096 bytes, and going past kills it).
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // SIGXFSZ by default also dumps core, and a core file in the working directory would be an
        // unwanted leftover.
        rlimit noCore{0, 0};
        setrlimit(RLIMIT_CORE, &noCore);
        rlimit limit{4096, 4096};
        // Here the signal keeps its default action, unlike in the half-way failure test, so the
        // process dies inside the write and gets no chance to remove its temporary file.
        setrlimit(RLIMIT_FSIZE, &limit);
        ProgressRecord record = playedCareer();
        saveSlot(record, 6, path.c_str());
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ) << "the save was not cut off";
    // The five unrelated files plus three: the save file, the directory named like a temporary,
    // and the temporary file of the killed save.
    EXPECT_EQ(filesInDir().size(), unrelated.size() + 3) << "the cut-off save left no temporary file";
    EXPECT_EQ(readFile(path), old);
    // Fits the pattern with six letters and digits, so the next save has to remove it together
    // with the one from the killed child.
    writeFile(dir + "/datastore.sav.saving-Zz09aB", Bytes(100, 1));  // and one of an earlier run

    ProgressRecord record = playedCareer();
    ASSERT_TRUE(saveSlot(record, 2, path.c_str()));
    std::vector<std::string> left = filesInDir();
    std::vector<std::string> expected = unrelated;
    expected.push_back("datastore.sav");
    expected.push_back("datastore.sav.saving-Folder");
    std::sort(left.begin(), left.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(left, expected);
    ProgressRecord loaded;
    EXPECT_TRUE(loadSlot(loaded, 2, path.c_str()));
}

// A save file that is a link (to a synced folder, say) stays a link: the save replaces the file
// it points to, in that file's folder, and a link to a file not made yet makes it there.
TEST_F(CareerSaveFile, SavingThroughALinkWritesTheFileItPointsTo) {
    const std::string elsewhere = dir + "/elsewhere";
    const std::string target = elsewhere + "/career.sav";
    ASSERT_EQ(mkdir(elsewhere.c_str(), 0755), 0);
    // The target path is resolved from the folder of the link, not from the working directory of
    // the process. A saver that used the link text as it stands would look in the wrong place.
    ASSERT_EQ(symlink("elsewhere/career.sav", path.c_str()), 0);  // relative to the link's folder
    // Does for a given folder what filesInDir does for the test directory, and sorts the names so
    // that lists of several entries can be compared directly.
    const auto filesIn = [](const std::string& folder) {
        std::vector<std::string> names;
        if (DIR* d = opendir(folder.c_str())) {
            while (dirent* entry = readdir(d)) {
                const std::string name = entry->d_name;
                if (name != "." && name != "..") names.push_back(name);
            }
            closedir(d);
        }
        std::sort(names.begin(), names.end());
        return names;
    };

    // The list makes the missing file where the link points.
    ProgressRecord images[kSaveSlotCount];
    ASSERT_TRUE(readSlotSummaries(images, true, path.c_str()));
    struct stat st;
    ASSERT_EQ(stat(target.c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));

    ProgressRecord first = playedCareer();
    ASSERT_TRUE(saveSlot(first, 0, path.c_str()));
    ProgressRecord second = playedCareer();
    second.credits = 777;
    // The second save has to read the first one back through the link; otherwise slot 0 would be
    // lost from the target.
    ASSERT_TRUE(saveSlot(second, 3, path.c_str()));

    // lstat describes the link itself, where stat would follow it and report the target.
    ASSERT_EQ(lstat(path.c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode)) << "the link was replaced by a file";
    char link[64] = {};
    // readlink adds no terminating zero. The zero-filled buffer and the size reduced by one make
    // sure there is one for the string comparison.
    ASSERT_GT(readlink(path.c_str(), link, sizeof link - 1), 0);
    EXPECT_STREQ(link, "elsewhere/career.sav");
    ProgressRecord loaded;
    ASSERT_TRUE(loadSlot(loaded, 3, target.c_str()));  // the linked file has both saves
    EXPECT_EQ(loaded.credits, 777);
    ASSERT_TRUE(loadSlot(loaded, 0, target.c_str()));
    EXPECT_EQ(loaded.credits, first.credits);
    EXPECT_EQ(filesIn(dir), (std::vector<std::string>{"datastore.sav", "elsewhere"}));
    EXPECT_EQ(filesIn(elsewhere), std::vector<std::string>{"career.sav"});  // no temporary left

    // A link that leads round in a circle is a failure, and nothing is made.
    std::remove(path.c_str());
    // The link names itself, so resolving it has no end. The system reports this as ELOOP, and the
    // code must reach the caller unchanged.
    ASSERT_EQ(symlink("datastore.sav", path.c_str()), 0);
    int failure = 0;
    EXPECT_FALSE(saveSlot(second, 3, path.c_str(), std::rand, &failure));
    EXPECT_EQ(failure, ELOOP);
    EXPECT_EQ(filesIn(dir), (std::vector<std::string>{"datastore.sav", "elsewhere"}));

    // TearDown can't remove a folder that still has content, so the target and its folder go here.
    std::remove(target.c_str());
    rmdir(elsewhere.c_str());
}

TEST(CareerSaveSummary, DateAndLineFormats) {
    std::tm local{};
    local.tm_year = 2024 - 1900;
    local.tm_mon = 2;
    local.tm_mday = 5;
    local.tm_hour = 7;
    local.tm_min = 8;
    local.tm_sec = 9;
    // Lets mktime work out whether daylight saving applies. Building the time from local fields
    // makes the expected text hold in any time zone.
    local.tm_isdst = -1;
    const int64_t saved = static_cast<int64_t>(std::mktime(&local));
    EXPECT_EQ(slotDateText(saved), " 2024.03.05  07:08:09");

    ProgressRecord image;
    initProgressRecord(image);
    image.saveTime = saved;
    image.completedCourses = 3;
    image.savedCredits = 5200;
    image.credits = 777;  // not shown: the line reads the saved copy
    // Numbers are padded on the left to keep the columns aligned: 3 becomes " 3" where 13 fills
    // the field.
    EXPECT_EQ(slotSummaryLine(image),
              "  //     2024.03.05  07:08:09    //    GameMode :     Easy   //    complete  3 cource    //"
              "        5200 credit ");
    image.gameMode = 1;
    image.completedCourses = 13;
    // Nine digits are wider than the credit column, which then grows by one character; the number
    // is not cut.
    image.savedCredits = 123456789;
    EXPECT_EQ(slotSummaryLine(image),
              "  //     2024.03.05  07:08:09    //    GameMode :   Normal   //    complete 13 cource    //"
              "    123456789 credit ");
    // Only mode 0 is shown as Easy; an out-of-range value from a damaged slot falls back to
    // Normal, so a line can still be drawn.
    image.gameMode = 7;
    EXPECT_NE(slotSummaryLine(image).find("GameMode :   Normal"), std::string::npos);
    image.marker = 0;
    EXPECT_EQ(slotSummaryLine(image), "");

    // A save time beyond the calendar still gives a line.
    EXPECT_EQ(slotDateText(INT64_MAX), " 0000.00.00  00:00:00");
}

}  // namespace
