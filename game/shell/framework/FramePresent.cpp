// The scaled picture: the frame is drawn at 1024 x 768 in the window's lower-left corner (the
// driver is told the screen is that size), copied into a texture, and drawn back over the whole
// window, scaled and centred, with linear filtering. Raw GL is used for the copy and the quad, with
// every piece of state it touches saved and restored, so the engine's own state cache stays true.
#include "shell/framework/FramePresent.h"

#define GL_GLEXT_PROTOTYPES
#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>
#include <cmath>

using namespace irr;

namespace present {

namespace {

IrrlichtDevice* attachedDevice = nullptr;
core::dimension2du window(kPictureWidth, kPictureHeight);
GLuint pictureTexture = 0;
GLint textureUnits = 0;  // the fixed-function units, asked once with the texture
bool reposting = false;

const core::dimension2du kPicture(kPictureWidth, kPictureHeight);

// The driver reports the window's new size after the window manager resized it; note the size and
// set the driver back to the picture's.
void keepPictureSize(video::IVideoDriver* driver) {
    const core::dimension2du reported = driver->getScreenSize();
    if (reported == kPicture) return;
    window = reported;
    driver->OnResize(kPicture);
}

void drawScaledPicture() {
    const core::recti target = pictureRect(window);

    glPushAttrib(GL_ALL_ATTRIB_BITS);
    GLint program = 0, activeUnit = GL_TEXTURE0, bound = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    glGetIntegerv(GL_ACTIVE_TEXTURE, &activeUnit);
    if (!textureUnits) glGetIntegerv(GL_MAX_TEXTURE_UNITS, &textureUnits);
    glUseProgram(0);
    for (GLint unit = textureUnits - 1; unit >= 0; --unit) {
        glActiveTexture(GL_TEXTURE0 + unit);
        glDisable(GL_TEXTURE_2D);
    }
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);  // unit 0 is active now

    if (!pictureTexture) {
        glGenTextures(1, &pictureTexture);
        glBindTexture(GL_TEXTURE_2D, pictureTexture);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB8, kPictureWidth, kPictureHeight, 0, GL_RGB, GL_UNSIGNED_BYTE, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    }
    glBindTexture(GL_TEXTURE_2D, pictureTexture);
    glReadBuffer(GL_BACK);
    glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, kPictureWidth, kPictureHeight);

    // Black bars: the whole window, then the picture over its part.
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glViewport(0, 0, window.Width, window.Height);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);

    // GL counts rows from the bottom.
    glViewport(target.UpperLeftCorner.X, static_cast<GLint>(window.Height) - target.LowerRightCorner.Y,
               target.getWidth(), target.getHeight());
    for (GLenum capability : {GL_DEPTH_TEST, GL_STENCIL_TEST, GL_LIGHTING, GL_BLEND, GL_ALPHA_TEST, GL_CULL_FACE,
                              GL_FOG, GL_MULTISAMPLE, GL_COLOR_LOGIC_OP, GL_POLYGON_OFFSET_FILL}) {
        glDisable(capability);
    }
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glEnable(GL_TEXTURE_2D);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    const GLenum matrices[] = {GL_PROJECTION, GL_MODELVIEW, GL_TEXTURE};
    for (GLenum matrix : matrices) {
        glMatrixMode(matrix);
        glPushMatrix();
        glLoadIdentity();
    }
    glBegin(GL_QUADS);
    glTexCoord2f(0, 0); glVertex2f(-1, -1);
    glTexCoord2f(1, 0); glVertex2f(1, -1);
    glTexCoord2f(1, 1); glVertex2f(1, 1);
    glTexCoord2f(0, 1); glVertex2f(-1, 1);
    glEnd();
    for (GLenum matrix : matrices) {
        glMatrixMode(matrix);
        glPopMatrix();
    }

    glBindTexture(GL_TEXTURE_2D, bound);
    glActiveTexture(activeUnit);
    glUseProgram(program);
    glPopAttrib();  // enables, viewport, scissor, colour mask, clear colour, texture environment, matrix mode
}

}  // namespace

core::recti pictureRect(core::dimension2du size) {
    const double scale = std::min(double(size.Width) / kPictureWidth, double(size.Height) / kPictureHeight);
    const s32 width = std::max<s32>(1, static_cast<s32>(std::lround(kPictureWidth * scale)));
    const s32 height = std::max<s32>(1, static_cast<s32>(std::lround(kPictureHeight * scale)));
    const s32 left = (static_cast<s32>(size.Width) - width) / 2;
    const s32 top = (static_cast<s32>(size.Height) - height) / 2;
    return core::recti(left, top, left + width, top + height);
}

core::position2di toPicture(core::position2di point, core::dimension2du size) {
    const core::recti rect = pictureRect(size);
    // A window pixel shows the picture at its middle, so its middle is what maps back.
    const auto map = [](s32 offset, s32 extent, s32 picture) {
        if (offset < 0) return 0;
        const s32 mapped = static_cast<s32>(((2 * static_cast<s64>(offset) + 1) * picture) / (2 * static_cast<s64>(extent)));
        return std::min(mapped, picture - 1);
    };
    return core::position2di(map(point.X - rect.UpperLeftCorner.X, rect.getWidth(), kPictureWidth),
                             map(point.Y - rect.UpperLeftCorner.Y, rect.getHeight(), kPictureHeight));
}

core::dimension2du windowSizeFor(int scalePercent, core::dimension2du work, u32 decorations) {
    const double roomWidth = work.Width;
    const double roomHeight = work.Height > decorations ? work.Height - decorations : 0;
    const double fits = std::min(roomWidth / kPictureWidth, roomHeight / kPictureHeight);
    double scale = scalePercent > 0 ? scalePercent / 100.0 : fits;
    scale = std::max(1.0, std::min(scale, fits));
    return core::dimension2du(static_cast<u32>(std::lround(kPictureWidth * scale)),
                              static_cast<u32>(std::lround(kPictureHeight * scale)));
}

void attach(IrrlichtDevice* device) {
    attachedDevice = device;
    window = device->getVideoDriver()->getScreenSize();
    keepPictureSize(device->getVideoDriver());
}

void detach() {
    if (pictureTexture && attachedDevice) glDeleteTextures(1, &pictureTexture);
    pictureTexture = 0;
    textureUnits = 0;
    attachedDevice = nullptr;
    window = kPicture;
}

core::dimension2du windowSize() { return window; }

bool scaled() { return window != kPicture; }

void sendDrawnSoFar(video::IVideoDriver* driver) {
    if (driver->getDriverType() == video::EDT_OPENGL) glFlush();
}

void endFrame(video::IVideoDriver* driver) {
    if (attachedDevice && scaled() && driver->getDriverType() == video::EDT_OPENGL) drawScaledPicture();
    driver->endScene();
    if (attachedDevice) keepPictureSize(driver);
}

bool routePointer(const SEvent& event) {
    if (!attachedDevice || reposting || !scaled() || event.EventType != EET_MOUSE_INPUT_EVENT) return false;
    SEvent mapped = event;
    const core::position2di point = toPicture(core::position2di(event.MouseInput.X, event.MouseInput.Y), window);
    mapped.MouseInput.X = point.X;
    mapped.MouseInput.Y = point.Y;
    reposting = true;
    attachedDevice->postEventFromUser(mapped);
    reposting = false;
    return true;
}

}  // namespace present
