// A GUI picture drawn only where its texture holds a visible pixel, and not at all while faded out
// completely: the screen's panels and frames are mostly transparent, banners stay shown at alpha 0
// once gone, and on software OpenGL every blended pixel costs, seen or not.
#pragma once

#include <irrlicht.h>

#include <vector>

class TrimmedGuiImage : public irr::gui::IGUIImage {
public:
    // Tiles of this many pixels square are drawn or left out whole.
    static constexpr irr::s32 kTileSize = 16;

    TrimmedGuiImage(irr::gui::IGUIEnvironment* environment, irr::gui::IGUIElement* parent, irr::s32 id,
                    const irr::core::recti& rectangle);
    ~TrimmedGuiImage() override;

    void setImage(irr::video::ITexture* image) override;
    irr::video::ITexture* getImage() const override { return texture; }
    void setColor(irr::video::SColor colour) override { color = colour; }
    void setScaleImage(bool scale) override { scaled = scale; }
    void setUseAlphaChannel(bool use) override { useAlpha = use; }
    irr::video::SColor getColor() const override { return color; }
    bool isImageScaled() const override { return scaled; }
    bool isAlphaChannelUsed() const override { return useAlpha; }
    void draw() override;

    // Draws only `part` of the texture (texture pixels), in its place: for a render target whose
    // drawing is known to stay inside it. Kept until the next setImage.
    void setDrawnPart(const irr::core::recti& part);

    // The parts of the texture drawn (texture pixels): rectangles of whole tiles covering every
    // pixel whose alpha is above 0, or the whole texture when its pixels cannot be read.
    const std::vector<irr::core::recti>& drawnParts() const { return parts; }

    // The rectangles of kTileSize tiles of a width x height picture of 32-bit pixels (alpha in the
    // top byte, `pitch` bytes a row) that hold a pixel with alpha: runs of tiles in a tile row,
    // joined with the run below when it spans the same columns.
    static std::vector<irr::core::recti> visibleTiles(const void* pixels, irr::u32 width, irr::u32 height,
                                                      irr::u32 pitch);

private:
    void findParts();

    irr::video::ITexture* texture = nullptr;
    irr::video::SColor color{255, 255, 255, 255};
    bool scaled = false;
    bool useAlpha = false;
    std::vector<irr::core::recti> parts;
    // The same parts as draw2DImageBatch takes them: where each lands relative to the picture.
    std::vector<irr::core::position2di> offsets;
    // The draw call's own arrays, made once rather than every frame.
    irr::core::array<irr::core::recti> batchParts;
    irr::core::array<irr::core::position2di> batchPositions;
};
