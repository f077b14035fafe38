// The course select in a real window: locked courses refused, pad navigation, the strip's
// scrolling and its limits, and where the screen leads.
#include "career/data/ProgressRecord.h"
#include "career/SceneRaceSelect.h"
#include "frontend/ScreenScript.h"
#include "career/data/CourseTable.h"
#include "shell/framework/ScreenPanel.h"

#include <set>
#include <string>

using namespace irr;

namespace {

// Screen positions once the panel has slid in: the strip's window and a button's centre.
const core::recti kStrip(322, 394, 922, 664);
core::position2di courseCentre(int i) { return {kStrip.UpperLeftCorner.X + 32 + 150 * i + 68, 530}; }
const core::position2di kBack(792 + 90, 684 + 20);

class CourseSelectScreen : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        initProgressRecord(record);
        record.gameMode = 1;
        startCareer(record);
    }
    ProgressRecord record;
};

TEST_F(CourseSelectScreen, AFreshCareerCanStartExactlyTheCoursesOfLevelThreeOrLess) {
    Scripted<SceneRaceSelect> screen(context, &record);
    for (int i = 0; i < SceneRaceSelect::kCourses; ++i) {
        EXPECT_EQ(screen.locked(i), courseTable[i].unlockLevel > 3) << i;
    }
    record.unlockLevel = 5;  // a win on a level 5 course opens level 6, not 7
    for (int i = 0; i < SceneRaceSelect::kCourses; ++i) {
        EXPECT_EQ(screen.locked(i), courseTable[i].unlockLevel > 6) << i;
    }
    record.unlockLevel = 0;

    SoundProbe sounds;
    const bool hearing = sounds.open(bank);
    int lockedCourse = -1;
    for (int i = 0; i < SceneRaceSelect::kCourses && lockedCourse < 0; ++i) {
        if (screen.locked(i)) lockedCourse = i;
    }
    ASSERT_GT(lockedCourse, 0);
    screen.captures = {{40, "course_select_locked.png"}};
    screen.script = [&](int step) {
        if (step == 31) {
            for (int k = 0; k < lockedCourse; ++k) screen.pad(SceneLoop::Right);
            EXPECT_EQ(screen.selectedCourse, lockedCourse);
            sounds.clear();
            pushPadButton(0);
        }
        if (step == 33) {
            EXPECT_EQ(screen.fadeOutCounter, -1);  // refused
            // The reason, under the course's button.
            EXPECT_TRUE(screen.notice->isVisible());
            EXPECT_EQ(std::string(core::stringc(screen.notice->joinedText()).c_str()),
                      SceneRaceSelect::lockText(lockedCourse, 0));
            const core::recti button = screen.courseButtons[lockedCourse]->getAbsoluteClippingRect();
            const core::recti at = screen.notice->getAbsolutePosition();
            EXPECT_GE(at.UpperLeftCorner.Y, button.LowerRightCorner.Y);
            EXPECT_TRUE(at.UpperLeftCorner.X >= 0 && at.LowerRightCorner.X <= 1024 && at.LowerRightCorner.Y <= 768);
            if (hearing) {
                EXPECT_TRUE(sounds.played(sound::kRefuse));
            }
        }
        if (step == 61) {
            screen.pad(SceneLoop::Left);  // the course before it is open
            pushPadButton(0);
        }
    };
    int32_t next = 11;
    ASSERT_TRUE(screen.run(&next));
    EXPECT_EQ(next, 12);
    EXPECT_EQ(screen.selectedCourse, lockedCourse - 1);  // kept after run, for the race
}

// The reason a course is locked names the courses whose win opens it: winning any course named
// open opens it, and no open course whose win would open it goes unnamed.
TEST(CourseLockReason, NamesTheOpenCoursesWhoseWinOpensTheCourse) {
    for (int32_t level = 0; level <= 12; ++level) {
        for (int c = 0; c <= kLastChampionshipCourse; ++c) {
            const std::string text = SceneRaceSelect::lockText(c, level);
            if (!courseLocked(c, level)) {
                EXPECT_EQ(text, "") << c;
                continue;
            }
            EXPECT_EQ(text.rfind("Locked: win ", 0), 0u) << text;
            EXPECT_NE(text.find(std::string(" to open ") + courseTable[c].name), std::string::npos) << text;
            // "Locked: win A or B to open C." / "Locked: win A to open C; A is locked too."
            std::set<std::string> named;
            std::string names = text.substr(12, text.find(" to open ") - 12);
            for (size_t at; (at = names.find(" or ")) != std::string::npos; names.erase(0, at + 4))
                named.insert(names.substr(0, at));
            named.insert(names);
            for (int w = 0; w <= kLastChampionshipCourse; ++w) {
                if (w == c) continue;
                const bool mentioned = named.count(courseTable[w].name) > 0;
                ProgressRecord record;
                initProgressRecord(record);
                record.unlockLevel = static_cast<int8_t>(level);
                int32_t next = 5;
                applyRaceResult(record, w, RaceResult{0, 1, 3, 1000, 2000, 3000}, next);
                const bool opens = !courseLocked(c, record.unlockLevel);
                const bool open = !courseLocked(w, level);
                if (open) {
                    EXPECT_EQ(mentioned, opens) << "level " << level << ": " << text << " / " << courseTable[w].name;
                } else if (mentioned) {
                    EXPECT_TRUE(opens) << text;
                    EXPECT_NE(text.find("is locked too"), std::string::npos) << text;
                }
            }
        }
    }
}

TEST_F(CourseSelectScreen, PadNavigationWrapsAndTogglesTheBackButton) {
    Scripted<SceneRaceSelect> screen(context, &record);
    std::vector<int> actions;
    std::vector<int> courses;
    screen.script = [&](int step) {
        if (step != 31) return;
        auto press = [&](int direction) {
            actions.push_back(screen.pad(direction));
            courses.push_back(screen.selectedCourse);
        };
        press(SceneLoop::Left);   // from course 0: course 12
        press(SceneLoop::Right);  // back to 0
        press(SceneLoop::Right);
        press(SceneLoop::Up);     // the back button
        EXPECT_TRUE(screen.back.lit->isVisible());
        press(SceneLoop::Left);   // stays on it
        press(SceneLoop::Down);   // the course it left
        EXPECT_FALSE(screen.back.lit->isVisible());
        screen.key(KEY_ESCAPE);
    };
    int32_t next = 11;
    ASSERT_TRUE(screen.run(&next));
    EXPECT_EQ(actions, (std::vector<int>{12, 12, 12, 5, 5, 12}));
    EXPECT_EQ(courses, (std::vector<int>{12, 0, 1, 1, 1, 1}));
    EXPECT_EQ(next, 5);
}

TEST_F(CourseSelectScreen, ConfirmBeforeAnyCourseWasPointedAtDoesNothing) {
    Scripted<SceneRaceSelect> screen(context, &record);
    screen.script = [&](int step) {
        if (step == 31) {
            screen.pointer(100, 100);  // nowhere
            screen.click();
            pushPadButton(0);
        }
        if (step == 33) {
            EXPECT_EQ(screen.fadeOutCounter, -1);
            EXPECT_TRUE(screen.key(KEY_KEY_S));  // taken, does nothing
            EXPECT_FALSE(screen.key(KEY_KEY_A));
        }
        if (step == 34) {
            EXPECT_EQ(screen.fadeOutCounter, -1);
            pushPadButton(6);
        }
    };
    int32_t next = 11;
    ASSERT_TRUE(screen.run(&next));
    EXPECT_EQ(next, 5);
}

TEST_F(CourseSelectScreen, PointingPicksACourseAndTheBackButtonLeads) {
    Scripted<SceneRaceSelect> screen(context, &record);
    screen.captures = {{40, "course_select.png"}};
    screen.script = [&](int step) {
        if (step == 31) {
            screen.pointer(courseCentre(2).X, courseCentre(2).Y);
            EXPECT_EQ(screen.hoveredAction, SceneRaceSelect::kRaceAction);
            EXPECT_EQ(screen.selectedCourse, 2);
            EXPECT_TRUE(screen.maps[2]->isVisible());
            EXPECT_TRUE(screen.selectionFrame->isVisible());
            // The back button looks live, as bright and solid as the panel it sits on.
            EXPECT_EQ(screen.back.plain->getColor().color, screen.panel->getColor().color);
            EXPECT_EQ(screen.back.plain->getColor().color & 0xFFFFFFu, 0xFFFFFFu) << "not greyed";
        }
        if (step == 41) {
            screen.pointer(kBack.X, kBack.Y);
            EXPECT_EQ(screen.hoveredAction, SceneRaceSelect::kBackAction);
            EXPECT_EQ(screen.navPosition, SceneRaceSelect::kBackPosition);
            EXPECT_FALSE(screen.selectionFrame->isVisible());
            screen.click();
        }
        if (step == 42) {
            screen.pointer(courseCentre(1).X, courseCentre(1).Y);  // a choice is made: no new course
            EXPECT_EQ(screen.selectedCourse, 2);
        }
    };
    int32_t next = 11;
    ASSERT_TRUE(screen.run(&next));
    EXPECT_EQ(next, 5);
    EXPECT_EQ(screen.panel->getAbsolutePosition().UpperLeftCorner.Y, 384 + 735);  // slid on down and out
}

// A scroll arrow only scrolls: resting on it lights no card (not even the card it lies over), a
// card lit by the pointer is the one under it while the strip moves, and a click on an arrow
// never starts a race, whatever the pad lit before.
TEST_F(CourseSelectScreen, AScrollArrowLightsNoCardAndAClickOnItStartsNoRace) {
    Scripted<SceneRaceSelect> screen(context, &record);
    const core::position2di rightArrow(kStrip.LowerRightCorner.X - 20, 530);
    const core::position2di middle(kStrip.getCenter().X, 530);
    std::vector<std::string> faults;
    auto litCardUnderPointer = [&](int step) {
        if (screen.hoveredAction != SceneRaceSelect::kRaceAction || !screen.pointerLeads) return;
        const core::recti card = screen.courseButtons[screen.selectedCourse]->getAbsoluteClippingRect();
        if (card.getWidth() <= 0 || !card.isPointInside(core::position2di(screen.pointerX, screen.pointerY)))
            faults.push_back("step " + std::to_string(step) + ": course " + std::to_string(screen.selectedCourse) +
                             " lit away from the pointer");
    };
    bool raceStarted = false;
    screen.script = [&](int step) {
        if (step > 31) litCardUnderPointer(step);
        if (screen.fadeOutCounter >= 0 && screen.chosenAction == SceneRaceSelect::kRaceAction) raceStarted = true;
        if (step == 31) {
            screen.pointer(rightArrow.X, rightArrow.Y);  // over the right arrow, and over course 3's card
            EXPECT_EQ(screen.scrollDirection, -1);
            EXPECT_EQ(screen.hoveredAction, -1);
            EXPECT_FALSE(screen.selectionFrame->isVisible());
        }
        if (step == 60) {
            EXPECT_LT(screen.courseButtons[0]->getAbsolutePosition().UpperLeftCorner.X, kStrip.UpperLeftCorner.X)
                << "the strip scrolled";
            screen.click();
        }
        if (step == 61) screen.pointer(middle.X, middle.Y);  // off the arrow while the strip still runs
        if (step == 90) {
            EXPECT_EQ(screen.scrollSpeed, 0);
            EXPECT_EQ(screen.hoveredAction, SceneRaceSelect::kRaceAction) << "the card under the pointer";
            screen.pointer(rightArrow.X, rightArrow.Y);
            screen.pad(SceneLoop::Right);  // the pad lights a card while the pointer rests on the arrow
            EXPECT_EQ(screen.hoveredAction, SceneRaceSelect::kRaceAction);
            screen.click();
        }
        if (step == 92) screen.key(KEY_ESCAPE);
    };
    int32_t next = 11;
    ASSERT_TRUE(screen.run(&next));
    EXPECT_FALSE(raceStarted) << "a click on an arrow started a race";
    EXPECT_EQ(next, 5);
    EXPECT_EQ(faults, std::vector<std::string>{});
}

TEST_F(CourseSelectScreen, TheStripNeverScrollsMoreThan32PixelsPastItsEnds) {
    Scripted<SceneRaceSelect> screen(context, &record);
    screen.captures = {{150, "course_select_scrolled.png"}};
    auto firstLeft = [&] { return screen.courseButtons[0]->getAbsolutePosition().UpperLeftCorner.X; };
    auto lastRight = [&] { return screen.courseButtons[12]->getAbsolutePosition().LowerRightCorner.X; };
    std::vector<int> lastRights;
    screen.script = [&](int step) {
        if (step == 31) {
            EXPECT_EQ(screen.arrowLeft->getColor().color, 0x7A808080u);  // grey at the start: 245 / 2
            screen.pointer(kStrip.LowerRightCorner.X - 20, 600);         // on the right arrow
            EXPECT_EQ(screen.scrollDirection, -1);
        }
        if (step > 31 && step <= 200) lastRights.push_back(lastRight());
        if (step == 200) {
            EXPECT_EQ(lastRight() + 32, kStrip.LowerRightCorner.X);
            EXPECT_EQ(screen.arrowRight->getColor().color, 0x80808080u);
            screen.pointer(kStrip.UpperLeftCorner.X + 20, 600);  // on the left arrow
        }
        if (step == 400) {
            EXPECT_EQ(firstLeft() - 32, kStrip.UpperLeftCorner.X);
            screen.key(KEY_KEY_Q);
        }
    };
    int32_t next = 11;
    ASSERT_TRUE(screen.run(&next));
    EXPECT_EQ(next, 5);
    for (int right : lastRights) EXPECT_GE(right + 32, kStrip.LowerRightCorner.X);
}

}  // namespace
