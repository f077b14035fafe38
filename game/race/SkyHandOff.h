// A node drawn right after the sky box that hands the sky to OpenGL before the rest of the scene.
#pragma once

#include <irrlicht.h>

// The sky covers the whole screen and is drawn first, alone in its pass. Sent on its own, software
// OpenGL's drawing threads fill it while the main thread works out the gates, craft and
// structures, instead of waiting for the whole frame. Add it after the sky box: nodes of one pass
// are drawn in the order they were added. A node of the scene, which owns it.
class SkyHandOff : public irr::scene::ISceneNode {
public:
    explicit SkyHandOff(irr::scene::ISceneManager* manager);

    void OnRegisterSceneNode() override;
    void render() override;
    const irr::core::aabbox3d<irr::f32>& getBoundingBox() const override { return box; }

private:
    irr::core::aabbox3d<irr::f32> box;
};
