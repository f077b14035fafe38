// The two-button question box that menu screens lay over their background: a window, a message
// and two buttons that fade in and out. The owning screen routes its input to the box while it
// is shown.
#pragma once

#include "shell/framework/SceneLoop.h"

#include <irrlicht.h>

class UtilSceneDialog {
public:
    static constexpr int kFadeFrames = 10;
    static constexpr int kWidth = 280;
    static constexpr int kHeight = 136;
    static constexpr irr::u32 kDetailRgb = 0xF4E6BE;  // the bright tan of highlighted menu text

    // Stores the engine pointers; the box owns none of them.
void setContext(irr::IrrlichtDevice* device, irr::video::IVideoDriver* videoDriver,
                            irr::scene::ISceneManager* sceneManager, irr::gui::IGUIEnvironment* guiEnvironment);
    // Creates the hidden box under `parent`: message picture `type`, and the button pair that the
    // type asks for (types 5 and 6 have their own answers, every other type yes and no).
bool build(irr::gui::IGUIElement* parent, int type);
    // Idle: nothing highlighted, no fade, not shown.
void reset();
    // One frame of whichever fade runs.
void step();
void fadeInStep();
void fadeOutStep();
    // Acts on the highlighted button: the first writes counterValue to *counterOut and firstValue
    // to *actionOut, the second secondValue to *actionOut; either starts the fade-out and gives
    // true. With neither highlighted: whether a fade-out already runs. Null outputs are skipped.
bool confirm(int* actionOut, int firstValue, int secondValue, int* counterOut, int counterValue);
    // Pointer at (x, y): highlights the button under it. Writes a newly highlighted button's index
    // to *indexOut; returns actionCode when a button is hit, else -1.
int hover(int x, int y, int* indexOut, int actionCode);
    // Left and right take the other button (the first from none); up and down keep the highlight.
int navigate(int direction, int* indexOut, int actionCode);

    // The button whose highlighted picture shows: 0, 1, or -1 for none.
    int litButton() const;
    // Opens the box: it fades in over the next frames.
    void open() { fadeInCounter = kFadeFrames; }
    // A line or two of words under the message picture, filled in by the owner before it opens
    // the box (the purchase question names the part and its price). Faded with the box.
    void addDetail(irr::gui::IGUIFont* font);
    void setDetail(const wchar_t* text);
    // Neither shown nor fading: the box is closed.
    bool idle() const { return !shown && fadeInCounter <= 0 && fadeOutCounter <= 0; }
    // No button highlighted, as on a box that has not been pointed at yet.
    void clearHighlight();

    int highlighted = -1;
    int fadeInCounter = 0;
    int fadeOutCounter = 0;
    int buttonSet = 0;
    bool shown = false;

    irr::gui::IGUIImage* window = nullptr;
    irr::gui::IGUIImage* message = nullptr;
    irr::gui::IGUIStaticText* detail = nullptr;  // null unless addDetail made it
    PictureButton buttons[2];

    irr::IrrlichtDevice* device = nullptr;
    irr::video::IVideoDriver* videoDriver = nullptr;
    irr::scene::ISceneManager* sceneManager = nullptr;
    irr::gui::IGUIEnvironment* guiEnvironment = nullptr;

private:
    void setAlpha(irr::u32 alpha);
};
