// The player's pilot: the starting craft through every course on its own battery, target speeds
// within the craft's turning ability, coasting on line, braking when too fast, pacing the battery.
#include <gtest/gtest.h>

#include <cmath>

#include "career/data/ProgressRecord.h"
#include "craft/CraftTestSupport.h"
#include "career/data/CourseTable.h"

using irr::core::vector3df;

namespace {

constexpr uint32_t kStep = 25;
constexpr float kEngineToPerSecond = 50.0f;  // the motion step adds engineAccel x 50 dt per step

// The part rows every career starts with.
void equipStartingParts(ShuttleShip& craft) {
    ProgressRecord record;
    initProgressRecord(record);
    startCareer(record);
    craft.hullRow = record.equipped[0];
    craft.thrusterRow = record.equipped[1];
    craft.batteryRow = record.equipped[2];
    craft.engineRow = record.equipped[3];
    craft.sideEngineRow = record.equipped[4];
}

// A flat regular polygon of rings, segments `length` long, turning `turnDegrees` at every ring.
CraftTrack polygonTrack(float turnDegrees, float length) {
    CraftTrack track;
    track.ringCount = static_cast<int32_t>(std::lround(360.0f / turnDegrees));
    const float step = 2.0f * irr::core::PI / static_cast<float>(track.ringCount);
    const float radius = length / (2.0f * std::sin(step / 2.0f));
    for (int32_t i = 0; i < track.ringCount; ++i) {
        track.positions[i].set(radius * std::sin(step * i), 0.0f, radius * std::cos(step * i));
        track.sizes[i] = 100.0f;
    }
    track.computeHeadings();
    return track;
}

// Twelve rings 50000 apart along +Z: a long straight (and the way back to ring 0).
CraftTrack straightTrack() {
    CraftTrack track;
    track.ringCount = 12;
    for (int32_t i = 0; i < track.ringCount; ++i) {
        track.positions[i].set(0.0f, 0.0f, 50000.0f * i);
        track.sizes[i] = 100.0f;
    }
    track.computeHeadings();
    return track;
}

// Puts the craft a third of the way along segment `ring`, on the line, nose and motion along it.
void placeOnLine(BarePlayer& craft, const CraftTrack& track, float speed, int32_t ring = 0) {
    const vector3df start = track.positions[ring], segment = track.positions[ring + 1] - start;
    craft.ringsPassed = ring;
    craft.ringProgress = 1.0f / 3.0f;
    craft.bodyNode->setPosition(start + segment / 3.0f);
    craft.bodyNode->setRotation(vector3df(360.0f - track.headings[ring].X, track.headings[ring].Y + 180.0f, 0.0f));
    craft.velocity = vector3df(segment).normalize() * speed;
}

}  // namespace

// The regression this pilot exists for: flown like a rival, the starting craft scraped the wall
// and ran flat within two laps on most courses.
TEST_F(CraftFixture, PilotFliesTheStartingCraftThroughEveryCourseWithBatteryToSpare) {
    for (int32_t course = 0; course <= kLastChampionshipCourse; ++course) {
        SCOPED_TRACE(courseTable[course].name);
        CraftTrack track;
        track.readLayout(*courseTable[course].ringLayout);
        BarePlayer craft;
        equipStartingParts(craft);
        prepare(craft);
        craft.finished = 1;
        // The outermost grid slot, as the race sets it: farthest from the course line.
        craft.bodyNode->setPosition(vector3df(0.0f, 3750.0f, 0.0f));
        craft.bodyNode->setRotation(vector3df(track.rotations[0].X, track.rotations[0].Y - 180.0f, 0.0f));
        int32_t steps = 0, wallSteps = 0;
        while (craft.lapsCompleted < ShuttleShip::kRaceLaps && craft.battery >= 0.0f && steps < 40 * 60 * 8) {
            craft.control(kStep, nullptr, track);
            ++steps;
            if (craft.hitCount > 0) ++wallSteps;
        }
        EXPECT_EQ(craft.lapsCompleted, ShuttleShip::kRaceLaps) << "after " << steps << " steps";
        EXPECT_GT(craft.battery, 0.25f * craft.batteryCapacity);
        EXPECT_LT(wallSteps, steps / 100) << "steps in wall contact";
    }
}

TEST_F(CraftFixture, TargetSpeedStaysWithinWhatTheEngineCanTurn) {
    struct Case {
        float turnDegrees;
        int32_t engineRow;
    };
    float previous = 0.0f;
    for (const Case& c : {Case{20, 0}, Case{10, 0}, Case{10, 1}, Case{5, 1}}) {
        SCOPED_TRACE(testing::Message() << c.turnDegrees << " degrees, engine row " << c.engineRow);
        const CraftTrack track = polygonTrack(c.turnDegrees, 15000.0f);
        BarePlayer craft;
        equipStartingParts(craft);
        craft.engineRow = c.engineRow;
        prepare(craft);
        placeOnLine(craft, track, 0.0f);
        const float target = craft.pilotTargetSpeed(kStep, track);
        // Around a bend of radius r the craft needs v^2 / r of sideways push from its main engine.
        const float radius = 15000.0f / (c.turnDegrees * irr::core::DEGTORAD);
        EXPECT_LE(target * target / radius, craft.engineAccel * kEngineToPerSecond);
        EXPECT_GT(target, previous) << "gentler bends and a stronger engine allow more speed";
        previous = target;
    }
}

TEST_F(CraftFixture, PilotCoastsOnLineAtItsTargetSpeedAndBrakesAboveIt) {
    const CraftTrack track = straightTrack();
    BarePlayer craft;
    equipStartingParts(craft);
    prepare(craft);
    craft.finished = 1;
    placeOnLine(craft, track, 0.0f, 3);
    const float target = craft.pilotTargetSpeed(kStep, track);
    ASSERT_GT(target, 10000.0f) << "a long straight allows speed";

    placeOnLine(craft, track, target, 3);
    craft.pilot(kStep, track);
    EXPECT_EQ(craft.thrustKey, 0) << "nothing to correct: no energy spent";
    EXPECT_EQ(craft.brakeKey, 0);

    placeOnLine(craft, track, 1.3f * target, 3);
    craft.pilot(kStep, track);
    EXPECT_EQ(craft.brakeKey, 1);
    EXPECT_EQ(craft.thrustKey, 0);

    placeOnLine(craft, track, 0.0f, 3);  // at rest on the line, the nose along it
    craft.pilot(kStep, track);
    EXPECT_EQ(craft.thrustKey, 1);
    EXPECT_EQ(craft.brakeKey, 0);
    EXPECT_EQ(craft.yawInput, 0);
    EXPECT_EQ(craft.pitchInput, 0);
}

TEST_F(CraftFixture, TargetSpeedDropsWhileTheBatteryWouldNotLastTheRace) {
    const CraftTrack track = polygonTrack(10.0f, 15000.0f);
    BarePlayer craft;
    equipStartingParts(craft);
    prepare(craft);
    placeOnLine(craft, track, 0.0f);
    craft.ringsPassed = track.ringCount * ShuttleShip::kRaceLaps / 2;  // half the race flown
    craft.ringProgress = 0.0f;
    craft.battery = 0.7f * craft.batteryCapacity;  // 30 % used: the rest lasts
    const float onPace = craft.pilotTargetSpeed(kStep, track);
    craft.battery = 0.3f * craft.batteryCapacity;  // 70 % used: it would run flat
    const float saving = craft.pilotTargetSpeed(kStep, track);
    EXPECT_LT(saving, 0.9f * onPace);
    EXPECT_GE(saving, 0.5f * onPace) << "slows down, never stops";
}
