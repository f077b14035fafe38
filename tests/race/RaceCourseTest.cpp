// The course builder and its tunnel segments on the NULL driver: ring gates, markers, headings,
// tunnel circles, the missing ring mesh, lights and structures per course, tear-down.
#include "race/course/CourceCircleSceneNode.h"
#include "race/course/RaceCourse.h"
#include "support/NullDevice.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

using namespace irr;

namespace {

// provideMeshes registers a separate cube for each of these names, so two names never share a mesh
// pointer and countNodes can tell the models apart. A model that the course starts to load must be
// added here as well, or it gets no cube in the cache.
const char* const kCourseMeshes[] = {
    "data/model/ring.x",          "data/model/ring2.x",        "data/model/ami01.x",
    "data/model/stand02_0.x",     "data/model/stand03_0.x",    "data/model/rail00.x",
    "data/model/rail01.x",        "data/model/rail02.x",       "data/model/station00.x",
    "data/model/station01.x",     "data/model/station02.x",    "data/model/panel02e.x",
    "data/model/panel02be.x",     "data/model/container00.x",  "data/model/container01.x",
    "data/model/container_ship00.x", "data/model/container_ship01.x", "data/model/ring_far.x"};

bool near(const core::vector3df& a, const core::vector3df& b, f32 tolerance = 0.5f) {
    return a.getDistanceFrom(b) <= tolerance;
}

// A ring layout block of n rings spaced along -z (or of the caller's rings), ended unless full.
RingLayout layoutOf(const std::vector<RingRecord>& rings) {
    // The caller may pass at most kLayoutRingSlots rings, because the copy loop does not check the
    // index against the block.
    RingLayout layout;
    std::memset(&layout, 0, sizeof layout);
    for (size_t i = 0; i < rings.size(); ++i) layout.rings[i] = rings[i];
    // The end mark goes into the roll of the first unused slot: with 4 rings that is slot 4. A
    // full block has no slot left for it, and writing one would land past the array.
    if (rings.size() < static_cast<size_t>(kLayoutRingSlots)) {
        layout.rings[rings.size()].rotation[2] = kEndOfListRoll;
    }
    return layout;
}

// Coordinates are in layout units, which the course multiplies by 50: z = -250 stands at -12500 in
// the world. Roll stays 0, because that field also carries the end mark.
RingRecord ring(float x, float y, float z, float yaw = 180.0f, int32_t visible = 1) {
    return {{x, y, z}, {0.0f, yaw, 0.0f}, 100.0f, visible};
}

// Gives each test its own device and an empty scene. The driver and scene pointers are borrowed
// from the device and are not dropped separately. A RaceCourse is a local of the test body, so it
// is destroyed before TearDown drops the device.
class RaceCourseTest : public ::testing::Test {
protected:
    void SetUp() override {
        device = createNullDevice(&log);
        ASSERT_NE(device, nullptr);
        driver = device->getVideoDriver();
        scene = device->getSceneManager();
        std::memset(&noObjects, 0, sizeof noObjects);
        // An end mark in the first slot makes the list empty, so courses set up through build()
        // get no gantries from it.
        noObjects.objects[0].rotation[2] = kEndOfListRoll;
    }
    void TearDown() override { device->drop(); }

    // Stands in for the course meshes (the NULL device has no archive): every name the course
    // loads finds a small cube in the engine's mesh cache.
    void provideMeshes(bool withRing = true) {
        for (const char* name : kCourseMeshes) {
            if (!withRing && std::strcmp(name, RaceCourse::kRingMeshFile) == 0) continue;
            // Both objects start with one reference held here. SAnimatedMesh grabs the cube and
            // the cache grabs the animated mesh, so after the two drops below the cache alone
            // keeps the pair alive.
            scene::IMesh* cube = scene->getGeometryCreator()->createCubeMesh();
            scene::SAnimatedMesh* mesh = new scene::SAnimatedMesh(cube);
            scene->getMeshCache()->addMesh(name, mesh);
            mesh->drop();
            cube->drop();
        }
    }

    // Sets a course up on the scenery of `courseIndex` around the given rings.
    bool build(RaceCourse& course, const RingLayout& layout, int32_t courseIndex = kTutorialCourse) {
        // Works on a copy, so the shared courseTable stays as it is for the other tests. Just the
        // rings and objects are replaced; the rest of the row comes from the real course.
        CourseRow row = courseTable[courseIndex];
        row.ringLayout = &layout;
        row.objectList = &noObjects;
        return course.setUpCourse(driver, scene, courseIndex, row);
    }

    // Nodes among the scene root's children (and their children) built on `mesh`.
    int countNodes(const char* mesh) {
        scene::IAnimatedMesh* m = scene->getMesh(mesh);
        int count = 0;
        std::vector<scene::ISceneNode*> stack;
        for (scene::ISceneNode* child : scene->getRootSceneNode()->getChildren()) stack.push_back(child);
        while (!stack.empty()) {
            scene::ISceneNode* node = stack.back();
            stack.pop_back();
            for (scene::ISceneNode* child : node->getChildren()) stack.push_back(child);
            if (node->getType() == scene::ESNT_ANIMATED_MESH &&
                static_cast<scene::IAnimatedMeshSceneNode*>(node)->getMesh() == m) {
                ++count;
            }
        }
        return count;
    }

    // Looks at direct children of the root and no deeper, so a light attached to another node
    // would be missing from the total that LightsPerCourse checks.
    std::vector<scene::ILightSceneNode*> lights() {
        std::vector<scene::ILightSceneNode*> out;
        for (scene::ISceneNode* node : scene->getRootSceneNode()->getChildren()) {
            if (node->getType() == scene::ESNT_LIGHT) out.push_back(static_cast<scene::ILightSceneNode*>(node));
        }
        return out;
    }

    CapturedLog log;
    IrrlichtDevice* device = nullptr;
    video::IVideoDriver* driver = nullptr;
    scene::ISceneManager* scene = nullptr;
    // A member rather than a local of build(), so the list a course was given is still there after
    // build() returns.
    ObjectList noObjects;
};

// Counts its draws, to see what the engine's render pass does with the node.
class CountingSegment : public CourceCircleSceneNode {
public:
    using CourceCircleSceneNode::CourceCircleSceneNode;
    // Counts before handing on to the real render, so the number tells how often the scene manager
    // called the node, whatever the base class then draws.
    void render() override {
        ++draws;
        CourceCircleSceneNode::render();
    }
    int draws = 0;
};

// Checks a fresh segment as constructed, before a course gives it its place, and then its
// behaviour in a full draw of the scene.
TEST_F(RaceCourseTest, TunnelSegmentIsBuiltAndDrawnAsSpecified) {
    CountingSegment* segment = new CountingSegment(scene->getRootSceneNode(), scene);
    EXPECT_EQ(segment->getID(), 0);
    EXPECT_EQ(segment->getAutomaticCulling(), scene::EAC_OFF);
    EXPECT_EQ(segment->getBoundingBox(), core::aabbox3df(-1, -1, -1, 1, 1, 1));
    // The scene manager sorts a node into the transparent pass when one of its reported materials
    // is transparent. Reporting none keeps this additive material out of that test;
    // ownMaterialCount gives the real number.
    EXPECT_EQ(segment->getMaterialCount(), 0u);  // the engine files the node with the solid nodes
    EXPECT_EQ(segment->ownMaterialCount(), 1u);
    // Index 7 is beyond the single material on purpose: it must give the same object as index 0.
    const video::SMaterial& m = segment->getMaterial(7);
    EXPECT_EQ(&m, &segment->getMaterial(0));
    EXPECT_EQ(m.MaterialType, video::EMT_TRANSPARENT_ADD_COLOR);
    EXPECT_FALSE(m.Lighting);
    EXPECT_FALSE(m.Wireframe);
    EXPECT_TRUE(m.ZWriteEnable);
    // The vertices form two rows of 16 columns, the first at z = 1 and the second, 16 places on,
    // at z = -1. U grows from 0 in column 0 to 2 in column 15, so the texture repeats twice along
    // a row, while V spans 0.6 to 0.8 between the rows.
    for (u32 j = 0; j < 16; ++j) {
        const video::S3DVertex& a = segment->vertices()[j];
        const video::S3DVertex& b = segment->vertices()[16 + j];
        EXPECT_EQ(a.Pos, core::vector3df(static_cast<f32>(j), 0, 1));
        EXPECT_EQ(b.Pos, core::vector3df(static_cast<f32>(j), 0, -1));
        EXPECT_EQ(a.Normal, core::vector3df(0, 0, 1));
        EXPECT_EQ(a.Color, video::SColor(0x80FFFFFF));
        EXPECT_EQ(b.Color, video::SColor(0x80FFFFFF));
        EXPECT_FLOAT_EQ(a.TCoords.X, 2.0f * j / 15.0f);
        EXPECT_FLOAT_EQ(a.TCoords.Y, 0.6f);
        EXPECT_FLOAT_EQ(b.TCoords.X, 2.0f * j / 15.0f);
        EXPECT_FLOAT_EQ(b.TCoords.Y, 0.8f);
    }
    // Sixteen columns make 15 quads of two triangles each. Quad 0 is 0, 1, 16 and 1, 17, 16; quad
    // 14 is 14, 15, 30 and 15, 31, 30. No quad joins column 15 back to column 0, so a closed tube
    // needs these two columns at the same place.
    for (u16 i = 0; i < 15; ++i) {
        const u16* t = segment->indices() + i * 6;
        EXPECT_EQ(std::vector<u16>(t, t + 6),
                  (std::vector<u16>{i, static_cast<u16>(i + 1), static_cast<u16>(i + 16), static_cast<u16>(i + 1),
                                    static_cast<u16>(i + 17), static_cast<u16>(i + 16)}));
    }

    // Far outside the camera's view it is still drawn (no culling by its fixed box); hidden, not.
    for (u32 k = 0; k < CourceCircleSceneNode::kVertexCount; ++k) segment->vertices()[k].Pos.set(1e6f, 1e6f, -1e6f);
    // The camera looks along +z while the vertices lie at z = -1e6, behind it. It has to exist for
    // the check to mean anything, since the scene manager culls nothing without an active camera.
    scene->addCameraSceneNode(nullptr, core::vector3df(0, 0, 0), core::vector3df(0, 0, 100));
    driver->beginScene();
    scene->drawAll();
    driver->endScene();
    // Exactly one draw also shows that the node was registered for a single render pass.
    EXPECT_EQ(segment->draws, 1);
    segment->setVisible(false);
    driver->beginScene();
    scene->drawAll();
    driver->endScene();
    // The counter is not reset, so an unchanged 1 means that the second pass skipped the hidden
    // node.
    EXPECT_EQ(segment->draws, 1);
    // Gives up the reference from new. The scene root still holds its own until the device goes.
    segment->drop();
}

// Follows one small layout through everything the course derives from it: gate nodes, headings and
// tunnel segments. The hidden, turned third ring and the raised fourth make a mixed-up index or
// axis show.
TEST_F(RaceCourseTest, RingGatesTunnelAndHeadings) {
    provideMeshes();
    // Rings along -z, the third one hidden and turned to yaw 90, the last one high up.
    const RingLayout layout = layoutOf({ring(0, 0, 0), ring(0, 0, -250), ring(10, 0, -500, 90.0f, 0),
                                        ring(10, 100, -750)});
    RaceCourse course;
    ASSERT_TRUE(build(course, layout));
    // Must stop the test on failure, because the loops below index the nodes and layout by this
    // count.
    ASSERT_EQ(course.ringCount, 4);
    EXPECT_EQ(course.missingFile(), nullptr);
    for (int32_t i = 0; i < 4; ++i) {
        scene::IAnimatedMeshSceneNode* node = course.ringNodes[i];
        ASSERT_NE(node, nullptr);
        const RingRecord& r = layout.rings[i];
        // Ring 3 at (10, 100, -750) must stand at (500, 5000, -37500).
        EXPECT_EQ(node->getPosition(), core::vector3df(r.position[0], r.position[1], r.position[2]) * 50.0f);
        EXPECT_EQ(node->getRotation(), core::vector3df(r.rotation[0], r.rotation[1], r.rotation[2]));
        EXPECT_EQ(node->getScale(), core::vector3df(20.0f, 20.0f, 20.0f));
        EXPECT_TRUE(node->getMaterial(0).NormalizeNormals);
        EXPECT_EQ(node->isVisible(), i != 2);
        EXPECT_EQ(node->getParent(), scene->getRootSceneNode());
    }
    // The slot after the last gate stays null.
    EXPECT_EQ(course.ringNodes[4], nullptr);

    // Headings: the direction angles of ring i -> ring i + 1, the last one back to ring 0.
    const core::vector3df expected[] = {core::vector3df(0, 0, -12500).getHorizontalAngle(),
                                        core::vector3df(500, 0, -12500).getHorizontalAngle(),
                                        core::vector3df(0, 5000, -12500).getHorizontalAngle(),
                                        core::vector3df(-500, -5000, 37500).getHorizontalAngle()};
    for (int32_t i = 0; i < 4; ++i) EXPECT_TRUE(near(course.ringHeadings[i], expected[i], 1e-3f)) << i;
    // Checks one heading against a plain number: ring 1 lies straight along -z from ring 0, which
    // is a yaw of 180. The loop above takes its expected values from the same vector function and
    // would not notice a wrong convention.
    EXPECT_NEAR(course.ringHeadings[0].Y, 180.0f, 1e-3f);

    // Tunnel: segment i runs from ring i's circle (radius 4800, upright, turned by the yaw) to the
    // next ring's; the last segment closes the loop on ring 0.
    for (int32_t i = 0; i < 4; ++i) {
        const CourceCircleSceneNode* tube = course.tubeNodes[i];
        ASSERT_NE(tube, nullptr);
        EXPECT_EQ(tube->getParent(), scene->getRootSceneNode());
        // Row 0 is vertices 0 to 15 on ring i, row 1 is vertices 16 to 31 on the next ring. For i
        // = 3 the remainder brings row 1 back to ring 0.
        for (int32_t row = 0; row < 2; ++row) {
            const RingRecord& r = layout.rings[(i + row) % 4];
            const core::vector3df centre = core::vector3df(r.position[0], r.position[1], r.position[2]) * 50.0f;
            // The sign is flipped because the circle's horizontal axis is (cos phi, 0, sin phi):
            // yaw 90 gives phi = -90 degrees and so the axis -z.
            const f32 phi = -r.rotation[1] * core::DEGTORAD;
            for (u32 k = 0; k < 16; ++k) {
                // The step is 2 pi / 15, not 2 pi / 16, so that column 15 completes the turn and
                // lands on column 0.
                const f32 theta = k * 0.41887903f;
                const core::vector3df want =
                    centre + core::vector3df(4800 * std::sin(theta) * std::cos(phi), 4800 * std::cos(theta),
                                             4800 * std::sin(theta) * std::sin(phi));
                EXPECT_TRUE(near(tube->vertices()[row * 16 + k].Pos, want)) << "segment " << i << " vertex " << row * 16 + k;
            }
            // Column 0 is the top of the circle; columns 0 and 15 coincide (0 and 2 pi).
            EXPECT_TRUE(near(tube->vertices()[row * 16].Pos, centre + core::vector3df(0, 4800, 0)));
            // The seam gets a tighter tolerance than the positions, since a gap here would open
            // the tube along its top.
            EXPECT_TRUE(near(tube->vertices()[row * 16].Pos, tube->vertices()[row * 16 + 15].Pos, 0.05f));
        }
    }
    // The ring with yaw 90 stands in the y-z plane: its horizontal axis is -z.
    const CourceCircleSceneNode* turned = course.tubeNodes[2];
    for (u32 k = 0; k < 16; ++k) EXPECT_NEAR(turned->vertices()[k].Pos.X, 500.0f, 0.05f) << k;
    // Column 4 is at 4 * 24 = 96 degrees, slightly past the quarter turn. Its sine is about
    // 0.9945, which puts the vertex near z = -25000 - 4774, hence the bound of 4700 instead of
    // 4800.
    EXPECT_LT(turned->vertices()[4].Pos.Z, -25000.0f - 4700.0f);  // a quarter turn from the top: -z side
}

TEST_F(RaceCourseTest, LayoutEdgeCases) {
    provideMeshes();
    {
        // One ring: its segment starts and ends on its own circle, and has no heading.
        const RingLayout layout = layoutOf({ring(4, 5, 6)});
        RaceCourse course;
        ASSERT_TRUE(build(course, layout));
        ASSERT_EQ(course.ringCount, 1);
        EXPECT_EQ(course.ringHeadings[0], core::vector3df(0, 0, 0));
        // Exact equality is fair here, as both rows come from the same ring.
        for (u32 k = 0; k < 16; ++k) EXPECT_EQ(course.tubeNodes[0]->vertices()[k].Pos, course.tubeNodes[0]->vertices()[16 + k].Pos);
        EXPECT_EQ(course.tubeNodes[1], nullptr);
        course.tearDown();
        // tearDown releases the course's own references but leaves the nodes in the scene, so the
        // scene is emptied separately before the next block. The mesh cache is not affected and
        // provideMeshes need not run again.
        scene->clear();
    }
    {
        // No terminator: exactly 128 rings, markers on 12, 24, ... 120 and never on ring 0.
        std::vector<RingRecord> rings;
        for (int i = 0; i < kLayoutRingSlots; ++i) rings.push_back(ring(0, 0, -250.0f * i));
        const RingLayout layout = layoutOf(rings);
        RaceCourse course;
        ASSERT_TRUE(build(course, layout));
        EXPECT_EQ(course.ringCount, 128);
        // Segment 127 is the one that closes the loop, so its second row starts at the top of ring
        // 0's circle.
        EXPECT_TRUE(near(course.tubeNodes[127]->vertices()[16].Pos, core::vector3df(0, 4800, 0)));
        int markers = 0;
        for (int32_t i = 0; i < 128; ++i) {
            const auto& children = course.ringNodes[i]->getChildren();
            const bool marked = !children.empty();
            EXPECT_EQ(marked, i > 0 && i % 12 == 0) << "ring " << i;
            if (marked) {
                scene::ISceneNode* marker = *children.begin();
                ++markers;
                EXPECT_EQ(static_cast<scene::IAnimatedMeshSceneNode*>(marker)->getMesh(), scene->getMesh("data/model/ring2.x"));
                // The marker is a child of the gate and inherits its place, turn and scale. Its
                // own position of 0 and scale of 1 therefore put it exactly on the gate at the
                // gate's size.
                EXPECT_EQ(marker->getPosition(), core::vector3df(0, 0, 0));
                EXPECT_EQ(marker->getScale(), core::vector3df(1, 1, 1));
                EXPECT_EQ(marker->getAnimators().size(), 1u);
            }
        }
        EXPECT_EQ(markers, 10);
        course.tearDown();
        scene->clear();
    }
    {
        // A layout that is ended at once has no rings (the course table has none such).
        const RingLayout layout = layoutOf({});
        RaceCourse course;
        // An empty layout counts as success, unlike a missing ring mesh, which makes the set-up
        // return false.
        EXPECT_TRUE(build(course, layout));
        EXPECT_EQ(course.ringCount, 0);
    }
}

TEST_F(RaceCourseTest, WithoutTheRingMeshTheCourseReportsTheMissingFile) {
    // Leaves out just the ring mesh; the other models still have their cubes, so any further gap
    // in the course would come from the set-up itself.
    provideMeshes(false);
    RaceCourse course;
    EXPECT_FALSE(course.setUp(driver, scene, 1));
    ASSERT_NE(course.missingFile(), nullptr);
    EXPECT_STREQ(course.missingFile(), "data/model/ring.x");
    EXPECT_EQ(course.ringCount, 0);
    for (CourceCircleSceneNode* tube : course.tubeNodes) EXPECT_EQ(tube, nullptr);
    // Everything else is built all the same.
    EXPECT_NE(course.skyBoxes[1], nullptr);
    EXPECT_NE(course.centralStand, nullptr);
    EXPECT_EQ(countNodes("data/model/ami01.x"), 17);

    // Outside the table nothing is built, and no file is blamed.
    RaceCourse outside;
    // kCourseCount is the first index past the table. The null file name is what lets a caller
    // tell a bad index from a missing mesh, as both return false.
    EXPECT_FALSE(outside.setUp(driver, scene, kCourseCount));
    EXPECT_EQ(outside.missingFile(), nullptr);
}

// Sets up a selection of real courses in turn and compares each light with its row below, then
// checks that the scene holds no other lights.
TEST_F(RaceCourseTest, LightsPerCourse) {
    provideMeshes();
    struct Case {
        int32_t course;
        bool sun, fill, extra;
        int32_t ringLights;
        bool stationSpot;
    };
    // Ring lights: every 8th of CANCER's 56 rings (0, 8, ... 48), every 6th of VIRGO's 54 (0 ... 48).
    const Case cases[] = {{0, true, true, false, 0, false},  {1, true, false, false, 0, false},
                          {3, true, true, false, 0, true},   {4, true, false, false, 7, false},
                          {6, false, false, true, 9, false}, {10, true, true, false, 0, false},
                          {13, true, true, false, 0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(courseTable[c.course].name);
        RaceCourse course;
        ASSERT_TRUE(course.setUp(driver, scene, c.course));
        const CourseScenery& s = courseScenery[c.course];
        // A course without a sun has a radius of 0 and no light node, so the two checks must
        // agree.
        EXPECT_EQ(course.sunRadius > 0.0f, c.sun);
        EXPECT_EQ(course.sunLight != nullptr, c.sun);
        if (c.sun) {
            EXPECT_EQ(course.sunRadius, 5500000.0f);
            EXPECT_EQ(course.sunPosition, core::vector3df(s.sunPosition.x, s.sunPosition.y, s.sunPosition.z));
            EXPECT_EQ(course.sunLight->getPosition(), course.sunPosition);
            // The light keeps its colour as floats; converting to 8-bit channels avoids a
            // comparison of rounded fractions.
            EXPECT_EQ(course.sunLight->getLightData().DiffuseColor.toSColor(), video::SColor(255, 210, 177, 153));
            EXPECT_EQ(course.sunLight->getLightType(), video::ELT_POINT);
        } else {
            EXPECT_EQ(course.sunPosition, core::vector3df(0, 0, 0));
        }
        EXPECT_EQ(course.fillLight != nullptr, c.fill);
        if (c.fill) {
            EXPECT_EQ(course.fillRadius, 1500000.0f);
            EXPECT_EQ(course.fillLight->getLightData().DiffuseColor.toSColor(), video::SColor(255, 143, 185, 195));
        }
        EXPECT_EQ(course.extraLight != nullptr, c.extra);
        if (c.extra) {
            EXPECT_EQ(course.extraLight->getPosition(), core::vector3df(1000000, 0, 0));
            EXPECT_EQ(course.extraLight->getRadius(), 1500000.0f);
            EXPECT_EQ(course.extraLight->getLightData().DiffuseColor.toSColor(), video::SColor(255, 0, 0, 0));
            // Read as a float because a negative value cannot be held in the 8-bit channels used
            // for the other colours.
            EXPECT_FLOAT_EQ(course.extraLight->getLightData().AmbientColor.r, -0.1f);
        }
        ASSERT_EQ(course.ringLightCount, c.ringLights);
        for (int32_t k = 0; k < c.ringLights; ++k) {
            // With a step of 8, the seventh light (k = 6) belongs to ring 48.
            const int32_t ringIndex = k * s.ringLightStep;
            EXPECT_EQ(course.ringLightPositions[k],
                      course.ringNodes[ringIndex]->getPosition() + core::vector3df(0, 5000, 0));
            ASSERT_NE(course.ringLights[k], nullptr);
            // Full strength at its gate, half about three gates away.
            const core::vector3df fade = course.ringLights[k]->getLightData().Attenuation;
            EXPECT_EQ(fade.X, 1.0f);
            EXPECT_EQ(fade.Y, 0.0f);
            // The strength at distance d is 1 / (X + Y * d + Z * d * d). With X = 1 and Y = 0,
            // half strength at 40000 means Z = 1 / 40000^2, or 6.25e-10.
            EXPECT_NEAR(1.0f / (1.0f + fade.Z * 40000.0f * 40000.0f), 0.5f, 1e-4f);
            EXPECT_EQ(course.ringLights[k]->getLightData().DiffuseColor.toSColor(), video::SColor(255, 190, 170, 153));
        }
        // Four spotlights over the start, on the side away from ring 1 (every layout starts
        // towards -z, so on +z).
        ASSERT_EQ(course.spotlightCount, 4);
        for (int32_t k = 0; k < 4; ++k) {
            scene::ILightSceneNode* spot = course.spotlights[k];
            ASSERT_NE(spot, nullptr);
            // k % 2 picks the side and k / 2 the height: k = 0 is at (5000, 5000), 1 at (-5000,
            // 5000), 2 at (5000, -5000) and 3 at (-5000, -5000).
            EXPECT_EQ(spot->getPosition(), core::vector3df(5000.0f - 10000.0f * (k % 2), 5000.0f - 10000.0f * (k / 2), 6000.0f));
            EXPECT_EQ(spot->getLightType(), video::ELT_SPOT);
            EXPECT_EQ(spot->getLightData().OuterCone, 30.0f);
            EXPECT_EQ(spot->getLightData().InnerCone, 0.0f);
            EXPECT_EQ(spot->getRadius(), 50000.0f);
            // Each light points across towards the other side in x but away from the middle in y:
            // the one at (5000, 5000) aims along (-1, 1, 0), the one at (-5000, -5000) along (1,
            // -1, 0).
            core::vector3df dir(2.0f * (k % 2) - 1.0f, 1.0f - 2.0f * (k / 2), 0.0f);
            dir.normalize();
            // Nothing has been drawn yet, so the node's absolute transform is not up to date. It
            // has to be refreshed first, because the registration on the next line turns it into
            // the light's direction.
            spot->updateAbsolutePosition();
            spot->OnRegisterSceneNode();  // the engine takes the direction from the node's turn
            EXPECT_TRUE(near(spot->getLightData().Direction, dir, 1e-3f)) << k;
        }
        EXPECT_EQ(course.stationSpotlight != nullptr, c.stationSpot);
        const size_t expectedLights = (c.sun ? 1 : 0) + (c.fill ? 1 : 0) + (c.extra ? 1 : 0) + c.ringLights + 4 +
                                      (c.stationSpot ? 1 : 0);
        // The sum catches surplus lights that the single checks would miss. Course 6, for example,
        // must have 1 extra, 9 ring and 4 spot lights, 14 in all.
        EXPECT_EQ(lights().size(), expectedLights);
        course.tearDown();
        scene->clear();
    }

    // A layout whose ring 1 lies behind the start puts the spotlights on the other side.
    const RingLayout backwards = layoutOf({ring(0, 0, 0), ring(0, 0, 250, 0.0f)});
    RaceCourse course;
    ASSERT_TRUE(build(course, backwards));
    EXPECT_EQ(course.spotlightPositions[0].Z, -6000.0f);
}

// Counts the structures of each listed course by their mesh and checks their places. The scene
// must be cleared after each course, or the next counts would include its nodes.
TEST_F(RaceCourseTest, StructuresPerCourse) {
    provideMeshes();
    struct Case {
        int32_t course;
        int stands, rails, stations, containers, ships, panels, gantries;
        const char* rail;
    };
    const Case cases[] = {
        {0, 2, 8, 1, 0, 0, 32, 13, "data/model/rail00.x"}, {1, 2, 8, 0, 0, 0, 0, 17, "data/model/rail02.x"},
        {3, 2, 4, 1, 0, 0, 0, 8, "data/model/rail01.x"},   {5, 1, 4, 1, 0, 0, 0, 6, "data/model/rail01.x"},
        {6, 2, 0, 0, 0, 0, 0, 9, nullptr},                 {9, 2, 0, 0, 0, 0, 0, 9, nullptr},
        {10, 2, 0, 0, 48, 2, 0, 14, nullptr},              {12, 1, 0, 0, 48, 2, 0, 8, nullptr},
        {13, 0, 0, 0, 0, 0, 0, 13, nullptr},
    };
    // Makes anything drawn from std::rand repeat from run to run. The scattered values below are
    // still checked as ranges, so they do not depend on this seed.
    std::srand(7);
    for (const Case& c : cases) {
        SCOPED_TRACE(courseTable[c.course].name);
        RaceCourse course;
        ASSERT_TRUE(course.setUp(driver, scene, c.course));
        EXPECT_EQ(countNodes("data/model/stand02_0.x"), 1);
        ASSERT_NE(course.centralStand, nullptr);
        EXPECT_EQ(course.centralStand->getPosition(), core::vector3df(0, 0, 0));
        EXPECT_EQ(course.centralStand->getScale(), core::vector3df(50, 50, 50));
        EXPECT_EQ(course.centralStand->getAnimators().size(), 1u);
        EXPECT_EQ(countNodes("data/model/stand03_0.x"), c.stands);
        // Courses without rails have a null name in the table, which must not reach countNodes.
        EXPECT_EQ(c.rail ? countNodes(c.rail) : 0, c.rails);
        EXPECT_EQ(course.station != nullptr, c.stations == 1);
        EXPECT_EQ(countNodes("data/model/container00.x") + countNodes("data/model/container01.x"), c.containers);
        EXPECT_EQ(countNodes("data/model/container01.x"), c.containers ? 9 : 0);  // i = 4, 9, ... 44
        EXPECT_EQ(countNodes("data/model/container_ship00.x") + countNodes("data/model/container_ship01.x"), c.ships);
        EXPECT_EQ(countNodes("data/model/panel02e.x") + countNodes("data/model/panel02be.x"), c.panels);
        EXPECT_EQ(countNodes("data/model/ami01.x"), c.gantries);
        for (int32_t i = 0; i < c.gantries; ++i) {
            const ObjectRecord& o = courseTable[c.course].objectList->objects[i];
            ASSERT_NE(course.objectNodes[i], nullptr);
            EXPECT_EQ(course.objectNodes[i]->getPosition(), core::vector3df(o.position[0], o.position[1], o.position[2]) * 50.0f);
            EXPECT_EQ(course.objectNodes[i]->getScale(), core::vector3df(25, 25, 25));
        }
        if (c.containers) {
            for (int32_t i = 0; i < kContainerCount; ++i) {
                const SceneryPoint p = containerPosition(i);
                EXPECT_EQ(course.containers[i]->getPosition(), core::vector3df(p.x, p.y, p.z));
                const core::vector3df r = course.containers[i]->getRotation();
                // The allowed turns are -3 to +4 degrees around 0 for X and around 90 for Y.
                EXPECT_TRUE(r.X >= -3 && r.X <= 4 && r.Y >= 87 && r.Y <= 94 && r.Z == 0) << i;
            }
            // The first and last places are written out because the loop above compares with
            // containerPosition itself and would accept a mistake inside that function.
            EXPECT_EQ(course.containers[0]->getPosition(), core::vector3df(75000, 10000, -125000));
            EXPECT_EQ(course.containers[47]->getPosition(), core::vector3df(-170000, -30000, -205000));
            EXPECT_EQ(course.containerShips[0]->getPosition(), core::vector3df(0, -5000, -150000));
            EXPECT_EQ(course.containerShips[1]->getPosition(), core::vector3df(110000, 5000, -150000));
        }
        if (c.panels) {
            for (int32_t i = 0; i < kFrontPanelCount; ++i) {
                const core::vector3df p = course.panels[i]->getPosition();
                // The scatter runs in steps of 50 from 0 to 4950. Since 17500 is itself a multiple
                // of 50, the remainder of the whole coordinate must be exactly 0.
                EXPECT_TRUE(p.X >= 17500 && p.X <= 17500 + 4950 && std::fmod(p.X, 50.0f) == 0.0f) << i;
                // Panels fill columns of four: i = 5 is second in its column at y = -50000 and in
                // the second column at z = 250000.
                EXPECT_EQ(p.Y, -100000.0f + 50000.0f * (i % 4));
                EXPECT_EQ(p.Z, 200000.0f + 50000.0f * (i / 4));
            }
            for (int32_t i = 0; i < kBackPanelCount; ++i) {
                // The back panels follow the front ones in the same array, so their index starts
                // at kFrontPanelCount. Their scatter goes towards -x, away from the front group.
                const core::vector3df p = course.panels[kFrontPanelCount + i]->getPosition();
                const core::vector3df r = course.panels[kFrontPanelCount + i]->getRotation();
                EXPECT_TRUE(p.X <= -150000 && p.X >= -150000 - 4950) << i;
                EXPECT_EQ(p.Z, -275000.0f - 50000.0f * (i / 4));
                EXPECT_TRUE(r.X >= -4 && r.X <= 5) << i;
            }
        }
        if (c.course == 10) {
            EXPECT_EQ(course.stands[0]->getRotation(), core::vector3df(0, 180, 0));
        }
        course.tearDown();
        scene->clear();
    }
}

TEST_F(RaceCourseTest, TearDownLetsGoOfTheTunnelAndSetUpBuildsAnew) {
    provideMeshes();
    RaceCourse course;
    ASSERT_TRUE(course.setUp(driver, scene, 12));
    CourceCircleSceneNode* tube = course.tubeNodes[0];
    ASSERT_NE(tube, nullptr);
    EXPECT_EQ(tube->getReferenceCount(), 2);  // the course's and the scene's
    // An extra reference keeps the segment alive, so its count can still be read after the course
    // lets go: 2 + 1 - 1 = 2.
    tube->grab();
    course.tearDown();
    EXPECT_EQ(tube->getReferenceCount(), 2);  // the scene's and ours
    for (CourceCircleSceneNode* t : course.tubeNodes) EXPECT_EQ(t, nullptr);
    tube->drop();
    scene->clear();

    // The next race on the same object: a new course, no leftovers from the last.
    ASSERT_TRUE(course.setUp(driver, scene, 4));
    EXPECT_EQ(course.ringCount, 56);
    EXPECT_EQ(course.tubeNodes[56], nullptr);
    EXPECT_STREQ(course.courseName, "CANCER");
    EXPECT_EQ(course.prize, courseTable[4].prize);
    EXPECT_EQ(course.musicIndex, 0);
    // Course 12 was set up first on this object, so its sky box pointer must have been cleared,
    // not just joined by the new one.
    EXPECT_EQ(course.skyBoxes[12], nullptr);
    EXPECT_NE(course.skyBoxes[4], nullptr);
    EXPECT_EQ(std::memcmp(course.rings, courseTable[4].ringLayout->rings, sizeof course.rings), 0);
}

}  // namespace

// Moves the viewpoint along the rings and checks after each step which mesh each gate shows. The
// steps build on one another, because a gate inside the margin keeps the mesh it had before.
TEST_F(RaceCourseTest, GatesFarFromTheCameraShowTheFarGateWithAMarginAgainstFlicker) {
    provideMeshes();
    // Rings every 20000 units along -z, the second hidden (it keeps its visibility either way).
    const RingLayout layout = layoutOf({ring(0, 0, 0), ring(0, 0, -400, 180.0f, 0), ring(0, 0, -800),
                                        ring(0, 0, -1200), ring(0, 0, -1600)});
    RaceCourse course;
    ASSERT_TRUE(build(course, layout));
    scene::IAnimatedMesh* full = scene->getMesh(RaceCourse::kRingMeshFile);
    scene::IAnimatedMesh* far = scene->getMesh(RaceCourse::kFarRingMeshFile);
    // If both names gave the same mesh, the letters below could not tell the two states apart.
    ASSERT_NE(full, far);
    const auto meshes = [&] {  // per gate: N the full mesh, F the far one
        std::string shown;
        for (int32_t i = 0; i < course.ringCount; ++i) {
            scene::IAnimatedMesh* mesh = course.ringNodes[i]->getMesh();
            // A gate that shows neither mesh appears as '?' and fails the string comparison, which
            // then also tells which gate it is.
            shown += mesh == far ? 'F' : mesh == full ? 'N' : '?';
        }
        return shown;
    };
    EXPECT_EQ(meshes(), "NNNNN");

    // From the first ring: up to 50000 (with 5 % to spare) near; 60000 and 80000 away far.
    course.chooseGateDetail(core::vector3df(0, 0, 0));
    EXPECT_EQ(meshes(), "NNNFF");
    // Setting another mesh on a node replaces its materials with those of the new mesh, so the
    // flag has to be set again after a swap. Without it the scale of 20 would also stretch the
    // normals used for lighting.
    EXPECT_TRUE(course.ringNodes[3]->getMaterial(0).NormalizeNormals) << "the far gate is scaled like the full one";
    EXPECT_FALSE(course.ringNodes[1]->isVisible());

    // 8000 units on, ring 3 is 52000 away: nearer than 52500 but not than 47500, so it stays
    // far. 13000 on, at 47000, it comes near; ring 0 is near all along.
    course.chooseGateDetail(core::vector3df(0, 0, -8000));
    EXPECT_EQ(meshes(), "NNNFF");
    // Ring 4 is still 67000 away here and must stay far, while ring 3 changes.
    course.chooseGateDetail(core::vector3df(0, 0, -13000));
    EXPECT_EQ(meshes(), "NNNNF");
    // From the last ring, ring 0 (80000) and ring 1 (60000) go far; the hidden one stays hidden.
    course.chooseGateDetail(core::vector3df(0, 0, -80000));
    // Distances are now 80000, 60000, 40000, 20000 and 0, so ring 4 also returns to the full mesh.
    // Ring 1 changes its mesh although it is hidden.
    EXPECT_EQ(meshes(), "FFNNN");
    EXPECT_FALSE(course.ringNodes[1]->isVisible());
}
