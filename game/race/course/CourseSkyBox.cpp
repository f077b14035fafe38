// The course's sky box and its copy-free face pictures.
#include "race/course/CourseSkyBox.h"

#include <GL/gl.h>

using namespace irr;

namespace {

bool powerOfTwo(u32 n) { return n != 0 && (n & (n - 1)) == 0; }

// The face's pixels handed to the OpenGL texture the engine has just made and bound on unit 0
// for its one-pixel stand-in, and OpenGL makes the smaller levels from them, as it does for the
// engine's own mip-mapped textures. False, with nothing changed, when that is not how things stand.
bool uploadOverStandIn(video::IImage* picture) {
    GLint unit = 0, bound = 0;
    glGetIntegerv(GL_ACTIVE_TEXTURE, &unit);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    if (unit != GL_TEXTURE0 || bound == 0) return false;
    while (glGetError() != GL_NO_ERROR) {
    }
    const core::dimension2du size = picture->getDimension();
    glTexParameteri(GL_TEXTURE_2D, GL_GENERATE_MIPMAP, GL_TRUE);
    // The engine's own upload of a 32-bit picture: RGBA inside, BGRA bytes in.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, static_cast<GLsizei>(size.Width), static_cast<GLsizei>(size.Height), 0,
                 GL_BGRA, GL_UNSIGNED_BYTE, picture->lock());
    picture->unlock();
    return glGetError() == GL_NO_ERROR;
}

}  // namespace

CourseSkyBox::CourseSkyBox(video::ITexture* top, video::ITexture* bottom, video::ITexture* left, video::ITexture* right,
                           video::ITexture* front, video::ITexture* back, u32 faceWidth, scene::ISceneNode* parent,
                           scene::ISceneManager* manager)
    : scene::ISceneNode(parent, manager, -1), box(0, 0, 0, 0, 0, 0) {
    setAutomaticCulling(scene::EAC_OFF);
    video::SMaterial material;
    material.Lighting = false;
    material.ZBuffer = video::ECFN_NEVER;
    material.ZWriteEnable = false;
    material.AntiAliasing = 0;
    material.TextureLayer[0].TextureWrapU = video::ETC_CLAMP_TO_EDGE;
    material.TextureLayer[0].TextureWrapV = video::ETC_CLAMP_TO_EDGE;
    video::ITexture* const faces[6] = {front, left, back, right, top, bottom};
    for (int i = 0; i < 6; ++i) {
        materials[i] = material;
        materials[i].setTexture(0, faces[i]);
    }

    // Each face samples from two thirds of a texel inside its edges.
    const f32 in = faceWidth ? 1.0f / (static_cast<f32>(faceWidth) * 1.5f) : 0.0f;
    const f32 t = 1.0f - in, o = in;
    struct Corner {
        f32 x, y, z, u, v;
    };
    // Four corners a face (a fan), with the face's inward normal: front, left, back, right, top, bottom.
    static const f32 normals[6][3] = {{0, 0, 1}, {-1, 0, 0}, {0, 0, -1}, {1, 0, 0}, {0, -1, 0}, {0, 1, 0}};
    const Corner corners[24] = {
        {-1, -1, -1, t, t}, {1, -1, -1, o, t}, {1, 1, -1, o, o},  {-1, 1, -1, t, o},   // front
        {1, -1, -1, t, t},  {1, -1, 1, o, t},  {1, 1, 1, o, o},   {1, 1, -1, t, o},    // left
        {1, -1, 1, t, t},   {-1, -1, 1, o, t}, {-1, 1, 1, o, o},  {1, 1, 1, t, o},     // back
        {-1, -1, 1, t, t},  {-1, -1, -1, o, t}, {-1, 1, -1, o, o}, {-1, 1, 1, t, o},   // right
        {1, 1, -1, t, t},   {1, 1, 1, o, t},   {-1, 1, 1, o, o},  {-1, 1, -1, t, o},   // top
        {1, -1, 1, o, o},   {1, -1, -1, t, o}, {-1, -1, -1, t, t}, {-1, -1, 1, o, t},  // bottom
    };
    const video::SColor white(255, 255, 255, 255);
    for (int k = 0; k < 24; ++k) {
        const Corner& c = corners[k];
        const f32* n = normals[k / 4];
        vertices[k] = video::S3DVertex(c.x, c.y, c.z, n[0], n[1], n[2], white, c.u, c.v);
    }
}

video::ITexture* CourseSkyBox::loadFace(video::IVideoDriver* driver, const io::path& file, u32& width) {
    width = 0;
    const bool mipMaps = driver->getTextureCreationFlag(video::ETCF_CREATE_MIP_MAPS);
    driver->setTextureCreationFlag(video::ETCF_CREATE_MIP_MAPS, true);
    video::ITexture* face = nullptr;
    if (driver->getDriverType() == video::EDT_OPENGL) {
        if (video::IImage* decoded = driver->createImageFromFile(file)) {
            const core::dimension2du size = decoded->getDimension();
            const core::dimension2du largest = driver->getMaxTextureSize();
            // A picture the engine would upload as it is: no rescaling to a power of two or to
            // the largest size OpenGL takes.
            if (powerOfTwo(size.Width) && powerOfTwo(size.Height) && size.Width <= largest.Width &&
                size.Height <= largest.Height) {
                video::IImage* picture = driver->createImage(video::ECF_A8R8G8B8, size);
                decoded->copyTo(picture);
                video::IImage* dot = driver->createImage(video::ECF_A8R8G8B8, core::dimension2du(1, 1));
                dot->fill(video::SColor(255, 0, 0, 0));
                face = driver->addTexture(file + "#sky", dot);
                dot->drop();
                if (face && uploadOverStandIn(picture)) {
                    width = size.Width;
                } else if (face) {
                    driver->removeTexture(face);
                    face = nullptr;
                }
                picture->drop();
            }
            decoded->drop();
        }
    }
    if (!face) {
        face = driver->getTexture(file);
        if (face) width = face->getSize().Width;
    }
    driver->setTextureCreationFlag(video::ETCF_CREATE_MIP_MAPS, mipMaps);
    return face;
}

void CourseSkyBox::OnRegisterSceneNode() {
    if (IsVisible) SceneManager->registerNodeForRendering(this, scene::ESNRP_SKY_BOX);
    ISceneNode::OnRegisterSceneNode();
}

void CourseSkyBox::render() {
    video::IVideoDriver* driver = SceneManager->getVideoDriver();
    scene::ICameraSceneNode* camera = SceneManager->getActiveCamera();
    // The race's cameras all look in perspective.
    if (!camera || !driver || camera->isOrthogonal()) return;
    core::matrix4 translate(AbsoluteTransformation);
    translate.setTranslation(camera->getAbsolutePosition());
    // Halfway between the near and far planes.
    const f32 distance = (camera->getNearValue() + camera->getFarValue()) * 0.5f;
    core::matrix4 scale;
    scale.setScale(core::vector3df(distance, distance, distance));
    driver->setTransform(video::ETS_WORLD, translate * scale);
    static const u16 fan[4] = {0, 1, 2, 3};
    for (int i = 0; i < 6; ++i) {
        driver->setMaterial(materials[i]);
        driver->drawIndexedTriangleFan(&vertices[i * 4], 4, fan, 2);
    }
}
