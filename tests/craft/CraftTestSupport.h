// Shared set-up of the craft tests: a NULL device, bare craft with a body node, small tracks.
#pragma once

#include <gtest/gtest.h>
#include <irrlicht.h>

#include "craft/CraftTrack.h"
#include "craft/ShuttleShipEnemy.h"
#include "craft/ShuttleShipMine.h"
#include "support/NullDevice.h"

// Craft whose set-up runs without meshes: the body is an empty node, as the motion model needs.
template <class Base>
struct BareCraft : Base {
    using Base::setUpFromParts;
    using Base::updateFlames;
    using Base::addJets;
    using Base::pilotTargetSpeed;
    void attachBody(irr::scene::ISceneManager* manager) {
        irr::scene::SAnimatedMesh* empty = new irr::scene::SAnimatedMesh();
        irr::scene::SMesh* frame = new irr::scene::SMesh();
        empty->addMesh(frame);
        frame->drop();
        this->bodyNode = manager->addAnimatedMeshSceneNode(empty);
        empty->drop();
    }
};
using BarePlayer = BareCraft<ShuttleShipMine>;
using BareRival = BareCraft<ShuttleShipEnemy>;

// A flat loop of six rings in the x-z plane, leaving ring 0 along -Z; tube radius 4800.
inline CraftTrack squareTrack() {
    CraftTrack track;
    track.ringCount = 6;
    const irr::core::vector3df corners[6] = {{0, 0, 0},          {0, 0, -20000},    {0, 0, -40000},
                                             {30000, 0, -40000}, {30000, 0, -20000}, {30000, 0, 0}};
    for (int i = 0; i < 6; ++i) {
        track.positions[i] = corners[i];
        track.sizes[i] = 100.0f;
    }
    track.computeHeadings();
    return track;
}

class CraftFixture : public ::testing::Test {
protected:
    void SetUp() override {
        device = createNullDevice(&log);
        ASSERT_NE(device, nullptr);
        manager = device->getSceneManager();
    }
    void TearDown() override {
        if (device) device->drop();
    }
    template <class Craft>
    void prepare(Craft& craft) {
        ASSERT_TRUE(craft.setUpFromParts());
        craft.updatePerformance();
        craft.attachBody(manager);
    }
    CapturedLog log;
    irr::IrrlichtDevice* device = nullptr;
    irr::scene::ISceneManager* manager = nullptr;
};
