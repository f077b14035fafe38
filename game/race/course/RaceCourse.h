// One course built into the scene for a race: ring gates, tunnel, sky box, lights and structures.
#pragma once

#include <irrlicht.h>

#include <cstdint>

#include "race/layouts/CourseLayouts.h"
#include "race/course/CourseScenery.h"
#include "career/data/CourseTable.h"

class CourceCircleSceneNode;

// The race and the tutorial own one each and set it up again for every race. The scene nodes it
// adds belong to the scene manager (the scene driver clears them after the screen); only the
// tunnel segments are also held here, until tearDown.
class RaceCourse {
public:
    static constexpr const char* kRingMeshFile = "data/model/ring.x";
    static constexpr const char* kMarkerMeshFile = "data/model/ring2.x";
    // The same gate in less detail, shown from this far away (world units): there the whole gate
    // spans under about 60 pixels, and the full gate's triangles only cost time.
    static constexpr const char* kFarRingMeshFile = "data/model/ring_far.x";
    static constexpr float kFarGateDistance = 50000.0f;
    static constexpr int32_t kMarkerEvery = 12;  // rings 12, 24, 36, ... carry a spinning marker

    RaceCourse();
    virtual ~RaceCourse();

    // Builds the whole course of a course index. False when the course cannot be raced: the index
    // is outside the table, or the ring mesh could not be loaded (missingFile names it; the rest
    // of the course is built all the same).
    virtual bool setUp(irr::video::IVideoDriver* driver, irr::scene::ISceneManager* manager, int32_t courseIndex);
    virtual bool buildRings(int32_t courseIndex);
    virtual void buildListedObjects(int32_t courseIndex);
    virtual void buildCentralStand(int32_t courseIndex);
    virtual void buildStands(int32_t courseIndex);
    virtual void buildContainers(int32_t courseIndex);
    virtual void buildStations(int32_t courseIndex);
    virtual void buildPanels(int32_t courseIndex);
    // Drops every tunnel segment held and clears the references.
    virtual void tearDown();

    // setUp with a row of the caller's own: the scenery of courseIndex around the given layout
    // and object list (tools and tests build courses that are not in the table).
    bool setUpCourse(irr::video::IVideoDriver* driver, irr::scene::ISceneManager* manager, int32_t courseIndex,
                     const CourseRow& row);

    // The file whose absence made setUp fail, or nullptr.
    const char* missingFile() const { return missing; }

    // Sky box of each course index (only the current course's is set) and its six faces, which
    // tearDown hands back to the driver.
    irr::scene::ISceneNode* skyBoxes[kCourseCount];
    irr::video::ITexture* skyTextures[6] = {};
    // Whether a sky box of this course is shown: drawn first, it covers the whole screen.
    bool skyDrawn() const;

    // Structures.
    irr::scene::IAnimatedMesh* centralStandMesh;
    irr::scene::IAnimatedMesh* standMesh;
    irr::scene::IAnimatedMesh* panelMeshes[2];          // front field, back field
    irr::scene::IAnimatedMesh* railMesh;
    irr::scene::IAnimatedMesh* stationMesh;
    irr::scene::IAnimatedMesh* containerMeshes[2];
    irr::scene::IAnimatedMesh* containerShipMeshes[2];
    irr::scene::IAnimatedMeshSceneNode* centralStand;
    irr::scene::IAnimatedMeshSceneNode* stands[2];
    irr::scene::IAnimatedMeshSceneNode* panels[kFrontPanelCount + kBackPanelCount];
    irr::scene::IAnimatedMeshSceneNode* rails[8];
    irr::scene::IAnimatedMeshSceneNode* station;
    irr::scene::IAnimatedMeshSceneNode* containers[kContainerCount];
    irr::scene::IAnimatedMeshSceneNode* containerShips[2];

    // Ring gates and tunnel.
    irr::scene::IAnimatedMesh* gateMesh;
    irr::scene::IAnimatedMeshSceneNode* ringNodes[kLayoutRingSlots];
    int32_t ringCount;
    irr::scene::IAnimatedMesh* markerMesh;
    irr::scene::IAnimatedMeshSceneNode* markerNodes[kLayoutRingSlots / kMarkerEvery + 1];
    CourceCircleSceneNode* tubeNodes[kLayoutRingSlots];

    // The gates far from `eye` show the far gate, the others the full one (without the far mesh,
    // every gate stays full).
    void chooseGateDetail(const irr::core::vector3df& eye);
    irr::scene::IAnimatedMesh* farGateMesh = nullptr;
    bool gateIsFar[kLayoutRingSlots] = {};

    // Gantries of the object list.
    irr::scene::IAnimatedMesh* objectMesh;
    irr::scene::IAnimatedMeshSceneNode* objectNodes[kObjectListSlots];

    // Lights and their set-up (positions in world units).
    irr::scene::ILightSceneNode* extraLight;
    irr::scene::ILightSceneNode* sunLight;
    irr::scene::ILightSceneNode* fillLight;
    irr::scene::ILightSceneNode* ringLights[kMaxRingLights];
    irr::scene::ILightSceneNode* spotlights[kSpotlightCount];
    irr::scene::ILightSceneNode* stationSpotlight;
    float extraRadius;
    float sunRadius;  // 0 on a course without a sun: no sun light, no lens flare
    float fillRadius;
    float ringLightRadius;
    float spotlightRadius;
    irr::core::vector3df extraPosition;
    irr::core::vector3df sunPosition;
    irr::core::vector3df fillPosition;
    irr::core::vector3df ringLightPositions[kMaxRingLights];
    irr::core::vector3df spotlightPositions[kSpotlightCount];
    int32_t ringLightCount;
    int32_t spotlightCount;

    // The course's ring layout and, per ring i, the direction angles (pitch, yaw, 0) from ring i's
    // node to ring (i + 1) mod ringCount's; (0, 0, 0) when the two coincide (a one-ring course).
    RingRecord rings[kLayoutRingSlots];
    irr::core::vector3df ringHeadings[kLayoutRingSlots];

    const char* courseName;
    int32_t unlockLevel;
    int32_t prize;
    int32_t musicIndex;

    irr::scene::ISceneManager* sceneManager;

private:
    void dropTubes();
    void clearNodeReferences();
    void resetLights();
    void addLights(const CourseScenery& scenery);
    irr::scene::IAnimatedMeshSceneNode* addStructure(irr::scene::IAnimatedMesh* mesh, const irr::core::vector3df& position,
                                                     float scale,
                                                     const irr::core::vector3df& rotation = irr::core::vector3df(0, 0, 0));
    void addSpinner(irr::scene::ISceneNode* node);

    irr::video::IVideoDriver* videoDriver;
    const ObjectList* objects;
    const char* missing;
};
