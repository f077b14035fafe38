// Lens flare: projecting the sun onto the screen and drawing the ghosts and the glare there.
#include "effects/LensFlareEffect.h"

#include <cmath>

using namespace irr;

// Draws a sun flare as 2D pictures over whatever the frame already holds. render() takes the
// active camera's matrices, has project() turn the stored sun into a position where -1 to 1 spans
// the screen, has place() turn that into pixel centres and a glare strength, then draws. Nothing
// appears until setSun() has run, because it sets the enabled flag that render() tests first.
// project() and place() are static and use only their arguments, so the geometry can be worked out
// without a driver.
LensFlareEffect::LensFlareEffect(scene::ISceneManager* manager)
    : scene::ISceneNode(nullptr, manager, 0),
      enabled(0),
      sunPosition(0, 0, 0),
      flareTextures{nullptr, nullptr, nullptr},
      camera(nullptr),
      box(-1, -1, -1, 1, 1, 1) {}

void LensFlareEffect::setSun(scene::ISceneManager* manager, const core::vector3df& sun) {
    video::IVideoDriver* driver = manager->getVideoDriver();
    // getTexture gives null for a picture that fails to load. render() tests the pointers, so a
    // missing file costs only the elements that use it.
    for (int32_t i = 0; i < 3; ++i) flareTextures[i] = driver->getTexture(kPictureFiles[i]);
    sunPosition = sun;
    enabled = 1;
    material.MaterialType = video::EMT_TRANSPARENT_ALPHA_CHANNEL;
    material.Lighting = false;
    material.ZWriteEnable = false;
}

bool LensFlareEffect::project(const core::matrix4& view, const core::matrix4& projection, const core::vector3df& sun,
                              float& x, float& y, float& z) {
    core::vector3df s;
    view.transformVect(s, sun);
    projection.transformVect(s);
    z = s.Z;
    // Set before the early return so that the caller never reads stale values when the division is
    // skipped.
    x = y = 0.0f;
    if (s.Z == 0.0f) return false;
    x = s.X / s.Z;
    y = s.Y / s.Z;
    return s.Z > 0.0f;
}

LensFlareEffect::Placement LensFlareEffect::place(float x, float y, float z, int32_t width, int32_t height) {
    Placement p{};
    p.elementsShown = z > 0.0f && x > -1.0f && x < 1.0f && y > -1.0f && y < 1.0f;
    if (!p.elementsShown) return p;
    const int32_t hw = width / 2;
    const int32_t hh = height / 2;
    const float sx = static_cast<float>(hw) * x;
    const float sy = static_cast<float>(hh) * y;
    for (int32_t i = 0; i < kElementCount; ++i) {
        // For x = 0.5, y = 0.25 on 800 x 600, sx is 200 and sy is 75, so element 0 (factor 0.7)
        // lands at (540, 247). The y term is subtracted because pixels count downward.
        p.centres[i][0] = static_cast<int32_t>(static_cast<float>(hw) + kElementFactors[i] * sx);
        p.centres[i][1] = static_cast<int32_t>(static_cast<float>(hh) - kElementFactors[i] * sy);
    }
    // The glare fades out toward the sides twice as fast as toward the top and bottom.
    p.glareShown = x > -0.5f && x < 0.5f;
    if (p.glareShown) {
        // The range tests above keep both factors between 0 and 1, so the alpha fits a byte: x =
        // 0.25, y = 0.5 gives 0.5 * 255 * 0.5 = 63.75, cut to 63.
        p.glareAlpha = static_cast<int32_t>((1.0f - 2.0f * std::fabs(x)) * 255.0f * (1.0f - std::fabs(y)));
    }
    return p;
}

void LensFlareEffect::render() {
    if (!enabled) return;
    camera = SceneManager->getActiveCamera();
    if (!camera) return;
    video::IVideoDriver* driver = SceneManager->getVideoDriver();
    float x = 0.0f, y = 0.0f, z = 0.0f;
    // The result can be ignored because place() tests z > 0 itself.
    project(camera->getViewMatrix(), camera->getProjectionMatrix(), sunPosition, x, y, z);
    const core::dimension2du screen = driver->getScreenSize();
    const Placement p = place(x, y, z, static_cast<int32_t>(screen.Width), static_cast<int32_t>(screen.Height));
    if (!p.elementsShown) return;

    // Both clear flags are false: the flare blends over the finished frame, which clearing would
    // erase.
    driver->setRenderTarget(nullptr, false, false);
    driver->setTransform(video::ETS_WORLD, AbsoluteTransformation);
    driver->setMaterial(material);
    const core::rect<s32> whole(0, 0, kPictureSize, kPictureSize);
    for (int32_t i = 0; i < kElementCount; ++i) {
        video::ITexture* picture = flareTextures[kElementPictures[i]];
        if (!picture) continue;  // a picture that did not load is left out
        const int32_t h = kElementHalfSizes[i];
        const int32_t cx = p.centres[i][0];
        const int32_t cy = p.centres[i][1];
        driver->draw2DImage(picture, core::rect<s32>(cx - h, cy - h, cx + h, cy + h), whole, nullptr, nullptr, true);
    }
    if (p.glareShown && flareTextures[kGlarePicture]) {
        const video::SColor colour(static_cast<u32>(p.glareAlpha), 255, 255, 255);
        const video::SColor colours[4] = {colour, colour, colour, colour};
        driver->draw2DImage(flareTextures[kGlarePicture],
                            core::rect<s32>(0, 0, static_cast<s32>(screen.Width), static_cast<s32>(screen.Height)),
                            whole, nullptr, colours, true);
    }
}
