// The tutorial's yes/no question "Leave the tutorial?", in the look of the menus' question boxes
// (their window and yes/no button pictures) with the question as text. The tutorial routes its
// input to the box while it is up.
#pragma once

#include "shell/framework/ScreenPictures.h"

#include <irrlicht.h>

class TutorialLeaveQuestion {
public:
    static constexpr int kFadeFrames = 10;
    static constexpr int kYes = 0;
    static constexpr int kNo = 1;

    // Creates the hidden box in the middle of the screen. A missing picture leaves it empty.
    void build(irr::video::IVideoDriver* videoDriver, irr::gui::IGUIEnvironment* guiEnvironment);
    // Fades the box in with "No" highlighted, so that a slip of Enter keeps the lesson.
    void open();
    // Fades the box out.
    void close();
    // One frame of whichever fade runs.
    void step();

    // Pointer at (x, y): highlights the button under it; the button hit or -1.
    int hover(int x, int y);
    // Left and right take the other button.
    void navigate();
    // The highlighted button, kYes, kNo or -1.
    int highlighted() const { return lit; }

    // Up (fading in, shown or fading out): the lesson stands still.
    bool up() const { return window && window->isVisible(); }
    // Taking answers: open and not yet closing.
    bool asking() const { return up() && fadeOutCounter <= 0; }

    irr::gui::IGUIImage* window = nullptr;
    irr::gui::IGUIStaticText* question = nullptr;
    irr::gui::IGUIStaticText* detail = nullptr;
    PictureButton buttons[2];

private:
    void setAlpha(int alpha);
    void highlight(int button);
    int lit = -1;
    int fadeInCounter = 0;
    int fadeOutCounter = 0;
};
