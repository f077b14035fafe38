// Flame glow at a nozzle: a short tube of 7 rings that swells while the engine fires.
#pragma once

#include <irrlicht.h>

#include <cstdint>

class EnEffect2SceneNode : public irr::scene::ISceneNode {
public:
    static constexpr int32_t kRings = 7;
    static constexpr int32_t kColumns = 13;
    static constexpr int32_t kVertices = kRings * kColumns;
    static constexpr int32_t kIndices = 6 * (kRings - 1) * (kColumns - 1);

    EnEffect2SceneNode(irr::scene::ISceneNode* parent, irr::scene::ISceneManager* manager, bool ownerDrawn);

    void OnRegisterSceneNode() override;
    void render() override;
    const irr::core::aabbox3df& getBoundingBox() const override { return box; }
    irr::video::SMaterial& getMaterial(irr::u32) override { return material; }

    void draw();
    void resetTrail(const irr::core::vector3df& point);

    // Vertex (ring r, column c) is grid[13 r + c]; world coordinates.
    irr::video::S3DVertex grid[kVertices];
    irr::u16 listA[kIndices];
    irr::u16 listB[kIndices];
    uint8_t ownerDrawn;

private:
    irr::video::SMaterial material;
    irr::core::aabbox3df box;
};
