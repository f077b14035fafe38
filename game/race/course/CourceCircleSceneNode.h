// One segment of a course's translucent tunnel: a tube joining a ring gate's circle to the next's.
#pragma once

#include <irrlicht.h>

class CourceCircleSceneNode : public irr::scene::ISceneNode {
public:
    static constexpr irr::u32 kVertexCount = 32;  // two rows of 16: this ring's circle, the next's
    static constexpr irr::u32 kIndexCount = 90;   // 30 triangles
    static constexpr irr::u32 kColumns = 16;

    // Adds the node under `parent` (the course passes the scene root) with id 0.
    CourceCircleSceneNode(irr::scene::ISceneNode* parent, irr::scene::ISceneManager* manager);

    void OnRegisterSceneNode() override;
    void render() override;
    const irr::core::aabbox3d<irr::f32>& getBoundingBox() const override;
    irr::video::SMaterial& getMaterial(irr::u32 i) override;

    // The number of materials the node draws with (the engine's own query keeps answering 0, so
    // the engine files the node with the solid nodes).
    virtual irr::u32 ownMaterialCount() const;

    // Positions of the 32 vertices in world coordinates, written once by the course builder:
    // 0 to 15 on this ring's circle, 16 to 31 on the next ring's.
    irr::video::S3DVertex* vertices() { return Vertices; }
    const irr::video::S3DVertex* vertices() const { return Vertices; }
    const irr::u16* indices() const { return Indices; }
    // Called once the vertices are placed: the node's box then holds them, and a segment outside
    // the camera's view is not drawn at all.
    void verticesPlaced();

private:
    irr::core::aabbox3d<irr::f32> Box;
    irr::video::SMaterial Material;
    irr::u16 Indices[kIndexCount];
    irr::video::S3DVertex Vertices[kVertexCount];
};
