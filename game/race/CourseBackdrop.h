// The course's sky and tunnel, drawn after the opaque scene and before everything translucent.
#pragma once

#include <irrlicht.h>

class RaceCourse;

// Both cover the whole screen, and on software OpenGL each pixel filled costs time. Drawn after
// the gates, structures and craft, the sky fills only the pixels they leave (at the far plane's
// depth, with the depth test) and the tunnel skips the pixels they hide; the picture stays the
// same. The backdrop takes the course's sky box and tunnel segments as its children, so the scene
// manager no longer draws them in their own passes; translucent nodes are drawn farthest first,
// and the backdrop reports itself beyond everything, so it comes first among them. The opaque
// scene is handed to OpenGL before the sky, so software OpenGL's drawing threads fill it while
// this one sends the rest. A node of the scene, which owns it.
class CourseBackdrop : public irr::scene::ISceneNode {
public:
    CourseBackdrop(irr::scene::ISceneManager* manager, RaceCourse& course);

    // Whether the sky box will cover every pixel the opaque scene leaves (the frame then need not
    // clear its colour first).
    bool coversScreen() const;

    void OnRegisterSceneNode() override;
    void render() override;
    const irr::core::aabbox3d<irr::f32>& getBoundingBox() const override { return box; }

private:
    irr::core::aabbox3d<irr::f32> box;
    irr::scene::ISceneNode* sky = nullptr;
    irr::core::array<irr::scene::ISceneNode*> segments;
};
