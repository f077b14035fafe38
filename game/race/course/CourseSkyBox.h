// A course's sky box: six faces round the camera, drawn first and covering the whole screen.
#pragma once

#include <irrlicht.h>

// Drawn as the engine's own sky box draws (the same faces, texture coordinates, material and
// order, so the same pixels), but over face pictures that keep no copy in main memory: the
// engine's textures always hold one beside OpenGL's, and the six 1024 x 1024 faces are the
// largest pictures of a race (24 MB of copies never read again).
class CourseSkyBox : public irr::scene::ISceneNode {
public:
    // Faces in the engine's order; `faceWidth` is their width in pixels, which sets how far in
    // from the edges the faces are sampled (half a texel and a little less), as the engine does.
    CourseSkyBox(irr::video::ITexture* top, irr::video::ITexture* bottom, irr::video::ITexture* left,
                 irr::video::ITexture* right, irr::video::ITexture* front, irr::video::ITexture* back,
                 irr::u32 faceWidth, irr::scene::ISceneNode* parent, irr::scene::ISceneManager* manager);

    // A face picture for the sky: on OpenGL its pixels go straight to OpenGL and the engine keeps
    // only a one-pixel stand-in; on other drivers (and when the file cannot be read that way) the
    // engine's texture. Null when the file cannot be loaded. `width` gets the picture's width.
    // Either way it has mip maps: a face seen at a slant (the sky flown diagonally) shrinks below
    // a texel a pixel towards its far side, and sampled from the full picture alone its stars
    // would twinkle from frame to frame. On OpenGL the levels are made by OpenGL from the picture.
    static irr::video::ITexture* loadFace(irr::video::IVideoDriver* driver, const irr::io::path& file,
                                          irr::u32& width);

    void OnRegisterSceneNode() override;
    void render() override;
    const irr::core::aabbox3d<irr::f32>& getBoundingBox() const override { return box; }
    irr::u32 getMaterialCount() const override { return 6; }
    irr::video::SMaterial& getMaterial(irr::u32 i) override { return materials[i < 6 ? i : 0]; }

private:
    irr::core::aabbox3d<irr::f32> box;
    irr::video::S3DVertex vertices[24];
    irr::video::SMaterial materials[6];
};
