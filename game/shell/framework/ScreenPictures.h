// What every screen does with its pictures: loading them, fading them, blinking them, and the
// two-picture buttons. Written once here so that every screen rounds and clamps alike.
#pragma once

#include <irrlicht.h>

#include "shell/framework/TrimmedGuiImage.h"

#include <algorithm>
#include <cstdint>

// An alpha that swings between two limits by a fixed step every frame: the blinking of selection
// frames, highlights and prompts. It turns round on the frame it reaches a limit.
struct BlinkAlpha {
    int alpha;
    int step;
    int low;
    int high;

    // One frame: moves by the step and turns round at a limit. Returns the new alpha.
    int advance() {
        alpha += step;
        if (alpha >= high) {
            alpha = high;
            if (step > 0) step = -step;
        } else if (alpha <= low) {
            alpha = low;
            if (step < 0) step = -step;
        }
        return alpha;
    }
};

// A picture's colour at an alpha (clamped to 0..255): alpha in the top byte over `rgb`.
inline irr::video::SColor fadeColour(int32_t alpha, irr::u32 rgb = 0xFFFFFF) {
    return irr::video::SColor((static_cast<irr::u32>(std::clamp(alpha, 0, 255)) << 24) | rgb);
}

// Sets a picture's alpha; a missing picture is left alone.
inline void setPictureAlpha(irr::gui::IGUIImage* image, int32_t alpha) {
    if (image) image->setColor(fadeColour(alpha));
}

// A button drawn as two pictures at the same place, a plain one and a highlighted one; exactly one
// of them shows. Both belong to the GUI environment.
struct PictureButton {
    irr::gui::IGUIImage* plain = nullptr;
    irr::gui::IGUIImage* lit = nullptr;

    void setLit(bool on) {
        plain->setVisible(!on);
        lit->setVisible(on);
    }
    bool isLit() const { return lit->isVisible(); }
    // Whether (x, y) lies on the plain picture's rectangle on the screen, edges included.
    bool contains(int x, int y) const {
        return plain->getAbsolutePosition().isPointInside(irr::core::position2di(x, y));
    }
    void setColour(irr::video::SColor colour) {
        plain->setColor(colour);
        lit->setColor(colour);
    }
    void move(int dx, int dy) {
        plain->move(irr::core::position2di(dx, dy));
        lit->move(irr::core::position2di(dx, dy));
    }
};

// A picture file's texture as the screens' pictures have it, made without mip maps (null when the
// file cannot be loaded).
irr::video::ITexture* loadGuiTexture(irr::video::IVideoDriver* videoDriver, const char* path);

// Shows `texture` in `image` at its own size with its top left corner at (x, y); a null texture
// leaves the image empty.
void setGuiPicture(irr::gui::IGUIImage* image, irr::video::ITexture* texture, int x, int y);

// A picture from a texture file at (x, y) in `parent` (null: the GUI root), drawn with its alpha.
// A missing file gives an empty picture; `loaded`, when given, tells whether the file loaded.
irr::gui::IGUIImage* addGuiPicture(irr::video::IVideoDriver* videoDriver, irr::gui::IGUIEnvironment* guiEnvironment,
                                   const char* path, int x, int y, irr::gui::IGUIElement* parent,
                                   bool visible = true, bool* loaded = nullptr);

// An image `size` pixels square at (x, y) showing `texture` (null: empty) with its alpha: the
// instruments' render targets on the screen.
TrimmedGuiImage* addGuiTextureImage(irr::gui::IGUIEnvironment* guiEnvironment, irr::video::ITexture* texture,
                                        int x, int y, int size);
