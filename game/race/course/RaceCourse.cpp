// Builds a course into the scene: sky box, lights, structures, gantries, ring gates and tunnel.
#include "race/course/RaceCourse.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "race/course/CourceCircleSceneNode.h"
#include "race/course/CourseSkyBox.h"

using namespace irr;

namespace {

const video::SColorf kSunColour(210.0f / 255.0f, 177.0f / 255.0f, 153.0f / 255.0f);
const video::SColorf kFillColour(143.0f / 255.0f, 185.0f / 255.0f, 195.0f / 255.0f);
const video::SColorf kRingLightColour(190.0f / 255.0f, 170.0f / 255.0f, 153.0f / 255.0f);
const video::SColorf kWhite(1.0f, 1.0f, 1.0f);
// Quadratic falloff of a ring light: half strength 40000 units (about three rings) away.
constexpr f32 kRingLightFalloff = 1.0f / (40000.0f * 40000.0f);

// The tunnel circle: 16 columns, the last one closing the circle on the first.
constexpr f32 kColumnAngle = 0.41887903f;  // 2 pi / 15
constexpr f32 kTubeRadiusPerSize = 48.0f;

// The ring gate mesh is modelled at 250 units of ring size 1: node scale = s * 50 / 250.
constexpr f32 kGateScalePerSize = 50.0f / 250.0f;

core::vector3df worldPosition(const RingRecord& ring) {
    return core::vector3df(ring.position[0], ring.position[1], ring.position[2]) * kLayoutToWorld;
}

core::vector3df toVector(const SceneryPoint& p) { return core::vector3df(p.x, p.y, p.z); }

// Points a spotlight: the engine derives a light's direction from the node's rotation.
void aim(scene::ILightSceneNode* light, const core::vector3df& direction) {
    light->setRotation(direction.getHorizontalAngle());
    light->getLightData().Direction = core::vector3df(direction).normalize();
}

scene::ILightSceneNode* addSpotlight(scene::ISceneManager* manager, const core::vector3df& position, f32 radius,
                                     const core::vector3df& direction) {
    scene::ILightSceneNode* light = manager->addLightSceneNode(nullptr, position, kWhite, radius, -1);
    if (!light) return nullptr;
    video::SLight& data = light->getLightData();
    light->setLightType(video::ELT_SPOT);
    data.OuterCone = 30.0f;
    data.InnerCone = 0.0f;
    aim(light, direction);
    return light;
}

}  // namespace

RaceCourse::RaceCourse()
    : centralStandMesh(nullptr),
      standMesh(nullptr),
      railMesh(nullptr),
      stationMesh(nullptr),
      gateMesh(nullptr),
      ringCount(0),
      markerMesh(nullptr),
      objectMesh(nullptr),
      courseName(""),
      unlockLevel(0),
      prize(0),
      musicIndex(0),
      sceneManager(nullptr),
      videoDriver(nullptr),
      objects(nullptr),
      missing(nullptr) {
    for (CourceCircleSceneNode*& tube : tubeNodes) tube = nullptr;
    panelMeshes[0] = panelMeshes[1] = nullptr;
    containerMeshes[0] = containerMeshes[1] = nullptr;
    containerShipMeshes[0] = containerShipMeshes[1] = nullptr;
    std::memset(rings, 0, sizeof rings);
    clearNodeReferences();
    resetLights();
}

RaceCourse::~RaceCourse() { dropTubes(); }  // the driver may be gone: textures stay with it

void RaceCourse::clearNodeReferences() {
    for (scene::ISceneNode*& sky : skyBoxes) sky = nullptr;
    centralStand = nullptr;
    stands[0] = stands[1] = nullptr;
    for (auto*& node : panels) node = nullptr;
    for (auto*& node : rails) node = nullptr;
    station = nullptr;
    for (auto*& node : containers) node = nullptr;
    containerShips[0] = containerShips[1] = nullptr;
    for (auto*& node : ringNodes) node = nullptr;
    for (auto*& node : markerNodes) node = nullptr;
    for (auto*& node : objectNodes) node = nullptr;
    for (core::vector3df& heading : ringHeadings) heading.set(0.0f, 0.0f, 0.0f);
    ringCount = 0;
}

void RaceCourse::resetLights() {
    extraRadius = sunRadius = fillRadius = ringLightRadius = spotlightRadius = 0.0f;
    extraPosition.set(0.0f, 0.0f, 0.0f);
    sunPosition.set(0.0f, 0.0f, 0.0f);
    fillPosition.set(0.0f, 0.0f, 0.0f);
    for (core::vector3df& p : ringLightPositions) p.set(0.0f, 0.0f, 0.0f);
    for (core::vector3df& p : spotlightPositions) p.set(0.0f, 0.0f, 0.0f);
    ringLightCount = spotlightCount = 0;
    extraLight = sunLight = fillLight = stationSpotlight = nullptr;
    for (auto*& light : ringLights) light = nullptr;
    for (auto*& light : spotlights) light = nullptr;
}

bool RaceCourse::setUp(video::IVideoDriver* driver, scene::ISceneManager* manager, int32_t courseIndex) {
    const CourseRow* row = courseRow(courseIndex);
    if (!row) {
        missing = nullptr;
        return false;
    }
    return setUpCourse(driver, manager, courseIndex, *row);
}

bool RaceCourse::setUpCourse(video::IVideoDriver* driver, scene::ISceneManager* manager, int32_t courseIndex,
                             const CourseRow& row) {
    if (courseIndex < 0 || courseIndex >= kCourseCount) return false;
    // Segments still held from an earlier race go first (the scene clear has let go of them), and
    // its sky faces when they came from this driver.
    if (videoDriver != driver) {
        for (video::ITexture*& face : skyTextures) face = nullptr;
    }
    videoDriver = driver;
    tearDown();
    clearNodeReferences();
    missing = nullptr;

    sceneManager = manager;
    videoDriver = driver;
    std::memcpy(rings, row.ringLayout->rings, sizeof rings);
    objects = row.objectList;
    courseName = row.name;
    unlockLevel = row.unlockLevel;
    prize = row.prize;
    musicIndex = row.musicIndex;

    resetLights();
    const CourseScenery& scenery = courseScenery[courseIndex];
    // Faces top, bottom, left, right, front, back; the first of front, left, back, right, top and
    // bottom found sets how far in from its edges every face is sampled.
    video::ITexture* faces[6];
    u32 widths[6];
    for (int f = 0; f < 6; ++f) {
        const std::string path = std::string("data/model/") + scenery.skyFaces[f] + ".jpg";
        faces[f] = skyTextures[f] = CourseSkyBox::loadFace(driver, path.c_str(), widths[f]);
    }
    u32 faceWidth = 0;
    for (int f : {4, 2, 5, 3, 0, 1}) {
        if (faces[f]) {
            faceWidth = widths[f];
            break;
        }
    }
    CourseSkyBox* sky = new CourseSkyBox(faces[0], faces[1], faces[2], faces[3], faces[4], faces[5], faceWidth,
                                         manager->getRootSceneNode(), manager);
    skyBoxes[courseIndex] = sky;
    sky->drop();  // the scene holds it
    addLights(scenery);

    buildPanels(courseIndex);
    buildStations(courseIndex);
    buildContainers(courseIndex);
    buildCentralStand(courseIndex);
    buildStands(courseIndex);
    buildListedObjects(courseIndex);
    return buildRings(courseIndex);
}

void RaceCourse::addLights(const CourseScenery& scenery) {
    if (scenery.hasExtraLight) {
        extraRadius = scenery.extraRadius;
        extraPosition = toVector(scenery.extraPosition);
    }
    if (scenery.hasSun) {
        sunRadius = kSunRadius;
        sunPosition = toVector(scenery.sunPosition);
    }
    if (scenery.hasFill) {
        fillRadius = kFillRadius;
        fillPosition = toVector(scenery.fillPosition);
    }
    if (scenery.ringLightStep > 0) {
        ringLightRadius = kRingLightRadius;
        for (int32_t i = 0; i < kLayoutRingSlots && rings[i].rotation[2] != kEndOfListRoll &&
                            ringLightCount < kMaxRingLights;
             ++i) {
            if (i % scenery.ringLightStep != 0) continue;
            ringLightPositions[ringLightCount++] = worldPosition(rings[i]) + core::vector3df(0.0f, kRingLightHeight, 0.0f);
        }
    }
    // Spotlights over the start, on the side away from the first ring.
    spotlightRadius = kSpotlightRadius;
    spotlightCount = kSpotlightCount;
    const f32 side = rings[1].position[2] > 0.0f ? -1.0f : 1.0f;
    for (int32_t k = 0; k < kSpotlightCount; ++k) {
        spotlightPositions[k].set(5000.0f - 10000.0f * static_cast<f32>(k % 2),
                                  5000.0f - 10000.0f * static_cast<f32>(k / 2), 6000.0f * side);
    }

    scene::ISceneManager* manager = sceneManager;
    if (extraRadius > 0.0f) {
        extraLight = manager->addLightSceneNode(nullptr, extraPosition, video::SColorf(0.0f, 0.0f, 0.0f, 1.0f),
                                                extraRadius, -1);
        if (extraLight) extraLight->getLightData().AmbientColor = video::SColorf(-0.1f, -0.1f, -0.1f, 1.0f);
    }
    if (sunRadius > 0.0f) {
        sunLight = manager->addLightSceneNode(nullptr, sunPosition, kSunColour, sunRadius, -1);
        // Set after the radius, which sets its own attenuation. The sun is millions of units away:
        // across a course its light is even, at its own colour. Fading with the distance, a sun at
        // 2.5 million units lit at twice its colour and washed the gates out white.
        if (sunLight) sunLight->getLightData().Attenuation.set(1.0f, 0.0f, 0.0f);
    }
    if (fillRadius > 0.0f) fillLight = manager->addLightSceneNode(nullptr, fillPosition, kFillColour, fillRadius, -1);
    if (ringLightRadius > 0.0f) {
        for (int32_t k = 0; k < ringLightCount; ++k) {
            ringLights[k] = manager->addLightSceneNode(nullptr, ringLightPositions[k], kRingLightColour, ringLightRadius, -1);
            // Set after the radius, which sets its own attenuation. Full strength at the ring below
            // the light, half at about three rings away: without a falloff the eight lights the
            // driver keeps on all lit every gate at full strength and washed them out white.
            if (ringLights[k]) ringLights[k]->getLightData().Attenuation.set(1.0f, 0.0f, kRingLightFalloff);
        }
    }
    for (int32_t k = 0; k < spotlightCount; ++k) {
        const core::vector3df direction(2.0f * static_cast<f32>(k % 2) - 1.0f, 1.0f - 2.0f * static_cast<f32>(k / 2), 0.0f);
        spotlights[k] = addSpotlight(manager, spotlightPositions[k], spotlightRadius, direction);
    }
}

scene::IAnimatedMeshSceneNode* RaceCourse::addStructure(scene::IAnimatedMesh* mesh, const core::vector3df& position,
                                                        float scale, const core::vector3df& rotation) {
    // Without its mesh a structure is left out (the engine has logged the failed load).
    if (!mesh) return nullptr;
    return sceneManager->addAnimatedMeshSceneNode(mesh, nullptr, -1, position, rotation,
                                                  core::vector3df(scale, scale, scale));
}

void RaceCourse::addSpinner(scene::ISceneNode* node) {
    if (!node) return;
    scene::ISceneNodeAnimator* spin = sceneManager->createRotationAnimator(core::vector3df(0.0f, 0.0f, 0.1f));
    node->addAnimator(spin);
    spin->drop();
}

bool RaceCourse::buildRings(int32_t) {
    gateMesh = sceneManager->getMesh(kRingMeshFile);
    markerMesh = sceneManager->getMesh(kMarkerMeshFile);
    farGateMesh = sceneManager->getMesh(kFarRingMeshFile);
    // Shown in turns with the full gate, it never changes: it stays on the card.
    if (farGateMesh) farGateMesh->setHardwareMappingHint(scene::EHM_STATIC);
    ringCount = 0;
    if (!gateMesh) {
        // No ring gates, no race: the craft count rings modulo the ring count.
        missing = kRingMeshFile;
        return false;
    }
    if (rings[0].rotation[2] == kEndOfListRoll) return true;  // a layout without rings

    int32_t markers = 0;
    for (int32_t i = 0; i < kLayoutRingSlots; ++i) {
        const RingRecord& ring = rings[i];
        const f32 scale = ring.size * kGateScalePerSize;
        scene::IAnimatedMeshSceneNode* node = sceneManager->addAnimatedMeshSceneNode(
            gateMesh, nullptr, -1, worldPosition(ring), core::vector3df(ring.rotation[0], ring.rotation[1], ring.rotation[2]),
            core::vector3df(scale, scale, scale));
        ringNodes[i] = node;
        gateIsFar[i] = false;
        ++ringCount;
        node->setMaterialFlag(video::EMF_NORMALIZE_NORMALS, true);
        node->setVisible((ring.visible & 0xFF) != 0);
        if (i > 0 && i % kMarkerEvery == 0 && markerMesh) {
            scene::IAnimatedMeshSceneNode* marker = sceneManager->addAnimatedMeshSceneNode(markerMesh, node, -1);
            addSpinner(marker);
            markerNodes[markers++] = marker;
        }
        if (i + 1 >= kLayoutRingSlots || rings[i + 1].rotation[2] == kEndOfListRoll) break;
    }

    for (int32_t i = 0; i < ringCount; ++i) {
        const core::vector3df segment =
            ringNodes[(i + 1) % ringCount]->getPosition() - ringNodes[i]->getPosition();
        // A segment of no length has no direction (a one-ring course).
        ringHeadings[i] = segment.getLengthSQ() > 0.0f ? segment.getHorizontalAngle() : core::vector3df(0.0f, 0.0f, 0.0f);
    }

    for (int32_t i = 0; i < ringCount; ++i) {
        CourceCircleSceneNode* tube = new CourceCircleSceneNode(sceneManager->getRootSceneNode(), sceneManager);
        tubeNodes[i] = tube;
        video::S3DVertex* v = tube->vertices();
        const int32_t ends[2] = {i, (i + 1) % ringCount};
        for (int32_t row = 0; row < 2; ++row) {
            const RingRecord& ring = rings[ends[row]];
            const core::vector3df centre = worldPosition(ring);
            const f32 radius = kTubeRadiusPerSize * ring.size;
            // Only the yaw turns a circle: every circle stands upright.
            const f32 phi = -ring.rotation[1] * core::DEGTORAD;
            const f32 cosPhi = std::cos(phi);
            const f32 sinPhi = std::sin(phi);
            for (u32 k = 0; k < CourceCircleSceneNode::kColumns; ++k) {
                const f32 theta = static_cast<f32>(k) * kColumnAngle;
                const f32 a = radius * std::sin(theta);
                const f32 b = radius * std::cos(theta);
                v[row * CourceCircleSceneNode::kColumns + k].Pos = centre + core::vector3df(a * cosPhi, b, a * sinPhi);
            }
        }
        tube->verticesPlaced();
    }
    return true;
}

void RaceCourse::chooseGateDetail(const core::vector3df& eye) {
    if (!farGateMesh || !gateMesh) return;
    // A little give either side of the distance, so a gate at the edge does not flicker between
    // the two with every small move of the camera.
    constexpr f32 kNear = kFarGateDistance * 0.95f, kFar = kFarGateDistance * 1.05f;
    for (int32_t i = 0; i < ringCount; ++i) {
        scene::IAnimatedMeshSceneNode* node = ringNodes[i];
        if (!node) continue;
        const f32 distance = node->getAbsolutePosition().getDistanceFrom(eye);
        const bool far = gateIsFar[i] ? distance > kNear : distance > kFar;
        if (far == gateIsFar[i]) continue;
        gateIsFar[i] = far;
        node->setMesh(far ? farGateMesh : gateMesh);
        // A new mesh brings its own materials: the gate's scaled normals need renormalising again.
        node->setMaterialFlag(video::EMF_NORMALIZE_NORMALS, true);
    }
}

void RaceCourse::buildListedObjects(int32_t) {
    objectMesh = sceneManager->getMesh("data/model/ami01.x");
    if (!objects) return;
    for (int32_t i = 0; i < kObjectListSlots; ++i) {
        const ObjectRecord& object = objects->objects[i];
        if (object.rotation[2] == kEndOfListRoll) break;
        objectNodes[i] = addStructure(
            objectMesh, core::vector3df(object.position[0], object.position[1], object.position[2]) * kLayoutToWorld, 25.0f,
            core::vector3df(object.rotation[0], object.rotation[1], object.rotation[2]));
    }
}

void RaceCourse::buildCentralStand(int32_t) {
    centralStandMesh = sceneManager->getMesh("data/model/stand02_0.x");
    centralStand = addStructure(centralStandMesh, core::vector3df(0.0f, 0.0f, 0.0f), 50.0f);
    addSpinner(centralStand);
}

void RaceCourse::buildStands(int32_t courseIndex) {
    standMesh = sceneManager->getMesh("data/model/stand03_0.x");
    const CourseScenery& scenery = courseScenery[courseIndex];
    for (int32_t i = 0; i < scenery.standCount; ++i) {
        stands[i] = addStructure(standMesh, toVector(scenery.stands[i]), 25.0f, core::vector3df(0.0f, scenery.standYaw, 0.0f));
    }
}

void RaceCourse::buildContainers(int32_t courseIndex) {
    if (!courseScenery[courseIndex].containerYard) return;
    containerMeshes[0] = sceneManager->getMesh("data/model/container00.x");
    containerMeshes[1] = sceneManager->getMesh("data/model/container01.x");
    for (int32_t i = 0; i < kContainerCount; ++i) {
        // Two fresh numbers, pitch first: the yard looks a little different in every race.
        const f32 pitch = static_cast<f32>(4 - std::rand() % 8);
        const f32 yaw = static_cast<f32>(94 - std::rand() % 8);
        containers[i] = addStructure(containerMeshes[i % 5 == 4 ? 1 : 0], toVector(containerPosition(i)), 25.0f,
                                     core::vector3df(pitch, yaw, 0.0f));
    }
    containerShipMeshes[0] = sceneManager->getMesh("data/model/container_ship00.x");
    containerShipMeshes[1] = sceneManager->getMesh("data/model/container_ship01.x");
    for (int32_t i = 0; i < 2; ++i) {
        const f32 pitch = static_cast<f32>(4 - std::rand() % 8);
        const f32 yaw = static_cast<f32>(45 - std::rand() % 90);
        containerShips[i] = addStructure(containerShipMeshes[i], toVector(kContainerShipPositions[i]), 25.0f,
                                         core::vector3df(pitch, yaw, 0.0f));
    }
}

void RaceCourse::buildStations(int32_t courseIndex) {
    const CourseScenery& scenery = courseScenery[courseIndex];
    if (scenery.railMesh) {
        railMesh = sceneManager->getMesh(scenery.railMesh);
        for (int32_t i = 0; i < scenery.railCount; ++i) {
            rails[i] = addStructure(railMesh, toVector(scenery.railOrigin) + toVector(scenery.railStep) * static_cast<f32>(i), 50.0f);
        }
    }
    if (scenery.stationMesh) {
        stationMesh = sceneManager->getMesh(scenery.stationMesh);
        station = addStructure(stationMesh, toVector(scenery.stationPosition), 50.0f);
        if (scenery.stationSpotlight) {
            stationSpotlight = addSpotlight(sceneManager, toVector(scenery.stationPosition), kStationSpotlightRadius,
                                            core::vector3df(0.0f, 1.0f, 0.2f));
        }
    }
}

void RaceCourse::buildPanels(int32_t courseIndex) {
    if (!courseScenery[courseIndex].panelFields) return;
    panelMeshes[0] = sceneManager->getMesh("data/model/panel02e.x");
    panelMeshes[1] = sceneManager->getMesh("data/model/panel02be.x");
    for (int32_t i = 0; i < kFrontPanelCount; ++i) {
        core::vector3df p = toVector(frontPanelBase(i));
        p.X += 50.0f * static_cast<f32>(std::rand() % 100);
        panels[i] = addStructure(panelMeshes[0], p, 25.0f);
    }
    for (int32_t i = 0; i < kBackPanelCount; ++i) {
        core::vector3df p = toVector(backPanelBase(i));
        p.X -= 50.0f * static_cast<f32>(std::rand() % 100);
        const f32 pitch = static_cast<f32>(5 - std::rand() % 10);
        panels[kFrontPanelCount + i] = addStructure(panelMeshes[1], p, 25.0f, core::vector3df(pitch, 0.0f, 0.0f));
    }
}

bool RaceCourse::skyDrawn() const {
    for (const scene::ISceneNode* sky : skyBoxes) {
        if (!sky) continue;
        bool shown = true;
        for (const scene::ISceneNode* node = sky; node && shown; node = node->getParent()) shown = node->isVisible();
        if (shown) return true;
    }
    return false;
}

void RaceCourse::tearDown() {
    dropTubes();
    // The sky faces are the largest pictures of a race and belong to one course only; the
    // engine's texture cache would keep every course's faces for the rest of the program.
    for (video::ITexture*& face : skyTextures) {
        if (face && videoDriver) videoDriver->removeTexture(face);
        face = nullptr;
    }
}

void RaceCourse::dropTubes() {
    for (CourceCircleSceneNode*& tube : tubeNodes) {
        if (tube) tube->drop();
        tube = nullptr;
    }
}
