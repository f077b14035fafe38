// Flame trail geometry and drawing; the craft rewrite the rows every step.
#include "craft/EnEffectSceneNode.h"

#include "craft/FlameStrips.h"

using namespace irr;

EnEffectSceneNode::EnEffectSceneNode(scene::ISceneNode* parent, scene::ISceneManager* manager, bool drawnByOwner)
    : scene::ISceneNode(parent, manager, 0), ownerDrawn(drawnByOwner ? 1 : 0), box(-1, -1, -1, 1, 1, 1) {
    material.MaterialType = video::EMT_TRANSPARENT_ADD_COLOR;
    material.Lighting = false;
    material.ZWriteEnable = true;
    // The strips follow the craft across the course while the node stays at the origin with a unit
    // box: box culling would hide them whenever the origin is out of view.
    setAutomaticCulling(scene::EAC_OFF);
    video::IVideoDriver* driver = manager ? manager->getVideoDriver() : nullptr;
    if (driver) material.setTexture(0, driver->getTexture("data/model/engine_fire.png"));
    for (auto& strip : strips) {
        for (int32_t r = 0; r < kRows; ++r) {
            const f32 v = 0.4f + 0.6f * static_cast<f32>(r) / 16.0f;
            strip[2 * r] = video::S3DVertex(-10, 0, 0, 0, 1, 0, video::SColor(255, 255, 255, 255), 0.0f, v);
            strip[2 * r + 1] = video::S3DVertex(10, 0, 0, 0, 1, 0, video::SColor(255, 255, 255, 255), 1.0f, v);
        }
    }
    flamestrips::fillIndices(listA, listB, kRows - 1);
}

void EnEffectSceneNode::OnRegisterSceneNode() {
    if (IsVisible) SceneManager->registerNodeForRendering(this);
    ISceneNode::OnRegisterSceneNode();
}

void EnEffectSceneNode::render() {
    if (!ownerDrawn) draw();
}

void EnEffectSceneNode::draw() {
    flamestrips::draw(SceneManager->getVideoDriver(), material, AbsoluteTransformation, strips, listA, listB);
}

void EnEffectSceneNode::resetTrail(const core::vector3df& point) {
    for (auto& strip : strips)
        for (auto& vertex : strip) vertex.Pos = point;
}
