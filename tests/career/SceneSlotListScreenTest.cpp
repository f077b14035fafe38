// The load and save screens in a real window: which slots can be chosen, the question, where the
// screens lead, their navigation, and what happens when loading or saving fails.
#include "career/data/CourseTable.h"
#include "career/data/ProgressRecord.h"
#include "career/data/SaveFile.h"
#include "career/SceneLoad.h"
#include "career/SceneSave.h"
#include "frontend/ScreenScript.h"
#include "shell/framework/ScreenPanel.h"

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

using namespace irr;

namespace {

// Screen positions once the panel has slid in.
core::position2di slotCentre(int i) { return {166 + 20 + 326, 63 + 73 + 48 * i + 24}; }
const core::position2di kCancel(166 + 577 + 50, 63 + 564 + 20);
const core::position2di kYes(372 + 15 + 57, 316 + 75 + 23);
const core::position2di kNo(372 + 150 + 57, 316 + 75 + 23);

ProgressRecord career(int32_t credits, int32_t gameMode) {
    ProgressRecord record;
    initProgressRecord(record);
    record.gameMode = gameMode;
    startCareer(record);
    record.credits = credits;
    return record;
}

class SlotListScreen : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        folder = std::filesystem::temp_directory_path() / ("vantrel_slots_" + std::to_string(getpid()));
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        savePath = (folder / "datastore.sav").string();
        record = career(1234, 1);
    }
    void TearDown() override {
        std::filesystem::remove_all(folder);
        ScreenTest::TearDown();
    }
    // A save file whose slot `slot` holds a career with `credits`.
    void saveCareer(int slot, int32_t credits) {
        if (!std::filesystem::exists(savePath)) std::ofstream(savePath, std::ios::binary).flush();
        ProgressRecord saved = career(credits, 0);
        ASSERT_TRUE(saveSlot(saved, slot, savePath.c_str()));
    }

    std::filesystem::path folder;
    std::string savePath;
    ProgressRecord record;
};

TEST_F(SlotListScreen, LoadRefusesAnEmptySlotAndLoadsASavedOne) {
    saveCareer(2, 4321);
    SoundProbe sounds;
    const bool hearing = sounds.open(bank);
    Scripted<SceneLoad> screen(context, &record);
    screen.savePath = savePath.c_str();
    screen.captures = {{45, "load_screen.png"}, {60, "load_screen_question.png"}};
    screen.script = [&](int step) {
        if (step == 31) {
            // An empty slot says so, in the same text and font as a saved one's line.
            EXPECT_EQ(core::stringc(screen.slotTexts[0]->getText()), "  //    empty");
            EXPECT_EQ(screen.slotTexts[0]->getActiveFont(), screen.slotTexts[2]->getActiveFont());
            EXPECT_NE(core::stringc(screen.slotTexts[2]->getText()).find("complete  0 cource"), -1);
            screen.pointer(slotCentre(0).X, slotCentre(0).Y);
            sounds.clear();
            screen.click();  // empty: refused, no question
            EXPECT_EQ(screen.dialog.fadeInCounter, 0);
            if (hearing) {
                EXPECT_TRUE(sounds.played(sound::kRefuse));
            }
        }
        if (step == 40) screen.pointer(slotCentre(2).X, slotCentre(2).Y);
        if (step == 50) {
            screen.click();
            EXPECT_EQ(screen.chosenAction, SceneLoad::kQuestionAction);
        }
        if (step == 58) {
            screen.click();  // still on the slot, no answer highlighted: nothing
            EXPECT_EQ(screen.fadeOutCounter, -1);
            screen.pointer(kYes.X, kYes.Y);
        }
        if (step == 62) {
            screen.click();
            EXPECT_EQ(record.credits, 4321);  // the saved career replaced the one in play
        }
    };
    int32_t next = 2;  // entered from the title
    ASSERT_TRUE(screen.run(&next));
    EXPECT_EQ(next, 5);
    EXPECT_EQ(record.gameMode, 0);
}

// A new career's line and the widest line a slot can hold (every course won, eight-digit
// credits) each fit inside their row, clear of its frame, in the font the screen draws them with.
TEST_F(SlotListScreen, EverySummaryLineFitsItsSlot) {
    std::ofstream(savePath, std::ios::binary).flush();
    ProgressRecord fresh = career(3000, 1);
    ASSERT_TRUE(saveSlot(fresh, 0, savePath.c_str()));
    ProgressRecord widest = career(99999999, 1);
    for (int c = 0; c <= kLastChampionshipCourse; ++c) widest.results[c][0] = 1;
    ASSERT_TRUE(saveSlot(widest, 1, savePath.c_str()));
    Scripted<SceneLoad> screen(context, &record);
    screen.savePath = savePath.c_str();
    screen.captures = {{40, "load_screen_lines.png"}};
    screen.script = [&](int step) {
        if (step == 31) {
            EXPECT_NE(core::stringc(screen.slotTexts[0]->getText()).find("complete  0 cource    //        3000 credit"),
                      -1);
            EXPECT_NE(core::stringc(screen.slotTexts[1]->getText()).find("complete 13 cource    //    99999999 credit"),
                      -1);
            gui::IGUIFont* font = screen.slotTexts[0]->getActiveFont();
            ASSERT_NE(font, nullptr);
            for (int i = 0; i < 2; ++i) {
                SCOPED_TRACE("slot " + std::to_string(i));
                const core::recti box = screen.slotTexts[i]->getAbsolutePosition();
                const core::recti row = screen.slotHighlights[i]->getAbsolutePosition();
                const core::dimension2du size = font->getDimension(screen.slotTexts[i]->getText());
                EXPECT_LE(static_cast<s32>(size.Width), box.getWidth());                    // not cut
                EXPECT_LE(box.UpperLeftCorner.X + static_cast<s32>(size.Width), row.LowerRightCorner.X - 8);
                EXPECT_GE(box.UpperLeftCorner.Y, row.UpperLeftCorner.Y + 6);                  // inside its row
                EXPECT_LE(box.UpperLeftCorner.Y + static_cast<s32>(size.Height), row.LowerRightCorner.Y - 6);
            }
            screen.pointer(slotCentre(1).X, slotCentre(1).Y);
        }
        if (step == 42) screen.key(KEY_ESCAPE);
    };
    int32_t next = 5;
    ASSERT_TRUE(screen.run(&next));
    EXPECT_EQ(next, 5);
}

TEST_F(SlotListScreen, UpFromTheFirstSlotIsCancelAndCancelLeadsBack) {
    Scripted<SceneLoad> screen(context, &record);
    screen.savePath = savePath.c_str();  // no file: ten empty slots
    std::vector<int> seen;
    screen.script = [&](int step) {
        if (step == 31) {
            seen.push_back(screen.pad(SceneLoop::Down));  // from none (the cancel position): slot 0
            seen.push_back(screen.pad(SceneLoop::Up));    // the cancel button
            EXPECT_TRUE(screen.cancelButton.isLit());
            seen.push_back(screen.pad(SceneLoop::Down));  // slot 0 again
            seen.push_back(screen.pad(SceneLoop::Left));  // stays
            seen.push_back(screen.pad(SceneLoop::Up));
            seen.push_back(screen.pad(SceneLoop::Up));    // slot 9
            EXPECT_EQ(screen.selectedSlot, 9);
            pushPadButton(0);  // an empty slot: refused
        }
        if (step == 33) {
            EXPECT_EQ(screen.dialog.fadeInCounter, 0);
            screen.pointer(kCancel.X, kCancel.Y);
            EXPECT_EQ(screen.hoveredAction, 5);
            screen.click();
        }
    };
    int32_t next = 5;
    ASSERT_TRUE(screen.run(&next));
    EXPECT_EQ(seen, (std::vector<int>{105, 5, 105, 105, 5, 105}));
    EXPECT_EQ(next, 5);
    EXPECT_FALSE(std::filesystem::exists(savePath));  // the load screen makes no file
}

// A slot that is damaged shows so and is refused with its reason; one damaged after the list was
// read fails to load, says so, and the career in play and the screen stay.
TEST_F(SlotListScreen, DamagedSlotsAreToldAndRefusedAndTheCareerStays) {
    saveCareer(1, 999);
    saveCareer(4, 888);
    // One bit of slot 1's place counters: the head still says "saved", the career is not one.
    const auto flipBit = [this](int slot) {
        std::fstream file(savePath, std::ios::in | std::ios::out | std::ios::binary);
        file.seekg(slot * kSaveSlotSize + 300);
        char byte = 0;
        file.read(&byte, 1);
        byte = static_cast<char>(byte ^ 0x04);
        file.seekp(slot * kSaveSlotSize + 300);
        file.write(&byte, 1);
    };
    flipBit(1);
    const ProgressRecord before = record;
    SoundProbe sounds;
    const bool hearing = sounds.open(bank);
    Scripted<SceneLoad> screen(context, &record);
    screen.savePath = savePath.c_str();
    screen.captures = {{38, "load_screen_damaged.png"}};
    screen.script = [&](int step) {
        if (step == 31) {
            EXPECT_NE(core::stringc(screen.slotTexts[1]->getText()).find("damaged"), -1);
            EXPECT_NE(core::stringc(screen.slotTexts[4]->getText()).find("888 credit"), -1);
            screen.pointer(slotCentre(1).X, slotCentre(1).Y);
            sounds.clear();
            screen.click();  // refused, with its reason, and no question
            EXPECT_EQ(screen.dialog.fadeInCounter, 0);
            EXPECT_TRUE(screen.notice->isVisible());
            EXPECT_EQ(core::stringc(screen.notice->joinedText().c_str()),
                      "This slot is damaged: its career cannot be loaded");
            if (hearing) {
                EXPECT_TRUE(sounds.played(sound::kRefuse));
            }
            flipBit(4);  // slot 4 goes bad after the list was read
        }
        if (step == 40) {
            screen.pointer(slotCentre(4).X, slotCentre(4).Y);
            screen.click();
            EXPECT_FALSE(screen.notice->isVisible());  // the next choice puts the reason away
            EXPECT_EQ(screen.chosenAction, SceneLoad::kQuestionAction);
        }
        if (step == 55) {
            screen.pointer(kYes.X, kYes.Y);
            sounds.clear();
            screen.click();
            if (hearing) {
                EXPECT_TRUE(sounds.played(sound::kRefuse));
            }
            EXPECT_TRUE(screen.notice->isVisible());
            EXPECT_EQ(core::stringc(screen.notice->joinedText().c_str()),
                      "The career could not be loaded: the slot cannot be read or is damaged");
        }
        if (step == 70) {
            EXPECT_EQ(std::memcmp(&record, &before, sizeof record), 0);
            EXPECT_EQ(screen.fadeOutCounter, -1);  // still here, to choose again
            EXPECT_FALSE(screen.dialog.window->isVisible());
            screen.key(KEY_ESCAPE);
        }
    };
    int32_t next = 5;
    ASSERT_TRUE(screen.run(&next));
    EXPECT_EQ(next, 5);
}

TEST_F(SlotListScreen, SaveMakesTheFileAsksAboutEverySlotAndGoesBack) {
    saveCareer(4, 50);  // a used slot, to be saved over
    std::filesystem::remove(savePath);
    Scripted<SceneSave> screen(context, &record);
    screen.savePath = savePath.c_str();
    screen.captures = {{58, "save_screen_question.png"}};
    screen.script = [&](int step) {
        if (step == 31) {
            EXPECT_TRUE(std::filesystem::exists(savePath));  // made empty when the list was read
            EXPECT_EQ(std::filesystem::file_size(savePath), 0u);
            screen.pointer(slotCentre(3).X, slotCentre(3).Y);
            screen.click();
        }
        if (step == 45) {
            screen.pointer(kNo.X, kNo.Y);
            screen.click();  // no: the question closes, nothing is written
            EXPECT_EQ(std::filesystem::file_size(savePath), 0u);
        }
        if (step == 60) {
            screen.pointer(slotCentre(3).X, slotCentre(3).Y);
            screen.click();  // saving over a used slot asks the same question
        }
        if (step == 62) screen.pointer(kYes.X, kYes.Y);
        if (step == 70) screen.click();
    };
    int32_t next = 5;
    ASSERT_TRUE(screen.run(&next));
    EXPECT_EQ(next, 5);
    ProgressRecord loaded;
    initProgressRecord(loaded);
    ASSERT_TRUE(loadSlot(loaded, 3, savePath.c_str()));
    EXPECT_EQ(loaded.credits, 1234);
    EXPECT_EQ(loaded.gameMode, 1);
    EXPECT_EQ(std::filesystem::file_size(savePath), 4u * kSaveSlotSize);
}

// A save file that is there but cannot be read may hold whole careers: its slots are not shown
// as empty.
TEST_F(SlotListScreen, AnUnreadableSaveFileIsNotShownAsEmptySlots) {
    std::filesystem::create_directories(savePath);  // a folder where the file should be
    Scripted<SceneLoad> screen(context, &record);
    screen.savePath = savePath;
    screen.script = [&](int step) {
        if (step == 31) {
            for (int i = 0; i < SceneLoad::kSlots; ++i) {
                EXPECT_EQ(core::stringc(screen.slotTexts[i]->getText()), "  //    the save file cannot be read") << i;
            }
            screen.key(KEY_ESCAPE);
        }
    };
    int32_t next = 5;
    ASSERT_TRUE(screen.run(&next));
    EXPECT_EQ(next, 5);
}

// A save that cannot be written says why on the screen, not only by its sound, and the screen
// stays so that the player can try another slot.
TEST_F(SlotListScreen, AFailedSaveIsToldOnTheScreenAndTheScreenStays) {
    std::ofstream(folder / "plain").put('x');  // a file where a folder should be
    const struct {
        std::string path;
        const char* told;
    } cases[] = {
        {(folder / "missing" / "datastore.sav").string(), "The career could not be saved: no such file or directory"},
        {(folder / "plain" / "datastore.sav").string(), "The career could not be saved: not a directory"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        SoundProbe sounds;
        const bool hearing = sounds.open(bank);
        Scripted<SceneSave> screen(context, &record);
        screen.savePath = c.path;
        screen.captures = {{52, "save_screen_failed.png"}};
        screen.script = [&](int step) {
            if (step == 31) {
                screen.pointer(slotCentre(0).X, slotCentre(0).Y);
                screen.click();
            }
            if (step == 45) {
                screen.pointer(kYes.X, kYes.Y);
                sounds.clear();
                screen.click();
                if (hearing) {
                    EXPECT_TRUE(sounds.played(sound::kRefuse));
                }
                ASSERT_TRUE(screen.notice->isVisible());
                EXPECT_EQ(core::stringc(screen.notice->joinedText().c_str()), c.told);
                // Under the chosen slot's row, inside the screen.
                const core::recti at = screen.notice->getAbsolutePosition();
                EXPECT_GE(at.UpperLeftCorner.Y, screen.slotHighlights[0]->getAbsolutePosition().LowerRightCorner.Y);
                EXPECT_LE(at.LowerRightCorner.X, 1024);
            }
            if (step == 60) {
                EXPECT_EQ(screen.fadeOutCounter, -1);
                EXPECT_TRUE(screen.notice->isVisible());  // it stays until the next choice
                screen.pointer(slotCentre(5).X, slotCentre(5).Y);
                screen.click();  // another slot: the question again
                EXPECT_FALSE(screen.notice->isVisible());
                EXPECT_EQ(screen.chosenAction, SceneSave::kQuestionAction);
            }
            if (step == 75) pushPadButton(6);  // the career in play goes on in the hub
        };
        int32_t next = 5;
        ASSERT_TRUE(screen.run(&next));
        EXPECT_EQ(next, 5);
        EXPECT_FALSE(std::filesystem::exists(c.path));
    }
}

}  // namespace
