// The next-gate sign: one additive ring with arrows in the gate's frame, camera-facing sparks round it.
#include "race/course/NextGateMarker.h"

#include <cmath>

using namespace irr;

const video::SColor NextGateMarker::kCore(255, 0xFF, 0x4F, 0xD8);
const video::SColor NextGateMarker::kHalo(255, 0x9C, 0x30, 0xC0);

namespace {

const video::SColor kNone(255, 0, 0, 0);  // black adds nothing: the soft edge of a glow

video::SColor scaled(const video::SColor& c, f32 k) {
    return video::SColor(255, static_cast<u32>(c.getRed() * k), static_cast<u32>(c.getGreen() * k),
                         static_cast<u32>(c.getBlue() * k));
}

void addVertex(core::array<video::S3DVertex>& v, const core::vector3df& p, const video::SColor& c) {
    v.push_back(video::S3DVertex(p, core::vector3df(0.0f, 0.0f, -1.0f), c, core::vector2df(0.0f, 0.0f)));
}

void addTriangle(core::array<u16>& i, u32 a, u32 b, u32 c) {
    i.push_back(static_cast<u16>(a));
    i.push_back(static_cast<u16>(b));
    i.push_back(static_cast<u16>(c));
}

}  // namespace

NextGateMarker::NextGateMarker(scene::ISceneManager* manager)
    : scene::ISceneNode(manager->getRootSceneNode(), manager, -1) {
    Material.MaterialType = video::EMT_TRANSPARENT_ADD_COLOR;
    Material.Lighting = false;
    Material.ZWriteEnable = false;
    Material.BackfaceCulling = false;
    Material.FogEnable = false;
    const f32 r = kRadius + kBand * 3.0f + kSparkSize;
    Box = core::aabbox3d<f32>(-r, -r, -r, r, r, r);
    buildRing();
    setVisible(false);
}

// Three bands round the diamond (a violet halo each side of a magenta core, fading to nothing),
// corners at the top, bottom and both sides, and four arrows from the middle of its sides into
// the opening.
void NextGateMarker::buildRing() {
    const f32 radii[5] = {kRadius - 2.5f * kBand, kRadius - 0.5f * kBand, kRadius, kRadius + 0.5f * kBand,
                          kRadius + 2.0f * kBand};
    const video::SColor colours[5] = {kNone, scaled(kHalo, 0.55f), kCore, scaled(kHalo, 0.55f), kNone};
    for (int32_t k = 0; k <= kSegments; ++k) {
        const f32 a = 2.0f * core::PI * static_cast<f32>(k) / kSegments;
        for (int32_t b = 0; b < 5; ++b)
            addVertex(ringVertices, core::vector3df(radii[b] * std::sin(a), radii[b] * std::cos(a), 0.0f), colours[b]);
    }
    for (int32_t k = 0; k < kSegments; ++k) {
        for (int32_t b = 0; b < 4; ++b) {
            const u32 p = k * 5 + b, q = (k + 1) * 5 + b;
            addTriangle(ringIndices, p, q, p + 1);
            addTriangle(ringIndices, q, q + 1, p + 1);
        }
    }
    // Arrows: a bright tip pointing at the centre, a darker base on the ring.
    const f32 side = kRadius * 0.70710678f;  // the middle of a side
    const f32 tip = side - 1500.0f, base = side - 2.0f * kBand, halfWidth = 520.0f;
    for (int32_t n = 0; n < kArrows; ++n) {
        const f32 a = 2.0f * core::PI * (static_cast<f32>(n) + 0.5f) / kArrows;
        const core::vector3df out(std::sin(a), std::cos(a), 0.0f);
        const core::vector3df across(std::cos(a), -std::sin(a), 0.0f);
        const u32 first = ringVertices.size();
        addVertex(ringVertices, out * tip, kCore);
        addVertex(ringVertices, out * base + across * halfWidth, scaled(kHalo, 0.7f));
        addVertex(ringVertices, out * (base - 250.0f), scaled(kCore, 0.6f));
        addVertex(ringVertices, out * base - across * halfWidth, scaled(kHalo, 0.7f));
        addTriangle(ringIndices, first, first + 1, first + 2);
        addTriangle(ringIndices, first, first + 2, first + 3);
    }
}

// A spark: a fan from a bright centre to a dark rim of eight points, in the camera's plane.
void NextGateMarker::buildSparks(const core::vector3df& toCamera) {
    sparkVertices.set_used(0);
    sparkIndices.set_used(0);
    core::vector3df facing = toCamera;
    facing.normalize();
    core::vector3df side = facing.crossProduct(core::vector3df(0.0f, 1.0f, 0.0f));
    if (side.getLengthSQ() < 1e-6f) side = core::vector3df(1.0f, 0.0f, 0.0f);
    side.normalize();
    const core::vector3df up = side.crossProduct(facing).normalize();
    const f32 glow = pulse();
    for (int32_t n = 0; n < kArrows; ++n) {
        const f32 a = 2.0f * core::PI * static_cast<f32>(n) / kArrows;
        core::vector3df centre(kRadius * std::sin(a), kRadius * std::cos(a), 0.0f);
        AbsoluteTransformation.transformVect(centre);
        const u32 first = sparkVertices.size();
        addVertex(sparkVertices, centre, scaled(kCore, glow));
        for (int32_t k = 0; k < 8; ++k) {
            const f32 b = 2.0f * core::PI * static_cast<f32>(k) / 8.0f;
            // A four-pointed star: long points up, down and to the sides.
            const f32 reach = (k % 2 == 0 ? 1.0f : 0.35f) * kSparkSize;
            addVertex(sparkVertices, centre + (side * std::sin(b) + up * std::cos(b)) * reach, kNone);
        }
        for (int32_t k = 0; k < 8; ++k) addTriangle(sparkIndices, first, first + 1 + k, first + 1 + (k + 1) % 8);
    }
}

void NextGateMarker::markGate(const core::vector3df& position, const core::vector3df& rotation) {
    setPosition(position);
    setRotation(rotation);
    updateAbsolutePosition();
    setVisible(true);
}

void NextGateMarker::advance() { step = (step + 1) % kPulseSteps; }

f32 NextGateMarker::pulse() const {
    return 0.875f + 0.125f * std::cos(2.0f * core::PI * static_cast<f32>(step) / kPulseSteps);
}

void NextGateMarker::OnRegisterSceneNode() {
    if (IsVisible) SceneManager->registerNodeForRendering(this, scene::ESNRP_TRANSPARENT_EFFECT);
    ISceneNode::OnRegisterSceneNode();
}

void NextGateMarker::render() {
    video::IVideoDriver* driver = SceneManager->getVideoDriver();
    driver->setMaterial(Material);
    // The ring: the gate's frame, its colours pulsing.
    const f32 glow = pulse();
    core::array<video::S3DVertex> lit(ringVertices);
    for (u32 i = 0; i < lit.size(); ++i) lit[i].Color = scaled(ringVertices[i].Color, glow);
    driver->setTransform(video::ETS_WORLD, AbsoluteTransformation);
    driver->drawIndexedTriangleList(lit.const_pointer(), lit.size(), ringIndices.const_pointer(), ringIndices.size() / 3);
    // The sparks: world space, turned to the camera.
    const scene::ICameraSceneNode* camera = SceneManager->getActiveCamera();
    if (!camera) return;
    buildSparks(camera->getAbsolutePosition() - getAbsolutePosition());
    driver->setTransform(video::ETS_WORLD, core::IdentityMatrix);
    driver->drawIndexedTriangleList(sparkVertices.const_pointer(), sparkVertices.size(), sparkIndices.const_pointer(),
                                    sparkIndices.size() / 3);
}

const core::aabbox3d<f32>& NextGateMarker::getBoundingBox() const { return Box; }

u32 NextGateMarker::getMaterialCount() const { return 1; }

video::SMaterial& NextGateMarker::getMaterial(u32) { return Material; }
