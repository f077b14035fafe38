// The course select in a real window: locked courses refused, pad navigation, the strip's
// scrolling and its limits, and where the screen leads.
#include "career/data/ProgressRecord.h"
#include "career/SceneRaceSelect.h"
#include "frontend/ScreenScript.h"
#include "career/data/CourseTable.h"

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
    screen.captures = {{60, "course_select_locked.png"}};
    screen.script = [&](int step) {
        if (step == 31) {
            for (int k = 0; k < lockedCourse; ++k) screen.pad(SceneLoop::Right);
            EXPECT_EQ(screen.selectedCourse, lockedCourse);
            sounds.clear();
            pushPadButton(0);
        }
        if (step == 33) {
            EXPECT_EQ(screen.fadeOutCounter, -1);  // refused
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
