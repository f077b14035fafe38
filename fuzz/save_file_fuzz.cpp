// libFuzzer target for the save file's slot reader; the input is a whole save file.
//
// Every whole slot is loaded as the load screen would load it, and every slot image is turned
// into the slot list's line. A slot that loads must hold a career the game can run, and must
// come back unchanged from a save under its own salt; a slot that does not load must leave the
// progress record untouched.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "career/data/CraftCatalogue.h"
#include "career/data/ProgressRecord.h"
#include "career/data/SaveFile.h"
#include "career/data/CourseTable.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    for (int32_t i = 0; i < kSaveSlotCount; ++i) {
        const size_t offset = static_cast<size_t>(i) * kSaveSlotSize;
        if (size < offset + kSaveSlotSize) break;
        const uint8_t* slot = data + offset;

        // The slot list's view: the image as stored.
        ProgressRecord image;
        std::memcpy(&image, slot, sizeof image);
        const std::string line = slotSummaryLine(image);
        if (image.marker != 0 && line.empty()) std::abort();

        ProgressRecord record;
        initProgressRecord(record);
        record.credits = 4321;
        const ProgressRecord before = record;
        if (!decodeSlot(slot, record)) {
            if (std::memcmp(&record, &before, sizeof record) != 0) std::abort();
            continue;
        }
        CraftStatistics stats;
        if (record.marker != kProgressRecordMarker || !craftStatistics(record.equipped, stats)) std::abort();
        for (int32_t category = 0; category < kPartCategoryCount; ++category) {
            const PartRow* part = catalogueRow(category, record.equipped[category]);
            if (part == nullptr || ownedIndex(record, part->itemId) < 0) std::abort();
            if (record.equipped[category] >= shopRowCount(category)) std::abort();
        }
        if (courseLocked(kFirstChampionshipCourse, record.unlockLevel)) std::abort();

        uint8_t again[kSaveSlotSize];
        encodeSlot(record, again);
        ProgressRecord reloaded;
        if (!decodeSlot(again, reloaded) || std::memcmp(&reloaded, &record, sizeof record) != 0) std::abort();
    }
    return 0;
}
