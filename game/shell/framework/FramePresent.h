// Shows the game's 1024 x 768 picture in a window of any size: every screen draws at 1024 x 768
// as always, and when the window is larger (a scaled window or a full-screen one) the finished
// picture is scaled to fit and centred between black bars. Pointer positions map back to the
// picture. With a 1024 x 768 window nothing is copied or scaled.
#pragma once

#include <irrlicht.h>

namespace present {

constexpr irr::u32 kPictureWidth = 1024;
constexpr irr::u32 kPictureHeight = 768;

// Where the picture lands in a window of the given size: the largest rectangle of its shape
// that fits, centred (top-left origin, window pixels).
irr::core::recti pictureRect(irr::core::dimension2du window);

// The picture point under a window point, clamped to the picture.
irr::core::position2di toPicture(irr::core::position2di windowPoint, irr::core::dimension2du window);

// The window for a scale setting (percent of the picture, or 0 for the largest that fits) on a
// desktop with `work` pixels left for windows: never larger than that room, never smaller than
// the picture itself. `decorations` is the room a title bar takes.
irr::core::dimension2du windowSizeFor(int scalePercent, irr::core::dimension2du work, irr::u32 decorations);

// Takes over the device's window: from here on the driver draws a 1024 x 768 picture, whatever the
// window's size. Call once after the device is made.
void attach(irr::IrrlichtDevice* device);

// Lets go of the window and its GL resources; call before the device is dropped.
void detach();

// The window's size now, and whether the picture is scaled into it.
irr::core::dimension2du windowSize();
bool scaled();

// Ends the frame: scales the picture into the window when it is not 1024 x 768, then shows it
// (the driver's endScene). Every screen ends its frames here.
void endFrame(irr::video::IVideoDriver* driver);

// Hands what the frame has drawn so far to OpenGL to work on, without waiting for it: software
// OpenGL then fills those pixels on its own threads while this one sends the rest of the frame.
// Does nothing on another driver.
void sendDrawnSoFar(irr::video::IVideoDriver* driver);

// Passes a pointer event on in picture coordinates when the picture is scaled: the event goes
// through the device again, mapped, and true says the window-coordinate original is done with.
// Every other event, and every event of an unscaled window, gives false and goes on unchanged.
bool routePointer(const irr::SEvent& event);

}  // namespace present
