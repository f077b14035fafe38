// Small flame of an attitude jet on the player's craft (body coordinates).
#pragma once

#include <irrlicht.h>

#include <cstdint>

// Keeps the flame's vertices public so that code outside can reshape them between frames, while
// the node holds the material and draws them.
class ThEffectSceneNode : public irr::scene::ISceneNode {
public:
    static constexpr int32_t kRows = 5;
    static constexpr int32_t kStripVertices = 2 * kRows;
    // Two triangles for each gap between neighbouring rows: 5 rows leave 4 gaps, so 24 indices.
    static constexpr int32_t kIndices = 6 * (kRows - 1);

    ThEffectSceneNode(irr::scene::ISceneNode* parent, irr::scene::ISceneManager* manager);

    void OnRegisterSceneNode() override;
    void render() override;
    const irr::core::aabbox3df& getBoundingBox() const override { return box; }
    irr::video::SMaterial& getMaterial(irr::u32) override { return material; }

    irr::video::S3DVertex strips[4][kStripVertices];
    irr::u16 listA[kIndices];
    irr::u16 listB[kIndices];

private:
    irr::video::SMaterial material;
    irr::core::aabbox3df box;
};
