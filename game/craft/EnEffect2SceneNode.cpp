// Flame glow geometry and drawing; the craft rewrite the rings every step.
#include "craft/EnEffect2SceneNode.h"

using namespace irr;

EnEffect2SceneNode::EnEffect2SceneNode(scene::ISceneNode* parent, scene::ISceneManager* manager, bool drawnByOwner)
    : scene::ISceneNode(parent, manager, 0), ownerDrawn(drawnByOwner ? 1 : 0), box(-1, -1, -1, 1, 1, 1) {
    material.MaterialType = video::EMT_TRANSPARENT_ADD_COLOR;
    material.Lighting = false;
    material.ZWriteEnable = true;
    // The strips follow the craft across the course while the node stays at the origin with a unit
    // box: box culling would hide them whenever the origin is out of view.
    setAutomaticCulling(scene::EAC_OFF);
    video::IVideoDriver* driver = manager ? manager->getVideoDriver() : nullptr;
    if (driver) material.setTexture(0, driver->getTexture("data/model/engine_fire2.png"));
    for (int32_t r = 0; r < kRings; ++r) {
        for (int32_t c = 0; c < kColumns; ++c) {
            // The texture wraps twice round the tube.
            grid[kColumns * r + c] = video::S3DVertex(0, 0, 0, 0, 0, 1, video::SColor(128, 255, 255, 255),
                                                      static_cast<f32>(c + 1) / 6.0f, static_cast<f32>(r) / 7.0f);
        }
    }
    int32_t k = 0;
    for (int32_t r = 0; r < kRings - 1; ++r) {
        for (int32_t c = 0; c < kColumns - 1; ++c, k += 6) {
            const u16 i = static_cast<u16>(kColumns * r + c);
            const u16 ta[6] = {i, u16(i + 1), u16(i + 13), u16(i + 1), u16(i + 14), u16(i + 13)};
            const u16 tb[6] = {i, u16(i + 13), u16(i + 1), u16(i + 1), u16(i + 13), u16(i + 14)};
            for (int j = 0; j < 6; ++j) {
                listA[k + j] = ta[j];
                listB[k + j] = tb[j];
            }
        }
    }
}

void EnEffect2SceneNode::OnRegisterSceneNode() {
    if (IsVisible) SceneManager->registerNodeForRendering(this);
    ISceneNode::OnRegisterSceneNode();
}

void EnEffect2SceneNode::render() {
    if (!ownerDrawn) draw();
}

void EnEffect2SceneNode::draw() {
    video::IVideoDriver* driver = SceneManager->getVideoDriver();
    driver->setMaterial(material);
    driver->setTransform(video::ETS_WORLD, AbsoluteTransformation);
    driver->drawIndexedTriangleList(grid, kVertices, listA, kIndices / 3);
    driver->drawIndexedTriangleList(grid, kVertices, listB, kIndices / 3);
}

void EnEffect2SceneNode::resetTrail(const core::vector3df& point) {
    for (auto& vertex : grid) vertex.Pos = point;
}
