// Full-screen motion blur: the scene drawn into a texture, blended with the last blurred frame,
// and the result copied to the screen.
#pragma once

#include <irrlicht.h>

class PPE_SimpleMotionBlur2_callback;

// The node never registers for the scene manager's passes: a caller that wants the blurred frame
// calls render() in place of drawAll(). Without its shaders or render targets (a driver without
// GLSL or render-to-texture, a missing shader file) render() draws the scene unblurred instead.
class ISimpleMotionBlur2 : public irr::scene::ISceneNode {
public:
    static constexpr const char* kBlurVertexFile = "data/shader/sd_motionBlur.vert";
    static constexpr const char* kBlurPixelFile = "data/shader/sd_motionBlur.frag";
    static constexpr const char* kCopyVertexFile = "data/shader/sd_pixCopy.vert";
    static constexpr const char* kCopyPixelFile = "data/shader/sd_pixCopy.frag";
    static constexpr float kStrength = 0.3f;

    ISimpleMotionBlur2(irr::scene::ISceneNode* parent, irr::scene::ISceneManager* manager);
    ~ISimpleMotionBlur2() override;

    // Compiles both shader materials and creates the three width x height render targets. The
    // first render() prepares for the screen size when no call came before.
    void prepare(irr::scene::ISceneManager* manager, irr::s32 width, irr::s32 height);

    void OnRegisterSceneNode() override {}
    void render() override;
    const irr::core::aabbox3d<irr::f32>& getBoundingBox() const override { return box; }
    irr::u32 getMaterialCount() const override { return 2; }
    irr::video::SMaterial& getMaterial(irr::u32 i) override { return i == 0 ? blurMaterial : copyMaterial; }

    // True when prepare produced both shader materials and all three render targets.
    bool isReady() const;

    irr::video::S3DVertex quad[4];
    irr::video::SMaterial blurMaterial;
    irr::video::SMaterial copyMaterial;
    irr::video::ITexture* sceneTarget;
    irr::video::ITexture* accumulation[2];
    irr::s32 current;
    PPE_SimpleMotionBlur2_callback* callback;
    bool prepared = false;  // prepare ran (whether or not it succeeded)

private:
    // Gives back the callback and the render targets (before a second prepare and at the end).
    void release();
    void drawQuad(irr::video::IVideoDriver* driver, const irr::video::SMaterial& material);

    irr::core::aabbox3d<irr::f32> box;
    irr::s32 blurType;  // material types as the driver returned them; -1 when a shader failed
    irr::s32 copyType;
};
