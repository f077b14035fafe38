// Attitude jet flame geometry and drawing; the player's craft bends the rows every step.
#include "craft/ThEffectSceneNode.h"

using namespace irr;

ThEffectSceneNode::ThEffectSceneNode(scene::ISceneNode* parent, scene::ISceneManager* manager)
    : scene::ISceneNode(parent, manager, 0), box(-1, -1, -1, 1, 1, 1) {
    material.MaterialType = video::EMT_TRANSPARENT_ADD_COLOR;
    material.Lighting = false;
    material.ZWriteEnable = true;
    video::IVideoDriver* driver = manager ? manager->getVideoDriver() : nullptr;
    if (driver) material.setTexture(0, driver->getTexture("data/model/engine_fire.png"));
    for (auto& strip : strips) {
        for (int32_t r = 0; r < kRows; ++r) {
            const f32 v = 0.4f + 0.6f * static_cast<f32>(2 * r) / 10.0f;
            strip[2 * r] = video::S3DVertex(-10, 0, 0, 0, 1, 0, video::SColor(255, 255, 255, 255), 0.0f, v);
            strip[2 * r + 1] = video::S3DVertex(10, 0, 0, 0, 1, 0, video::SColor(255, 255, 255, 255), 1.0f, v);
        }
    }
    for (int32_t q = 0; q < kRows - 1; ++q) {
        const u16 v = static_cast<u16>(2 * q);
        const u16 ta[6] = {v, u16(v + 1), u16(v + 2), u16(v + 1), u16(v + 3), u16(v + 2)};
        const u16 tb[6] = {v, u16(v + 2), u16(v + 1), u16(v + 1), u16(v + 2), u16(v + 3)};
        for (int k = 0; k < 6; ++k) {
            listA[6 * q + k] = ta[k];
            listB[6 * q + k] = tb[k];
        }
    }
}

void ThEffectSceneNode::OnRegisterSceneNode() {
    if (IsVisible) SceneManager->registerNodeForRendering(this);
    ISceneNode::OnRegisterSceneNode();
}

void ThEffectSceneNode::render() {
    video::IVideoDriver* driver = SceneManager->getVideoDriver();
    driver->setMaterial(material);
    driver->setTransform(video::ETS_WORLD, AbsoluteTransformation);
    driver->drawIndexedTriangleList(strips[0], kStripVertices, listA, 2 * (kRows - 1));
    driver->drawIndexedTriangleList(strips[1], kStripVertices, listA, 2 * (kRows - 1));
    driver->drawIndexedTriangleList(strips[2], kStripVertices, listB, 2 * (kRows - 1));
    driver->drawIndexedTriangleList(strips[3], kStripVertices, listB, 2 * (kRows - 1));
}
