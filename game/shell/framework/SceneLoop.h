// What every menu screen shares: its run on the frame loop, fades, pointer and pad handling, menu
// sounds.
// A screen derives from SceneLoop and supplies its pictures, items and rules through the hooks.
#pragma once

#include "shell/framework/SceneBase.h"
#include "shell/framework/ScreenPictures.h"

#include <irrlicht.h>

#include <cstdint>

class SceneLoop : public irr::IEventReceiver, public SceneBase {
public:
    static constexpr int kFadeFrames = 30;  // length of the opening and closing animations

    explicit SceneLoop(const SceneContext& context);

    // Shows the screen until it ends; writes the next scene id. False when loadScreen failed.
    virtual bool run(int32_t* next);

    // Pad directions for navigate().
    enum Direction { Up = 0, Down = 1, Left = 2, Right = 3 };

    bool running = false;
    int hoveredAction = -1;
    int chosenAction = -1;
    int fadeInCounter = 0;
    int fadeOutCounter = -1;

    // Counters of the last run, for tests and diagnostics.
    int stepsRun = 0;
    int framesDrawn = 0;

    // Drains the pad events of one step through the event pump.
    virtual void pollPad();

protected:
    // Creates the screen's fonts, pictures and texts. False when a required one is missing.
    virtual bool loadScreen() = 0;
    // The window caption, beginning "Vantrel ".
    virtual const wchar_t* caption() const = 0;
    // Starts the screen's music when it is shown.
    virtual void startMusic() {}
    // The screen's own work of one step, before the fades.
    virtual void frameStep() {}
    virtual void fadeInStep() {}
    virtual void fadeOutStep() {}
    // Work of one step after the fades (dialog boxes the screen owns).
    virtual void lateStep() {}
    // Hit test of the pointer: the item under it, or -1.
    virtual int hover(int x, int y) {
        (void)x;
        (void)y;
        return -1;
    }
    // Moves the highlight; returns the highlighted item.
    virtual int navigate(int direction) {
        (void)direction;
        return hoveredAction;
    }
    // Confirm (left button release, pad confirm button) of the hovered item.
    virtual void confirm();
    // The pad's cancel button: the screen's back action.
    virtual void cancel() {}
    // The next scene id written when the loop ends normally.
    virtual int32_t nextScene() const { return chosenAction; }
    // Draws one frame: scene, then GUI.
    virtual void drawFrame();

    // Pointer moved / left button released, as every menu screen handles them.
    void handleMouse(const irr::SEvent& event);
    // The highlight sound when `item` is a new item; returns `item`.
    int noteHighlight(int item);
    // The same, also sounding when a selection inside the item changed (a dialog's button, a
    // shop list slot) although the item stayed the same.
    int noteHighlight(int item, bool selectionChanged);
    // The pad button that confirms (the ending uses another one).
    int padConfirmButton = 0;

    void playEffect(int slot, int channel);

    // The colour of menu texts (warm tan) at an alpha.
    static irr::video::SColor menuTextColour(int32_t alpha = 255) { return fadeColour(alpha, 0xADA386); }
    // The menu music, started only when no music plays, so that it runs on unbroken from one
    // menu screen to the next.
    void continueMenuMusic();

    // The pixels a sliding picture moves in frame k of an eased slide: (k^2 - (k-1)^2) / 4, so
    // frames 30 down to 1 move 210 pixels in all.
    static int easeStep(int k) { return (k * k - (k - 1) * (k - 1)) / 4; }

    // A picture from a texture file at (x, y) in `parent` (null: the screen), drawn with its
    // alpha. A missing file gives an empty picture; `loaded`, when given, tells whether it loaded.
    irr::gui::IGUIImage* addPicture(const char* path, int x, int y, irr::gui::IGUIElement* parent,
                                    bool visible = true, bool* loaded = nullptr);
    // A button's plain picture `path` and its highlighted picture (`path` with "on" before the
    // extension) at (x, y), plain shown. False when either picture is missing.
    bool addButton(PictureButton& button, const char* path, int x, int y, irr::gui::IGUIElement* parent);
};
