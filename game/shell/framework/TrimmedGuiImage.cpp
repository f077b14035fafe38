// A GUI picture that draws only the tiles of its texture holding a visible pixel.
#include "shell/framework/TrimmedGuiImage.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

using namespace irr;

TrimmedGuiImage::TrimmedGuiImage(gui::IGUIEnvironment* environment, gui::IGUIElement* parent, s32 id,
                                 const core::recti& rectangle)
    : gui::IGUIImage(environment, parent, id, rectangle) {}

TrimmedGuiImage::~TrimmedGuiImage() {
    if (texture) texture->drop();
}

void TrimmedGuiImage::setImage(video::ITexture* image) {
    if (image == texture) return;
    if (image) image->grab();
    if (texture) texture->drop();
    texture = image;
    findParts();
}

void TrimmedGuiImage::setDrawnPart(const core::recti& part) {
    parts.assign(1, part);
    offsets.assign(1, part.UpperLeftCorner);
    batchParts.set_used(0);
}

std::vector<core::recti> TrimmedGuiImage::visibleTiles(const void* pixels, u32 width, u32 height, u32 pitch) {
    const u32 columns = (width + kTileSize - 1) / kTileSize;
    const u32 rows = (height + kTileSize - 1) / kTileSize;
    // Which tiles hold a pixel with alpha, a row of the picture at a time.
    std::vector<uint8_t> seen(static_cast<size_t>(columns) * rows, 0);
    const uint8_t* row = static_cast<const uint8_t*>(pixels);
    for (u32 y = 0; y < height; ++y, row += pitch) {
        uint8_t* tiles = &seen[static_cast<size_t>(y / kTileSize) * columns];
        for (u32 x = 0; x < width; ++x) {
            uint32_t pixel;
            std::memcpy(&pixel, row + 4 * x, 4);
            if (pixel >> 24) tiles[x / kTileSize] = 1;
        }
    }
    // Runs of tiles in each tile row; a run continues the one above when it spans the same columns.
    std::vector<core::recti> parts;
    std::vector<size_t> above;  // the parts the previous tile row ended with
    for (u32 r = 0; r < rows; ++r) {
        std::vector<size_t> current;
        const s32 top = static_cast<s32>(r * kTileSize);
        const s32 bottom = static_cast<s32>(std::min(height, (r + 1) * kTileSize));
        for (u32 c = 0; c < columns;) {
            if (!seen[r * columns + c]) {
                ++c;
                continue;
            }
            u32 end = c;
            while (end < columns && seen[r * columns + end]) ++end;
            const s32 left = static_cast<s32>(c * kTileSize);
            const s32 right = static_cast<s32>(std::min(width, end * kTileSize));
            bool joined = false;
            for (size_t k : above) {
                core::recti& part = parts[k];
                if (part.UpperLeftCorner.X == left && part.LowerRightCorner.X == right && part.LowerRightCorner.Y == top) {
                    part.LowerRightCorner.Y = bottom;
                    current.push_back(k);
                    joined = true;
                    break;
                }
            }
            if (!joined) {
                current.push_back(parts.size());
                parts.emplace_back(left, top, right, bottom);
            }
            c = end;
        }
        above.swap(current);
    }
    return parts;
}

void TrimmedGuiImage::findParts() {
    parts.clear();
    offsets.clear();
    batchParts.set_used(0);
    if (!texture) return;
    const core::dimension2du size = texture->getOriginalSize();
    parts.emplace_back(0, 0, static_cast<s32>(size.Width), static_cast<s32>(size.Height));
    // Only a picture file's pixels are read: a render target changes after this, and reading it
    // back would stall the drawing.
    if (!texture->isRenderTarget() && texture->getColorFormat() == video::ECF_A8R8G8B8 &&
        texture->getSize() == size) {
        if (const void* pixels = texture->lock(video::ETLM_READ_ONLY)) {
            parts = visibleTiles(pixels, size.Width, size.Height, texture->getPitch());
            texture->unlock();
        }
    }
    for (const core::recti& part : parts) offsets.push_back(part.UpperLeftCorner);
}

void TrimmedGuiImage::draw() {
    if (!IsVisible) return;
    video::IVideoDriver* driver = Environment->getVideoDriver();
    if (texture && color.getAlpha() == 0) {
        // Faded out all the way, as a banner is once it has gone: blending it would change no
        // pixel, yet software OpenGL would still pay for every one.
    } else if (!texture) {
        // As the engine's picture without a texture: a dark rectangle.
        if (gui::IGUISkin* skin = Environment->getSkin())
            skin->draw2DRectangle(this, skin->getColor(gui::EGDC_3D_DARK_SHADOW), AbsoluteRect, &AbsoluteClippingRect);
    } else if (scaled || !useAlpha) {
        const core::dimension2du size = texture->getOriginalSize();
        const core::recti whole(0, 0, static_cast<s32>(size.Width), static_cast<s32>(size.Height));
        if (scaled) {
            const video::SColor colours[4] = {color, color, color, color};
            driver->draw2DImage(texture, AbsoluteRect, whole, &AbsoluteClippingRect, colours, useAlpha);
        } else {
            driver->draw2DImage(texture, AbsoluteRect.UpperLeftCorner, whole, &AbsoluteClippingRect, color, useAlpha);
        }
    } else if (!parts.empty()) {
        // Kept between frames: only the positions follow the picture's place.
        if (batchParts.size() != parts.size()) {
            batchParts.set_used(0);
            for (const core::recti& part : parts) batchParts.push_back(part);
            batchPositions.set_used(static_cast<u32>(parts.size()));
        }
        for (u32 k = 0; k < batchPositions.size(); ++k) batchPositions[k] = offsets[k] + AbsoluteRect.UpperLeftCorner;
        driver->draw2DImageBatch(texture, batchPositions, batchParts, &AbsoluteClippingRect, color, true);
    }
    gui::IGUIElement::draw();
}
