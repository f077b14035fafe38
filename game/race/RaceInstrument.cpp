// The shared half of the race instruments: render targets, glow pass and the 120-segment arc.
#include "race/RaceInstrument.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <string>

using namespace irr;

const video::SColor RaceInstrument::kLitColour(0xFFA0A0DC);
const video::SColor RaceInstrument::kUnlitColour(0xFF3C3C3C);
// The same rectangle as AREA in data/shader/sd_simpleBlur.vert.
const core::recti RaceInstrument::kInstrumentArea(40, 40, 320, 300);

namespace {

core::position2di onCircle(f64 radius, f64 degrees) {
    const f64 a = degrees * core::DEGTORAD64;
    return core::position2di(static_cast<s32>(std::lround(RaceInstrument::kArcCentreX + radius * std::cos(a))),
                             static_cast<s32>(std::lround(RaceInstrument::kArcCentreY + radius * std::sin(a))));
}

// Every instrument's targets get names of their own, so the driver's texture cache never holds
// two textures under one name (the tutorial keeps a second pair of instruments).
u32 nextTargetNumber() {
    static u32 number = 0;
    return number++;
}

}  // namespace

RaceInstrument::Stroke RaceInstrument::arcSegment(s32 i) {
    // The panels' ticks and groove are drawn from the same rule, so the table is built from it
    // once and rounded to whole pixels.
    static const std::array<Stroke, kArcSegments> table = [] {
        std::array<Stroke, kArcSegments> t;
        for (s32 k = 0; k < kArcSegments; ++k) {
            const f64 angle = kArcFirstAngle + kArcStepAngle * k;
            t[k] = Stroke{onCircle(kArcOuterRadius, angle), onCircle(kArcInnerRadius, angle)};
        }
        return t;
    }();
    return table[core::clamp(i, 0, kArcSegments - 1)];
}

s32 RaceInstrument::litSegments(s32 value, s32 maximum) {
    // Before the race's first setGaugeValue the maximum is 0: nothing is lit rather than a
    // division by zero.
    if (value <= 0 || maximum <= 0) return 0;
    const int64_t lit = static_cast<int64_t>(value) * kArcSegments / maximum;
    return lit > kArcSegments ? kArcSegments : static_cast<s32>(lit);
}

RaceInstrument::RaceInstrument(scene::ISceneManager* manager)
    : scene::ISceneNode(nullptr, manager, 0), Box(-1.0f, -1.0f, -1.0f, 1.0f, 1.0f, 1.0f) {
    Material.Lighting = false;
    Material.ZWriteEnable = false;
}

RaceInstrument::~RaceInstrument() {
    // The driver is held from set-up on, so the textures can always be taken out of its cache
    // here, even when the device was dropped first (then the driver goes with our reference).
    if (Driver) {
        Driver->removeTexture(outputTexture);
        Driver->removeTexture(drawTexture);
        Driver->drop();
    }
}

bool RaceInstrument::createTargets(const char* name) {
    // Set-up runs once; a repeated call keeps the targets it made rather than leaking them.
    if (hasTargets()) return true;
    video::IVideoDriver* driver = SceneManager->getVideoDriver();
    const core::dimension2du size(kTargetSize, kTargetSize);
    const std::string base = std::string(name) + "#" + std::to_string(nextTargetNumber());
    video::ITexture* draw = driver->addRenderTargetTexture(size, (base + ".draw").c_str(), video::ECF_A8R8G8B8);
    video::ITexture* output = driver->addRenderTargetTexture(size, (base + ".output").c_str(), video::ECF_A8R8G8B8);
    if (!draw || !output) {
        if (draw) driver->removeTexture(draw);
        if (output) driver->removeTexture(output);
        return false;
    }
    Driver = driver;
    Driver->grab();
    drawTexture = draw;
    outputTexture = output;

    // The glow shader; without it the solid base material still copies the drawing, unglowed.
    s32 blurType = -1;
    if (video::IGPUProgrammingServices* gpu = driver->getGPUProgrammingServices()) {
        blurType = gpu->addHighLevelShaderMaterialFromFiles(
            "data/shader/sd_simpleBlur.vert", "vertexMain", video::EVST_VS_1_1, "data/shader/sd_simpleBlur.frag",
            "pixelMain", video::EPST_PS_2_0, nullptr, video::EMT_SOLID, 0);
    }
    blurMaterial.MaterialType = blurType >= 0 ? static_cast<video::E_MATERIAL_TYPE>(blurType) : video::EMT_SOLID;
    blurMaterial.Lighting = false;
    blurMaterial.Wireframe = false;
    // A full-target quad: no depth test or write, no culling.
    blurMaterial.ZBuffer = video::ECFN_NEVER;
    blurMaterial.ZWriteEnable = false;
    blurMaterial.BackfaceCulling = false;
    blurMaterial.setTexture(0, drawTexture);
    blurMaterial.TextureLayer[0].TextureWrapU = video::ETC_CLAMP_TO_EDGE;
    blurMaterial.TextureLayer[0].TextureWrapV = video::ETC_CLAMP_TO_EDGE;

    const core::vector3df normal(0.0f, 0.0f, 1.0f);
    const video::SColor white(0xFFFFFFFF);
    quad[0] = video::S3DVertex(core::vector3df(-1.0f, -1.0f, 0.0f), normal, white, core::vector2df(0.0f, 1.0f));
    quad[1] = video::S3DVertex(core::vector3df(-1.0f, 1.0f, 0.0f), normal, white, core::vector2df(0.0f, 0.0f));
    quad[2] = video::S3DVertex(core::vector3df(1.0f, 1.0f, 0.0f), normal, white, core::vector2df(1.0f, 0.0f));
    quad[3] = video::S3DVertex(core::vector3df(1.0f, -1.0f, 0.0f), normal, white, core::vector2df(1.0f, 1.0f));
    return true;
}

void RaceInstrument::setGaugeValue(s32 value, s32 maximum) {
    gaugeValue = value;
    gaugeMax = maximum;
}

const core::aabbox3d<f32>& RaceInstrument::getBoundingBox() const { return Box; }

u32 RaceInstrument::getMaterialCount() const { return 1; }

video::SMaterial& RaceInstrument::getMaterial(u32) { return Material; }

bool RaceInstrument::pictureIsCurrent(const PictureKey& key) {
    redrew = !(pictureShown && key == shownKey);
    if (redrew) ++redraws;
    shownKey = key;
    pictureShown = true;
    return !redrew;
}

void RaceInstrument::beginDrawing() {
    Driver->setRenderTarget(drawTexture, true, true, video::SColor(0, 0, 0, 0));
}

void RaceInstrument::drawArc(s32 lit) {
    for (s32 i = 0; i < kArcSegments; ++i) {
        const Stroke s = arcSegment(i);
        Driver->draw2DLine(s.from, s.to, i < lit ? kLitColour : kUnlitColour);
    }
}

void RaceInstrument::glowPass(video::SColor clear) {
    Driver->setRenderTarget(outputTexture, true, true, clear);
    // The shader places the quad itself; identity view and projection keep the solid fallback
    // on the whole target too. The race's camera transforms are put back afterwards.
    const core::matrix4 view = Driver->getTransform(video::ETS_VIEW);
    const core::matrix4 projection = Driver->getTransform(video::ETS_PROJECTION);
    const core::matrix4 world = Driver->getTransform(video::ETS_WORLD);
    Driver->setTransform(video::ETS_WORLD, AbsoluteTransformation);
    Driver->setTransform(video::ETS_VIEW, core::IdentityMatrix);
    Driver->setTransform(video::ETS_PROJECTION, core::IdentityMatrix);
    Driver->setMaterial(blurMaterial);
    static const u16 indices[6] = {0, 1, 2, 0, 2, 3};
    Driver->drawIndexedTriangleList(quad, 4, indices, 2);
    Driver->setTransform(video::ETS_PROJECTION, projection);
    Driver->setTransform(video::ETS_VIEW, view);
    Driver->setTransform(video::ETS_WORLD, world);
}
