// Where a pointer to something in the 3D view goes on the screen: on it when it is in view, else
// an arrow at the screen's edge in its direction (a thing behind the camera is pointed to from
// the bottom middle, pointing down), kept off the instruments and texts. Pure screen arithmetic.
#pragma once

#include <irrlicht.h>

#include <cstdint>

class ScreenPointer {
public:
    static constexpr int32_t kMaxKeepOut = 8;

    bool onScreen = false;
    irr::core::vector2df position;  // pixels, y down: the thing itself or the arrow's tip
    float angle = 0.0f;             // radians, the arrow's direction (y down), 0 pointing right

    // The screen rectangles a pointer must leave free, and how far from the screen's edges an
    // arrow stands.
    struct Layout {
        irr::core::dimension2du screen;
        float margin = 40.0f;
        irr::core::rectf keepOut[kMaxKeepOut];
        int32_t keepOutCount = 0;
        void add(const irr::core::rectf& r) {
            if (keepOutCount < kMaxKeepOut) keepOut[keepOutCount++] = r;
        }
    };

    // `clip` is the point after the camera's view and projection: x, y and w (the depth in front
    // of the camera, negative behind it).
    static ScreenPointer place(const irr::core::vector3df& clip, const Layout& layout);
    // An arrow's point moved out of the keep-out rectangles by the shortest straight way that
    // stays within the margin (unchanged when no such way exists).
    static irr::core::vector2df keptOut(irr::core::vector2df point, const Layout& layout);
};
