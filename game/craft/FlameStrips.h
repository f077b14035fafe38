// The four crossed strips both flame nodes draw (engine trails and attitude jets): their indices
// and their drawing.
#pragma once

#include <irrlicht.h>

#include <cstdint>

namespace flamestrips {

// Quads between consecutive rows of a strip, as two triangles: list A front, list B reversed.
inline void fillIndices(irr::u16* a, irr::u16* b, int32_t quads) {
    using irr::u16;
    for (int32_t q = 0; q < quads; ++q) {
        const u16 v = static_cast<u16>(2 * q);
        const u16 ta[6] = {v, u16(v + 1), u16(v + 2), u16(v + 1), u16(v + 3), u16(v + 2)};
        const u16 tb[6] = {v, u16(v + 2), u16(v + 1), u16(v + 1), u16(v + 2), u16(v + 3)};
        for (int k = 0; k < 6; ++k) {
            a[6 * q + k] = ta[k];
            b[6 * q + k] = tb[k];
        }
    }
}

// Strips 0 and 1 face one way (list A), 2 and 3 the other (list B), so each shows from both sides.
template <int Vertices>
void draw(irr::video::IVideoDriver* driver, const irr::video::SMaterial& material, const irr::core::matrix4& world,
          const irr::video::S3DVertex (&strips)[4][Vertices], const irr::u16* listA, const irr::u16* listB) {
    const irr::u32 triangles = Vertices - 2;  // two per quad, one quad per pair of rows
    driver->setMaterial(material);
    driver->setTransform(irr::video::ETS_WORLD, world);
    driver->drawIndexedTriangleList(strips[0], Vertices, listA, triangles);
    driver->drawIndexedTriangleList(strips[1], Vertices, listA, triangles);
    driver->drawIndexedTriangleList(strips[2], Vertices, listB, triangles);
    driver->drawIndexedTriangleList(strips[3], Vertices, listB, triangles);
}

}  // namespace flamestrips
