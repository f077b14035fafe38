// The save file "datastore.sav" in the local folder: ten 1024-byte slots of scrambled progress records.
//
// Each slot holds one progress record; its first 36 bytes stay plain for the slot list and the
// rest is scrambled with a salted running key.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <string>

#include "career/data/ProgressRecord.h"

// The save file's name. Its folder (local/ of the game folder, or the user's data folder for an
// installed game) is chosen at start-up, so every call below takes the whole path.
constexpr const char* kSaveFileName = "datastore.sav";
constexpr int32_t kSaveSlotCount = 10;
constexpr int32_t kSaveSlotSize = 1024;
constexpr int32_t kSaveFileSize = kSaveSlotCount * kSaveSlotSize;
constexpr int32_t kSlotPlainHeadSize = 36;  // marker to savedCredits: the slot list reads it unkeyed

// The scramble's fixed constant and rotation; changing either makes every existing save unreadable.
constexpr uint32_t kScrambleConstant = 0x6B1D4E27;
constexpr uint32_t kScrambleRotation = 11;

// Scrambles (or unscrambles) the 173 words at byte offsets 36 to 724 of a slot image in place
// under a salt. A salt of 0 leaves the body untouched: such a slot is stored plain.
void scrambleSlotBody(uint8_t* slot, uint32_t salt);
void unscrambleSlotBody(uint8_t* slot, uint32_t salt);

// The 1024-byte slot image of a record under its own salt (zeros after byte 728).
void encodeSlot(const ProgressRecord& record, uint8_t slot[kSaveSlotSize]);

// Reads a slot image into a record: unscrambles it, checks that it holds a career the game's rules
// can produce (careerRecordConsistent) and recomputes the unlock level. false, and the record
// untouched, when it does not: the slot is damaged.
bool decodeSlot(const uint8_t slot[kSaveSlotSize], ProgressRecord& record);

// What a slot of the list holds: nothing, a career that loads, or a career that does not.
enum class SlotState { Empty, Saved, Damaged };

// A fresh salt: (a << 16) | b from two draws of the program's generator, each modulo 65535.
// When both halves come out 0 the salt is 0 and the slot body is stored plain.
uint32_t drawSaveSalt(int (*draw)() = std::rand);

// Fills the ten images with the slots' records as stored (head plain, body still scrambled);
// an image stays all zeros unless its slot could be read whole. When the file is missing it is
// created empty if createWhenMissing is set (the save screen), never replacing an existing file;
// a save file that is a link to a missing file is created where the link points. false when the
// file can be neither read nor created (also when it is not a regular file). `states`, when
// given, tells for each slot whether it is empty (marker 0, or not there whole), holds a career
// that loads, or is damaged (in use, but loading it would be refused).
bool readSlotSummaries(ProgressRecord images[kSaveSlotCount], bool createWhenMissing,
                       const char* path, SlotState states[kSaveSlotCount] = nullptr);

// Replaces the record with slot slotIndex (0 to 9). false, with the record unchanged, when the
// file or the whole slot cannot be read or the slot does not hold a career the game can run.
bool loadSlot(ProgressRecord& record, int32_t slotIndex, const char* path);

// Why a save failed, when it was not a system call: the slot number is outside 0 to 9, the save
// file is not a regular file, or the career in play breaks the record's rules (written, it could
// never be loaded again, so it does not replace what the slot holds). Any other failure is the
// errno value of the call that failed.
constexpr int kSaveBadSlot = -1;
constexpr int kSaveNotAFile = -2;
constexpr int kSaveCareerDamaged = -3;

// Writes the record into slot slotIndex (0 to 9) of an existing save file. First sets the
// record's savedCredits, saveTime, completedCourses and a fresh salt (kept even when the save
// fails); a slot index outside 0 to 9 changes nothing. The file is replaced whole through a
// temporary file beside it, so a failure at any point leaves the old file as it was. When the
// save file is a symbolic link, the file it points to is the one replaced (its temporary beside
// it) and the link stays. false on any failure, with its reason in *failure when given.
bool saveSlot(ProgressRecord& record, int32_t slotIndex, const char* path,
              int (*draw)() = std::rand, int* failure = nullptr);

// The sentence the save screen shows for a failed save's reason, e.g. "The career could not be
// saved: the disk is full".
std::string saveFailureText(int failure);

// Deletes the temporary files that saves into `path` left behind when cut off before their
// rename ("<save file>.saving-" and six letters or digits, regular files only, beside the save
// file). Any other file is left alone. saveSlot calls it before writing.
void removeStaleSaveTemporaries(const char* path);

// " yyyy.mm.dd  hh:mm:ss" of a save time in local time.
std::string slotDateText(int64_t saveTime);
// The slot list's line for a record image; empty for a slot not in use (marker 0).
std::string slotSummaryLine(const ProgressRecord& image);
// What the load and save screens show for a slot: its summary line, or words saying that it is
// empty or damaged.
std::string slotListLine(const ProgressRecord& image, SlotState state);
