// Flame trail behind a nozzle: two crossed ribbons of 16 rows that age one row per step.
#pragma once

#include <irrlicht.h>

#include <cstdint>

class EnEffectSceneNode : public irr::scene::ISceneNode {
public:
    static constexpr int32_t kRows = 16;
    static constexpr int32_t kStripVertices = 2 * kRows;
    static constexpr int32_t kIndices = 6 * (kRows - 1);

    // ownerDrawn: the scene pass draws nothing; the owner calls draw() after the scene (player).
    EnEffectSceneNode(irr::scene::ISceneNode* parent, irr::scene::ISceneManager* manager, bool ownerDrawn);

    void OnRegisterSceneNode() override;
    void render() override;
    const irr::core::aabbox3df& getBoundingBox() const override { return box; }
    irr::video::SMaterial& getMaterial(irr::u32) override { return material; }

    void draw();
    // Collapses every vertex onto one point (the nozzle, when the craft is placed on the grid).
    void resetTrail(const irr::core::vector3df& point);

    // Four strips, row r at vertices 2r (left) and 2r + 1 (right); world coordinates.
    irr::video::S3DVertex strips[4][kStripVertices];
    irr::u16 listA[kIndices];
    irr::u16 listB[kIndices];
    uint8_t ownerDrawn;

private:
    irr::video::SMaterial material;
    irr::core::aabbox3df box;
};
