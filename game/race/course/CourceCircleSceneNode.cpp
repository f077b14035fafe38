// The tunnel segment node: 32 vertices in world coordinates drawn additively in one call.
#include "race/course/CourceCircleSceneNode.h"

using namespace irr;

CourceCircleSceneNode::CourceCircleSceneNode(scene::ISceneNode* parent, scene::ISceneManager* manager)
    : scene::ISceneNode(parent, manager, 0), Box(-1.0f, -1.0f, -1.0f, 1.0f, 1.0f, 1.0f) {
    Material.MaterialType = video::EMT_TRANSPARENT_ADD_COLOR;
    Material.Lighting = false;
    Material.Wireframe = false;
    // Asked for, but the driver writes no depth for a transparent material (the scene manager's
    // ALLOW_ZWRITE_ON_TRANSPARENT stays off), and the tube needs it so: drawn with depth, its
    // translucent wall hid every gate, stand and structure drawn after it.
    Material.ZWriteEnable = true;
    Material.setTexture(0, manager->getVideoDriver()->getTexture("data/model/ring_field.png"));

    const video::SColor white(128, 255, 255, 255);
    for (u32 j = 0; j < kColumns; ++j) {
        // The texture wraps twice around the tube; its band 0.6 to 0.8 stretches along the segment.
        const f32 u = 2.0f * static_cast<f32>(j) / 15.0f;
        Vertices[j] = video::S3DVertex(static_cast<f32>(j), 0.0f, 1.0f, 0.0f, 0.0f, 1.0f, white, u, 0.6f);
        Vertices[kColumns + j] = video::S3DVertex(static_cast<f32>(j), 0.0f, -1.0f, 0.0f, 0.0f, 1.0f, white, u, 0.8f);
    }
    for (u16 i = 0; i < 15; ++i) {
        u16* t = &Indices[i * 6];
        t[0] = i;
        t[1] = static_cast<u16>(i + 1);
        t[2] = static_cast<u16>(i + 16);
        t[3] = static_cast<u16>(i + 1);
        t[4] = static_cast<u16>(i + 17);
        t[5] = static_cast<u16>(i + 16);
    }
    // Until the vertices are placed the box says nothing about where the segment is.
    setAutomaticCulling(scene::EAC_OFF);
}

void CourceCircleSceneNode::verticesPlaced() {
    Box.reset(Vertices[0].Pos);
    for (u32 i = 1; i < kVertexCount; ++i) Box.addInternalPoint(Vertices[i].Pos);
    setAutomaticCulling(scene::EAC_FRUSTUM_BOX);
}

void CourceCircleSceneNode::OnRegisterSceneNode() {
    if (IsVisible) SceneManager->registerNodeForRendering(this);
    ISceneNode::OnRegisterSceneNode();
}

void CourceCircleSceneNode::render() {
    video::IVideoDriver* driver = SceneManager->getVideoDriver();
    driver->setMaterial(Material);
    driver->setTransform(video::ETS_WORLD, AbsoluteTransformation);
    driver->drawIndexedTriangleList(Vertices, kVertexCount, Indices, kIndexCount / 3);
}

const core::aabbox3d<f32>& CourceCircleSceneNode::getBoundingBox() const { return Box; }

video::SMaterial& CourceCircleSceneNode::getMaterial(u32) { return Material; }

u32 CourceCircleSceneNode::ownMaterialCount() const { return 1; }
