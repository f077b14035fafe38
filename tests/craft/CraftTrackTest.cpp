// The craft's copy of the rings matches the course the race builds, node for node.
#include <gtest/gtest.h>

#include <filesystem>

#include "craft/CraftTrack.h"
#include "race/course/RaceCourse.h"
#include "support/NullDevice.h"

// Reads the same rings by two routes, from the built course and straight from its layout table,
// and compares them without tolerance, so both routes must give identical floats.
TEST(CraftTrack, ReadsTheBuiltCourseAsTheLayoutGivesIt) {
    if (!std::filesystem::exists(VANTREL_BUILD_DIR "/assets/pictures/data/model")) {
        GTEST_SKIP() << "built without game data";
    }
    CapturedLog log;
    irr::IrrlichtDevice* device = createNullDevice(&log);
    ASSERT_NE(device, nullptr);
    device->getFileSystem()->addFileArchive(VANTREL_BUILD_DIR "/assets/pictures", false, false,
                                            irr::io::EFAT_FOLDER);
    for (int32_t index : {0, 12, 13}) {
        RaceCourse course;
        ASSERT_TRUE(course.setUp(device->getVideoDriver(), device->getSceneManager(), index)) << index;
        CraftTrack built, layout;
        built.readCourse(course);
        layout.readLayout(*courseTable[index].ringLayout);
        // The counts are settled first because the loop below uses one index for all three ring
        // lists.
        ASSERT_EQ(built.ringCount, course.ringCount);
        ASSERT_EQ(layout.ringCount, course.ringCount);
        for (int32_t i = 0; i < built.ringCount; ++i) {
            EXPECT_EQ(built.positions[i], layout.positions[i]) << index << " ring " << i;
            EXPECT_EQ(built.headings[i], course.ringHeadings[i]) << index << " ring " << i;
            EXPECT_EQ(built.headings[i], layout.headings[i]) << index << " ring " << i;
            EXPECT_EQ(built.sizes[i], layout.sizes[i]);
        }
        course.tearDown();
        // Empties the scene after the course's own tear-down, so the next course is built in a
        // clean one.
        device->getSceneManager()->clear();
    }
    device->drop();
}

TEST(CraftTrack, WrapsRingIndicesBothWays) {
    CraftTrack track;
    track.ringCount = 5;
    EXPECT_EQ(track.wrap(7), 2);
    // The remainder operator alone would give -1 here, which is no valid ring index.
    EXPECT_EQ(track.wrap(-1), 4);
    // An empty track must give 0 rather than divide by its ring count.
    track.ringCount = 0;
    EXPECT_EQ(track.wrap(3), 0);
}
