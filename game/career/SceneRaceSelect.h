// The course select: a scrolling strip of the thirteen courses, the map of the course pointed at,
// and a back button. Locked courses show faint and cannot be started.
#pragma once

#include "shell/framework/SceneLoop.h"

#include <string>

class ScreenPanel;

struct ProgressRecord;

class SceneRaceSelect : public SceneLoop {
public:
    static constexpr int kCourses = 13;         // course indices 0 to 12
    static constexpr int kRaceAction = 12;      // race the selected course (scene 12)
    static constexpr int kBackAction = 5;       // back to the career hub (scene 5)
    static constexpr int kBackPosition = 20;    // navPosition of the back button
    static constexpr int kStripWidth = 600;
    static constexpr int kStripHeight = 270;
    static constexpr int kArrowZone = 64;       // the scroll zones at the strip's two ends
    static constexpr int kScrollMargin = 32;    // the strip stops this far beyond its end buttons
    static constexpr int kMaxScrollSpeed = 20;

    SceneRaceSelect(const SceneContext& context, ProgressRecord* progress);

    bool OnEvent(const irr::SEvent& event) override;

    // Whether course i is locked for the career.
    bool locked(int course) const;
    // Why a course is locked for a career at `unlockLevel`, in words: the courses whose win
    // opens it ("Locked: win GEMINI to open CANCER."). Empty when it is open.
    static std::string lockText(int course, int unlockLevel);

    // The course to race: read by the scene driver after run named the race.
    int selectedCourse = 0;

    ProgressRecord* progress;
    int navPosition = 0;
    int scrollDirection = 0;
    int scrollSpeed = 0;
    bool arrowHovered = false;
    // The last pointer position, and whether the pointer (not the pad) moved last: the strip
    // scrolling under a resting pointer then changes what it points at.
    irr::core::position2di pointerAt;
    bool pointerLeads = false;
    int mapAlpha = 0;
    BlinkAlpha frameBlink{255, -4, 128, 255};

    irr::gui::IGUIImage* background = nullptr;
    irr::gui::IGUIImage* maps[kCourses] = {};
    irr::gui::IGUIImage* panel = nullptr;
    PictureButton back;
    irr::gui::IGUIImage* strip = nullptr;
    irr::gui::IGUIImage* courseButtons[kCourses] = {};
    irr::gui::IGUIImage* selectionFrame = nullptr;
    irr::gui::IGUIImage* arrowLeft = nullptr;
    irr::gui::IGUIImage* arrowRight = nullptr;
    // Why the course clicked is locked, under it for a few seconds.
    ScreenPanel* notice = nullptr;
    irr::gui::IGUIFont* noticeFont = nullptr;
    static constexpr int kNoticeFrames = 140;

protected:
    bool loadScreen() override;
    const wchar_t* caption() const override { return L"Vantrel Course Select"; }
    void frameStep() override;
    void fadeInStep() override;
    void fadeOutStep() override;
    int hover(int x, int y) override;
    int navigate(int direction) override;
    void confirm() override;
    void cancel() override;

private:
    void scrollStep();
    void setCourseAlpha(int alpha);
    void moveStrip(int dx);
    void showMap(int course);
};
