// Course select: the strip and its scrolling, maps, hit tests, pad navigation and the lock rule.
#include "career/SceneRaceSelect.h"

#include "career/data/ProgressRecord.h"
#include "career/data/CourseTable.h"
#include "shell/framework/ScreenPanel.h"
#include "shell/framework/SoundBank.h"

#include <algorithm>
#include <cstdio>

using namespace irr;

namespace {

// Both the lookup and the creation of the strip's canvas in loadScreen use this one name; if they
// differed, the lookup would miss and each visit would make a new render target.
const char kStripTextureName[] = "race_sel_strip";

// Packs an alpha and a 24-bit colour into one SColor. The cap matters because the alpha is shifted
// into the top byte: 256 would lose its only set bit and come out fully transparent. The rgb value
// must leave its own top byte clear, as it is merged with a plain OR.
video::SColor tinted(u32 alpha, u32 rgb) { return video::SColor((std::min<u32>(alpha, 255) << 24) | rgb); }

// Braking by one pixel per step: 3 becomes 2, -3 becomes -2, and 0 stays 0, so a decaying scroll
// never reverses.
int towardsZero(int speed) { return speed > 0 ? speed - 1 : speed < 0 ? speed + 1 : 0; }

}  // namespace

SceneRaceSelect::SceneRaceSelect(const SceneContext& context, ProgressRecord* progress_)
    : SceneLoop(context), progress(progress_) {}

bool SceneRaceSelect::locked(int course) const { return courseLocked(course, progress->unlockLevel); }

// Builds the sentence shown when a locked course is confirmed, or an empty string when the course
// is unknown or not locked. It prefers courses that can be raced now, joined with "or"; failing
// that it names one locked course and says that it is locked too. For a course of level 3,
// candidates are the other championship courses of level 2 or higher.
std::string SceneRaceSelect::lockText(int course, int unlockLevel) {
    const CourseRow* row = courseRow(course);
    if (!row || !courseLocked(course, unlockLevel)) return "";
    // A win on a course of level L opens every course up to level L + 1.
    const int32_t needed = row->unlockLevel - 1;
    std::string open, later;
    int openCount = 0, laterCount = 0;
    int32_t laterLevel = 0;
    for (int c = 0; c <= kLastChampionshipCourse; ++c) {
        const int32_t level = courseTable[c].unlockLevel;
        // The course itself is skipped because winning it cannot be the way to open it, and lower
        // levels are skipped because their win would not reach far enough.
        if (c == course || level < needed) continue;
        if (!courseLocked(c, unlockLevel)) {
            open += (openCount++ ? std::string(" or ") : std::string()) + courseTable[c].name;
        } else if (laterCount == 0 || level < laterLevel) {
            // None open yet: the nearest locked course whose win would do.
            later = courseTable[c].name;
            // laterCount is only a flag that a locked candidate has been found. The strict
            // comparison above keeps the first course in table order when two share the lowest
            // level.
            laterLevel = level;
            laterCount = 1;
        }
    }
    if (openCount > 0) return "Locked: win " + open + " to open " + row->name + ".";
    if (laterCount > 0) return "Locked: win " + later + " to open " + row->name + "; " + later + " is locked too.";
    return std::string("Locked: ") + row->name + " cannot be opened in this career.";
}

bool SceneRaceSelect::loadScreen() {
    const core::dimension2du screen = videoDriver->getScreenSize();
    const s32 w = static_cast<s32>(screen.Width);
    const s32 h = static_cast<s32>(screen.Height);
    // The state of an earlier visit is cleared before anything is built, so the screen starts with
    // no action chosen, the strip at rest and course 0 selected.
    hoveredAction = -1;
    chosenAction = -1;
    scrollDirection = 0;
    scrollSpeed = 0;
    navPosition = 0;
    selectedCourse = 0;
    mapAlpha = 0;
    arrowHovered = false;
    pointerLeads = false;
    frameBlink = BlinkAlpha{255, -4, 128, 255};

    gui::IGUIFont* font = guiEnvironment->getFont("data/font/fonthaettenschweiler.bmp");
    if (!font) return false;
    guiEnvironment->getSkin()->setFont(font);

    bool loaded = false;
    background = addPicture(progress->gameMode == 1 ? "data/gui/back_0.png" : "data/gui/back_1.png", 0, 0, nullptr,
                            true, &loaded);
    if (!loaded) return false;

    char path[64];
    for (int i = 0; i < kCourses; ++i) {
        std::snprintf(path, sizeof path, "data/gui/race_sel_map%d.png", i);
        // The maps all lie at the same place and start hidden; hover and navigate show one at a
        // time. Their load result is not asked for, so a missing map does not make the screen
        // fail, unlike the panel and the back button.
        maps[i] = addPicture(path, w / 2 - 400, 0, background, false);
    }

    bool panelLoaded = false;
    bool backLoaded = false;
    bool backOnLoaded = false;
    panel = addPicture("data/gui/race_sel_box.png", w / 2 - 420, h / 2 - 210, background, true, &panelLoaded);
    // The back button is a child of the background, not of the panel, so the fade steps have to
    // move it separately to keep the two together.
    back.plain = addPicture("data/gui/race_sel_back.png", w / 2 + 280, h / 2 + 90, background, true, &backLoaded);
    back.lit = addPicture("data/gui/race_sel_backon.png", w / 2 + 280, h / 2 + 90, background, false, &backOnLoaded);
    if (!panelLoaded || !backLoaded || !backOnLoaded) return false;

    // The strip is a transparent canvas whose children are clipped to it: a scrolling window.
    // Its texture is made once and kept, so that visits do not pile up render targets.
    video::ITexture* canvas = videoDriver->findTexture(kStripTextureName);
    if (!canvas) {
        canvas = videoDriver->addRenderTargetTexture(core::dimension2du(kStripWidth, kStripHeight),
                                                     kStripTextureName, video::ECF_A8R8G8B8);
        if (canvas) {
            // The new canvas is cleared to alpha 0 so that the strip paints nothing of its own
            // over the panel. The second call hands drawing back to the normal target without
            // clearing it.
            videoDriver->setRenderTarget(canvas, true, true, video::SColor(0));
            videoDriver->setRenderTarget(nullptr, false, false);
        }
    }
    strip = guiEnvironment->addImage(canvas, core::position2di(230, 10), true, panel);
    // An image made without a texture has no size of its own, and the cards would be clipped to
    // nothing. The explicit rectangle keeps the scrolling window working when no render target
    // could be made.
    if (!canvas) strip->setRelativePosition(core::recti(230, 10, 230 + kStripWidth, 10 + kStripHeight));

    for (int i = 0; i < kCourses; ++i) {
        std::snprintf(path, sizeof path, "data/gui/race_sel_%d_act.png", i);
        // Positions are relative to the strip, with 150 pixels from card to card: card 0 starts at
        // 32 and card 2 at 332. The frame and the arrows are added after the cards and so are
        // drawn over them.
        courseButtons[i] = addPicture(path, 32 + 150 * i, 0, strip);
    }
    bool frameLoaded = false;
    bool leftLoaded = false;
    bool rightLoaded = false;
    selectionFrame = addPicture("data/gui/race_sel_sel.png", 0, 0, strip, false, &frameLoaded);
    arrowLeft = addPicture("data/gui/race_sel_arrowL.png", 0, 103, strip, true, &leftLoaded);
    arrowRight = addPicture("data/gui/race_sel_arrowR.png", 536, 103, strip, true, &rightLoaded);
    noticeFont = guiEnvironment->getFont("data/font/font-arial-b-10.xml");
    if (!noticeFont) noticeFont = font;
    // The size here is only a placeholder; confirm fills the panel and places it before showing
    // it.
    notice = ScreenPanel::add(guiEnvironment, nullptr, core::recti(0, 0, 10, 10));
    return frameLoaded && leftLoaded && rightLoaded;
}

// Locked courses get a quarter of the alpha, so at 255 they are drawn with 63. They are dimmed but
// can still be pointed at, which lets confirm explain the lock.
void SceneRaceSelect::setCourseAlpha(int alpha) {
    for (int i = 0; i < kCourses; ++i) {
        courseButtons[i]->setColor(fadeColour(locked(i) ? alpha / 4 : alpha));
    }
}

// The frame travels with the cards so that it stays around the selected one. The arrows are left
// out because they are fixed to the strip's edges.
void SceneRaceSelect::moveStrip(int dx) {
    for (gui::IGUIImage* button : courseButtons) button->move(core::position2di(dx, 0));
    selectionFrame->move(core::position2di(dx, 0));
}

// Runs once per frame from frameStep. A direction of 1 moves the cards right and reveals earlier
// courses, -1 moves them left. hover and navigate only set the direction; the speed builds up and
// dies away here, so the strip glides on briefly after the direction is cleared.
void SceneRaceSelect::scrollStep() {
    if (scrollDirection == 0 && scrollSpeed == 0) return;
    arrowLeft->setColor(video::SColor(0xF0FFFFFF));
    arrowRight->setColor(video::SColor(0xF0FFFFFF));

    const core::recti area = strip->getAbsolutePosition();
    const int firstLeft = courseButtons[0]->getAbsolutePosition().UpperLeftCorner.X;
    const int lastRight = courseButtons[kCourses - 1]->getAbsolutePosition().LowerRightCorner.X;
    // The last card already stands clear of the right edge by the margin, so scrolling further is
    // stopped at once and the right arrow is greyed. The first card is treated the same way on the
    // left below.
    if (lastRight + kScrollMargin <= area.LowerRightCorner.X && scrollDirection == -1) {
        scrollDirection = 0;
        scrollSpeed = 0;
        arrowRight->setColor(video::SColor(0x80808080));
    }
    if (firstLeft - kScrollMargin >= area.UpperLeftCorner.X && scrollDirection == 1) {
        scrollDirection = 0;
        scrollSpeed = 0;
        arrowLeft->setColor(video::SColor(0x80808080));
    }

    const core::recti frame = selectionFrame->getAbsolutePosition();
    const bool frameInside =
        frame.UpperLeftCorner.X >= area.UpperLeftCorner.X && frame.LowerRightCorner.X <= area.LowerRightCorner.X;
    // This ends a scroll started by navigate: once the selected card is fully in view the strip
    // brakes. At speed 5 it still moves 4, 3, 2 and 1 pixels, 10 in all. Under an arrow the test
    // is skipped, since there the strip must keep moving whatever the frame's position.
    if (frameInside && !arrowHovered) {
        scrollDirection = 0;
        scrollSpeed = towardsZero(scrollSpeed);
    } else if (scrollDirection == 1) {
        scrollSpeed = std::min(scrollSpeed + 1, kMaxScrollSpeed);
    } else if (scrollDirection == -1) {
        scrollSpeed = std::max(scrollSpeed - 1, -kMaxScrollSpeed);
    } else {
        scrollSpeed = towardsZero(scrollSpeed);
    }

    // A step never carries the strip past its margin beyond the first or the last button.
    int dx = scrollSpeed;
    // With the first card 3 pixels short of its margin, a speed of 5 moves the strip only 3. The
    // inner max turns an already passed limit into 0 instead of a jump backwards.
    if (dx > 0) dx = std::min(dx, std::max(0, area.UpperLeftCorner.X + kScrollMargin - firstLeft));
    if (dx < 0) dx = std::max(dx, std::min(0, area.LowerRightCorner.X - kScrollMargin - lastRight));
    moveStrip(dx);
    // The cards moved under a resting pointer: what it points at now is lit, and a card that
    // slid out from under it (or out of view) is not.
    if (dx != 0 && pointerLeads) hoveredAction = hover(pointerAt.X, pointerAt.Y);
}

void SceneRaceSelect::frameStep() {
    notice->step();
    selectionFrame->setColor(fadeColour(frameBlink.advance()));
    // A newly shown map starts at 0 and reaches 255 after 85 frames. All maps take the same alpha,
    // which is enough because only a visible one is drawn.
    mapAlpha = std::min(mapAlpha + 3, 255);
    for (gui::IGUIImage* map : maps) map->setColor(fadeColour(mapAlpha));
    scrollStep();
}

void SceneRaceSelect::fadeInStep() {
    const int n = fadeInCounter;
    const int d = easeStep(n);
    panel->move(core::position2di(0, d));
    back.move(0, d);
    // The counter runs down, so the alpha rises: 155 at n = 10 and 255 at n = 0. Above 25 the max
    // holds it at 0, as a negative value would turn into a huge unsigned one.
    const u32 b = static_cast<u32>(std::max(0, 255 - 10 * n));
    panel->setColor(fadeColour(b));
    // The back button is always live: drawn like the panel, not greyed as if it were disabled.
    back.setColour(fadeColour(b));
    // The strip opens at its left end, so the left arrow is drawn grey and at half strength.
    arrowLeft->setColor(tinted(b / 2, 0x808080));
    arrowRight->setColor(fadeColour(b));
    setCourseAlpha(static_cast<int>(b));
    --fadeInCounter;
}

void SceneRaceSelect::fadeOutStep() {
    const int n = fadeOutCounter;
    const int a = 80 - 2 * n;
    const int d = easeStep(a + 1);
    panel->move(core::position2di(0, d));
    back.move(0, d);
    // Everything stays at full strength until n falls below 32, then fades by 8 per step, for
    // example 80 at n = 10.
    const u32 b = static_cast<u32>(std::min(8 * n, 255));
    panel->setColor(fadeColour(b));
    back.lit->setColor(fadeColour(b));
    selectionFrame->setColor(fadeColour(b));
    arrowRight->setColor(fadeColour(b));
    for (gui::IGUIImage* map : maps) map->setColor(fadeColour(b));
    back.plain->setColor(fadeColour(b));
    arrowLeft->setColor(tinted(b, 0x808080));
    setCourseAlpha(static_cast<int>(b));
    if (n == kFadeFrames) Mix_FadeOutMusic(600);
    --fadeOutCounter;
    if (fadeOutCounter <= 0) running = false;
}

// Shows one map and hides the rest; -1 matches no index and hides them all.
void SceneRaceSelect::showMap(int course) {
    for (int i = 0; i < kCourses; ++i) maps[i]->setVisible(i == course);
}

// Hit test for the pointer, which also updates the highlight, the map and the scroll direction.
// The back button wins over the arrow zones, and those win over the cards. Clearing the direction
// first is what lets the strip slow down when the pointer leaves an arrow.
int SceneRaceSelect::hover(int x, int y) {
    const core::position2di pointer(x, y);
    selectionFrame->setVisible(false);
    scrollDirection = 0;
    arrowHovered = false;

    if (back.contains(x, y)) {
        back.setLit(true);
        // hover can run many times over the same spot, so the sound plays only when the highlight
        // arrives from elsewhere.
        if (navPosition != kBackPosition) playEffect(sound::kHighlight, 1);
        navPosition = kBackPosition;
        return kBackAction;
    }
    back.setLit(false);

    const core::recti area = strip->getAbsolutePosition();
    core::recti leftZone = area;
    leftZone.LowerRightCorner.X -= kStripWidth - kArrowZone;
    core::recti rightZone = area;
    rightZone.UpperLeftCorner.X += kStripWidth - kArrowZone;
    if (leftZone.isPointInside(pointer)) {
        scrollDirection = 1;
        arrowHovered = true;
    } else if (rightZone.isPointInside(pointer)) {
        scrollDirection = -1;
        arrowHovered = true;
    }

    showMap(-1);
    int result = -1;
    // An arrow zone only scrolls: the card under it slides away, so it is not the one pointed at.
    for (int i = 0; i < kCourses && !arrowHovered; ++i) {
        // A button scrolled out of the strip clips to an empty rectangle on the strip's edge.
        const core::recti visible = courseButtons[i]->getAbsoluteClippingRect();
        // Once an action is chosen no card is picked up any more, so selectedCourse keeps the
        // chosen course during the fade-out.
        if (chosenAction >= 0 || visible.getWidth() <= 0 || !visible.isPointInside(pointer)) continue;
        selectionFrame->setRelativePosition(courseButtons[i]->getRelativePosition().UpperLeftCorner);
        selectionFrame->setVisible(true);
        // Only a change of card restarts the map's fade; otherwise each small pointer movement on
        // the same card would make it vanish and begin again.
        if (i != selectedCourse) mapAlpha = 0;
        maps[i]->setVisible(true);
        navPosition = i;
        result = i;
    }
    // The comparison needs the previous selection, so it must come before selectedCourse is
    // updated.
    if (result >= 0 && result != selectedCourse) playEffect(sound::kHighlight, 1);
    if (result >= 0) selectedCourse = result;
    return result >= 0 ? kRaceAction : -1;
}

int SceneRaceSelect::navigate(int direction) {
    // The pad takes over from the pointer. Without this, the scrolling started below would make
    // scrollStep test the resting pointer again and replace the pad's choice.
    pointerLeads = false;
    selectionFrame->setVisible(false);
    back.plain->setVisible(false);
    back.lit->setVisible(false);
    showMap(-1);
    const bool onBack = navPosition == kBackPosition;
    switch (direction) {
        case Left:
            if (!onBack) navPosition = navPosition == 0 ? kCourses - 1 : navPosition - 1;
            break;
        case Right:
            if (!onBack) navPosition = (navPosition + 1) % kCourses;
            break;
        case Up:
        case Down:
            // Up and Down both switch between the cards and the back button, and the way back
            // returns to the course that was selected before.
            navPosition = onBack ? selectedCourse : kBackPosition;
            break;
        default:
            break;
    }
    playEffect(sound::kHighlight, 1);
    if (navPosition == kBackPosition) {
        back.lit->setVisible(true);
        return kBackAction;
    }
    const int i = navPosition;
    mapAlpha = 0;
    maps[i]->setVisible(true);
    selectionFrame->setRelativePosition(courseButtons[i]->getRelativePosition().UpperLeftCorner);
    selectionFrame->setVisible(true);
    back.plain->setVisible(true);
    if (chosenAction < 0) selectedCourse = i;
    const core::recti area = strip->getAbsolutePosition();
    const core::recti button = courseButtons[i]->getAbsolutePosition();
    // A card that is cut off at an edge starts the strip moving towards it; scrollStep brakes when
    // the frame around it is fully inside.
    if (button.UpperLeftCorner.X < area.UpperLeftCorner.X) scrollDirection = 1;
    if (button.LowerRightCorner.X > area.LowerRightCorner.X) scrollDirection = -1;
    return kRaceAction;
}

void SceneRaceSelect::confirm() {
    // Nothing is highlighted, or the screen is already fading out.
    if (hoveredAction < 0 || fadeOutCounter >= 0) return;
    if (hoveredAction == kRaceAction && locked(selectedCourse)) {
        playEffect(sound::kRefuse, -1);
        const std::string reason = lockText(selectedCourse, progress->unlockLevel);
        notice->clearLines();
        notice->addCentredLine(core::stringw(reason.c_str()).c_str(), noticeFont, ScreenPanel::kMenuText);
        // Under the course's button, or under the strip when the button is scrolled out of sight.
        core::recti at = courseButtons[selectedCourse]->getAbsoluteClippingRect();
        if (at.getWidth() <= 0) at = strip->getAbsolutePosition();
        notice->placeNear(at, videoDriver->getScreenSize());
        notice->showFor(kNoticeFrames);
        return;
    }
    // Every card gives the same action, kRaceAction; which course was meant is held in
    // selectedCourse.
    chosenAction = hoveredAction;
    fadeOutCounter = kFadeFrames;
    playEffect(sound::kConfirm, -1);
}

// Leaves with the same action as the back button, whatever is highlighted.
void SceneRaceSelect::cancel() {
    chosenAction = kBackAction;
    fadeOutCounter = kFadeFrames;
}

bool SceneRaceSelect::OnEvent(const SEvent& event) {
    if (event.EventType == EET_KEY_INPUT_EVENT) {
        if (event.KeyInput.Key == KEY_ESCAPE || event.KeyInput.Key == KEY_KEY_Q) {
            cancel();
            return true;
        }
        return event.KeyInput.Key == KEY_KEY_S;
    }
    if (event.EventType == EET_MOUSE_INPUT_EVENT) {
        const core::position2di at(event.MouseInput.X, event.MouseInput.Y);
        if (event.MouseInput.Event == EMIE_MOUSE_MOVED) {
            // The position is kept because scrollStep has to repeat the hit test when the cards
            // move and no mouse event arrives.
            pointerAt = at;
            pointerLeads = true;
        } else if (event.MouseInput.Event == EMIE_LMOUSE_LEFT_UP) {
            // A click acts on what is under it, not on what the pad lit or on a card that has
            // scrolled away since the pointer last moved: a click on an arrow starts no race.
            pointerAt = at;
            pointerLeads = true;
            hoveredAction = hover(at.X, at.Y);
        }
    }
    // The same event is passed on only after hoveredAction has been brought up to date for a
    // click.
    handleMouse(event);
    return false;
}
