// Motion blur post effect: shader materials, render targets and the three passes of a frame.
#include "effects/ISimpleMotionBlur2.h"

#include "effects/PPE_SimpleMotionBlur2_callback.h"

using namespace irr;

namespace {
const u16 kQuadIndices[6] = {0, 1, 2, 0, 2, 3};
const video::SColor kClear(0, 0, 0, 0);

// The quad passes cover the whole target whatever lies in it, so depth plays no part, and the
// shaders take the corners as they are, so neither does the winding.
void setUpQuadMaterial(video::SMaterial& material) {
    material.MaterialType = video::EMT_SOLID;
    material.Lighting = false;
    material.ZBuffer = video::ECFN_NEVER;
    material.ZWriteEnable = false;
    material.BackfaceCulling = false;
    for (u32 layer = 0; layer < 2; ++layer) {
        // Clamped: a bilinear fetch at the border must not wrap round to the opposite edge.
        material.TextureLayer[layer].TextureWrapU = video::ETC_CLAMP_TO_EDGE;
        material.TextureLayer[layer].TextureWrapV = video::ETC_CLAMP_TO_EDGE;
    }
}
}  // namespace

ISimpleMotionBlur2::ISimpleMotionBlur2(scene::ISceneNode* parent, scene::ISceneManager* manager)
    : scene::ISceneNode(parent, manager, 0),
      sceneTarget(nullptr),
      accumulation{nullptr, nullptr},
      current(0),
      callback(nullptr),
      box(-1, -1, -1, 1, 1, 1),
      blurType(-1),
      copyType(-1) {
    const video::SColor colour(255, 0, 255, 255);
    quad[0] = video::S3DVertex(-1, -1, 0, 1, 1, 0, colour, 0, 1);
    quad[1] = video::S3DVertex(-1, 1, 0, 1, 1, 0, colour, 0, 0);
    quad[2] = video::S3DVertex(1, 1, 0, 1, 1, 0, colour, 1, 0);
    quad[3] = video::S3DVertex(1, -1, 0, 1, 1, 0, colour, 1, 1);
    setUpQuadMaterial(blurMaterial);
    setUpQuadMaterial(copyMaterial);
}

ISimpleMotionBlur2::~ISimpleMotionBlur2() { release(); }

void ISimpleMotionBlur2::release() {
    // The blur material keeps its own reference to the callback for as long as the driver lives;
    // this drops only the one taken at creation.
    if (callback) callback->drop();
    callback = nullptr;
    video::IVideoDriver* driver = SceneManager ? SceneManager->getVideoDriver() : nullptr;
    video::ITexture* targets[3] = {sceneTarget, accumulation[0], accumulation[1]};
    for (video::ITexture* target : targets) {
        if (target && driver) driver->removeTexture(target);
    }
    sceneTarget = accumulation[0] = accumulation[1] = nullptr;
    for (u32 layer = 0; layer < 2; ++layer) {
        blurMaterial.setTexture(layer, nullptr);
        copyMaterial.setTexture(layer, nullptr);
    }
}

void ISimpleMotionBlur2::prepare(scene::ISceneManager* manager, s32 width, s32 height) {
    prepared = true;
    release();
    video::IVideoDriver* driver = manager->getVideoDriver();
    callback = new PPE_SimpleMotionBlur2_callback();
    callback->strength = kStrength;

    // A driver without high-level shaders, or a shader file that is missing or does not
    // compile, gives -1 (the engine logs why); the effect then stays off (see render).
    blurType = copyType = -1;
    video::IGPUProgrammingServices* gpu = driver->getGPUProgrammingServices();
    if (gpu) {
        blurType = gpu->addHighLevelShaderMaterialFromFiles(kBlurVertexFile, "vertexMain", video::EVST_VS_1_1,
                                                            kBlurPixelFile, "pixelMain", video::EPST_PS_1_1, callback,
                                                            video::EMT_SOLID, 0);
        copyType = gpu->addHighLevelShaderMaterialFromFiles(kCopyVertexFile, "vertexMain", video::EVST_VS_1_1,
                                                            kCopyPixelFile, "pixelMain", video::EPST_PS_1_1, nullptr,
                                                            video::EMT_SOLID, 0);
    }
    if (blurType >= 0) blurMaterial.MaterialType = static_cast<video::E_MATERIAL_TYPE>(blurType);
    if (copyType >= 0) copyMaterial.MaterialType = static_cast<video::E_MATERIAL_TYPE>(copyType);
    blurMaterial.Lighting = false;
    copyMaterial.Lighting = false;

    if (width > 0 && height > 0) {
        const core::dimension2du size(static_cast<u32>(width), static_cast<u32>(height));
        sceneTarget = driver->addRenderTargetTexture(size, "motionBlurScene");
        accumulation[0] = driver->addRenderTargetTexture(size, "motionBlurAccumulation0");
        accumulation[1] = driver->addRenderTargetTexture(size, "motionBlurAccumulation1");
    }
    // A new target's content is undefined; the first frame blends with a cleared one.
    for (video::ITexture* target : accumulation) {
        if (target) driver->setRenderTarget(target, true, true, kClear);
    }
    if (accumulation[0] || accumulation[1]) driver->setRenderTarget(nullptr, false, false);
    current = 0;
}

bool ISimpleMotionBlur2::isReady() const {
    return blurType >= 0 && copyType >= 0 && sceneTarget && accumulation[0] && accumulation[1];
}

void ISimpleMotionBlur2::drawQuad(video::IVideoDriver* driver, const video::SMaterial& material) {
    driver->setMaterial(material);
    driver->setTransform(video::ETS_WORLD, AbsoluteTransformation);
    driver->drawIndexedTriangleList(quad, 4, kQuadIndices, 2);
}

void ISimpleMotionBlur2::render() {
    // The render targets cost a few megabytes: they are made when the blur is first shown.
    if (!prepared) {
        const core::dimension2du screen = SceneManager->getVideoDriver()->getScreenSize();
        prepare(SceneManager, static_cast<s32>(screen.Width), static_cast<s32>(screen.Height));
    }
    // Without the effect the caller still gets its frame, only unblurred.
    if (!isReady()) {
        SceneManager->drawAll();
        return;
    }
    video::IVideoDriver* driver = SceneManager->getVideoDriver();
    const s32 next = (current + 1) % 2;

    driver->setRenderTarget(sceneTarget, true, true, kClear);
    SceneManager->drawAll();

    blurMaterial.setTexture(0, sceneTarget);
    blurMaterial.setTexture(1, accumulation[current]);
    driver->setRenderTarget(accumulation[next], true, true, kClear);
    drawQuad(driver, blurMaterial);

    copyMaterial.setTexture(0, accumulation[next]);
    driver->setRenderTarget(nullptr, true, true, kClear);
    drawQuad(driver, copyMaterial);

    current = next;
}
