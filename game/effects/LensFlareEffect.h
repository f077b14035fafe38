// The sun's lens flare, drawn over the finished frame: three ghost pictures on the line from the
// screen centre through the sun, and a full-screen glare while the sun is near the middle.
#pragma once

#include <irrlicht.h>

#include <cstdint>

// Not part of the scene graph: the owner (race, tutorial) keeps it and calls render() once per
// frame after the scene and the GUI are drawn; it never registers for the scene manager's passes.
class LensFlareEffect : public irr::scene::ISceneNode {
public:
    static constexpr int32_t kElementCount = 3;
    static constexpr int32_t kPictureSize = 256;  // every flare picture is 256 x 256

    // Where the sun's projection puts the flare on a screen of a given size.
    struct Placement {
        bool elementsShown;  // the sun projects inside the screen, in front of the camera
        int32_t centres[kElementCount][2];  // element centres in pixels (x right, y down)
        bool glareShown;
        int32_t glareAlpha;  // 0..255
    };

    explicit LensFlareEffect(irr::scene::ISceneManager* manager);

    // Loads the pictures, stores the sun (world coordinates) and switches the flare on.
    void setSun(irr::scene::ISceneManager* manager, const irr::core::vector3df& sunPosition);

    void OnRegisterSceneNode() override {}
    void render() override;
    const irr::core::aabbox3d<irr::f32>& getBoundingBox() const override { return box; }
    irr::u32 getMaterialCount() const override { return 1; }
    irr::video::SMaterial& getMaterial(irr::u32) override { return material; }

    // The sun through the view and then the projection matrix, each applied as an affine
    // transform (no division by w): x = s.X / s.Z, y = s.Y / s.Z, z = s.Z. True when the sun is
    // in front of the camera (z > 0); on the near plane (z = 0) x and y are left at 0.
    static bool project(const irr::core::matrix4& view, const irr::core::matrix4& projection,
                        const irr::core::vector3df& sun, float& x, float& y, float& z);
    // Element centres and glare for a projected sun (x, y, z) on a width x height screen.
    static Placement place(float x, float y, float z, int32_t width, int32_t height);

    // Per element: position factor along the line (0 the screen centre, 1 the sun), picture
    // (index into flareTextures), half size in pixels.
    static constexpr float kElementFactors[kElementCount] = {0.7f, 0.3f, 1.3f};
    static constexpr int32_t kElementPictures[kElementCount] = {1, 0, 0};
    static constexpr int32_t kElementHalfSizes[kElementCount] = {75, 125, 30};
    static constexpr int32_t kGlarePicture = 2;
    static constexpr const char* kPictureFiles[3] = {"data/gui/sun_flare.png", "data/gui/sun_flare2.png",
                                                     "data/gui/sun_flare3.png"};

    uint8_t enabled;
    irr::core::vector3df sunPosition;
    irr::video::ITexture* flareTextures[3];
    irr::scene::ICameraSceneNode* camera;  // the active camera seen at the last render

private:
    irr::core::aabbox3d<irr::f32> box;
    irr::video::SMaterial material;
};
