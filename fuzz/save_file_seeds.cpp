// Writes the seed corpus of the save file fuzz target: valid save files as the game writes them
// (scrambled and plain slots, empty and short files) into the folder given as the argument.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "career/data/ProgressRecord.h"
#include "career/data/SaveFile.h"

namespace {

using Bytes = std::vector<uint8_t>;

// A career a few races in, with fixed values so that the corpus is the same on every run.
ProgressRecord career(int32_t gameMode, uint32_t salt, int32_t wins) {
    ProgressRecord record;
    initProgressRecord(record);
    record.gameMode = gameMode;
    record.tutorialPlayed = gameMode == 0 ? 1 : 0;
    startCareer(record);
    int32_t next = 5;
    for (int32_t course = 1; course <= wins; ++course) {
        applyRaceResult(record, course, {1000, 1, 3, 60000 + course, 120000 + course, 180000 + course}, next);
        applyRaceResult(record, course, {250, 3, 3, 61000, 122000, 183000}, next);
    }
    if (wins >= 2) {
        record.ownedItems[6] = 1101;
        record.equipped[1] = 1;
    }
    record.savedCredits = record.credits;
    record.saveTime = 1700000000 + wins;
    record.completedCourses = static_cast<int8_t>(completedCourseCount(record));
    record.salt = salt;
    return record;
}

void putSlot(Bytes& file, int32_t slotIndex, const ProgressRecord& record) {
    const size_t end = static_cast<size_t>(slotIndex + 1) * kSaveSlotSize;
    if (file.size() < end) file.resize(end, 0);
    encodeSlot(record, file.data() + end - kSaveSlotSize);
}

bool writeSeed(const std::string& dir, const char* name, const Bytes& bytes) {
    const std::string path = dir + "/" + name;
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return false;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return std::fclose(file) == 0 && ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <corpus folder>\n", argv[0]);
        return 2;
    }
    const std::string dir = argv[1];

    Bytes one;
    putSlot(one, 0, career(0, 0x12345678, 3));

    Bytes full;
    for (int32_t i = 0; i < kSaveSlotCount; ++i) {
        if (i == 4) continue;  // an empty slot in the middle
        putSlot(full, i, career(i % 2, i == 7 ? 0 : 0x00010001u * static_cast<uint32_t>(i + 1), i));
    }

    Bytes lastOnly;
    putSlot(lastOnly, 9, career(1, 0xFFFEFFFE, 12));

    Bytes shortFile = one;
    putSlot(shortFile, 1, career(1, 0, 5));
    shortFile.resize(kSaveSlotSize + 600);

    const bool ok = writeSeed(dir, "empty.sav", Bytes()) && writeSeed(dir, "one_slot.sav", one) &&
                    writeSeed(dir, "ten_slots.sav", full) && writeSeed(dir, "last_slot_only.sav", lastOnly) &&
                    writeSeed(dir, "short.sav", shortFile);
    if (!ok) {
        std::fprintf(stderr, "cannot write the seeds into %s\n", dir.c_str());
        return 1;
    }
    return 0;
}
