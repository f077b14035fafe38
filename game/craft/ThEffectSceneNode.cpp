// Attitude jet flame geometry and drawing; the player's craft bends the rows every step.
#include "craft/ThEffectSceneNode.h"

#include "craft/FlameStrips.h"

using namespace irr;

// Builds the jet flame as four strips of five vertex pairs and leaves the drawing to flamestrips.
// The constructor fixes the texture coordinates and the index lists; all rows start on the same
// two points, so a strip covers no area until its rows are moved apart.
ThEffectSceneNode::ThEffectSceneNode(scene::ISceneNode* parent, scene::ISceneManager* manager)
    : scene::ISceneNode(parent, manager, 0), box(-1, -1, -1, 1, 1, 1) {
    material.MaterialType = video::EMT_TRANSPARENT_ADD_COLOR;
    material.Lighting = false;
    material.ZWriteEnable = true;
    video::IVideoDriver* driver = manager ? manager->getVideoDriver() : nullptr;
    if (driver) material.setTexture(0, driver->getTexture("data/model/engine_fire.png"));
    for (auto& strip : strips) {
        for (int32_t r = 0; r < kRows; ++r) {
            // Runs down the texture in steps of 0.12, from 0.4 at row 0 to 0.88 at row 4.
            const f32 v = 0.4f + 0.6f * static_cast<f32>(2 * r) / 10.0f;
            strip[2 * r] = video::S3DVertex(-10, 0, 0, 0, 1, 0, video::SColor(255, 255, 255, 255), 0.0f, v);
            strip[2 * r + 1] = video::S3DVertex(10, 0, 0, 0, 1, 0, video::SColor(255, 255, 255, 255), 1.0f, v);
        }
    }
    flamestrips::fillIndices(listA, listB, kRows - 1);
}

void ThEffectSceneNode::OnRegisterSceneNode() {
    if (IsVisible) SceneManager->registerNodeForRendering(this);
    ISceneNode::OnRegisterSceneNode();
}

void ThEffectSceneNode::render() {
    flamestrips::draw(SceneManager->getVideoDriver(), material, AbsoluteTransformation, strips, listA, listB);
}
