// The way ahead: a glowing sign on the next ring gate the player's craft has to pass.
//
// A diamond of light round the gate (its corners stand out past the round rim, a shape nothing
// else on the course has) with four arrows pointing into the opening, and four sparks at its
// corners that always face the camera, so the gate still reads when the craft comes at it from the
// side in a bend (the diamond itself then shows edge-on). Drawn additively in a hot magenta that
// no gate lamp, structure light, sky or instrument uses (the gates' own lamps are mint), with a
// deep violet halo, pulsing gently; hidden gates (those the gantries stand in for) are marked too.
#pragma once

#include <irrlicht.h>

#include <cstdint>

class NextGateMarker : public irr::scene::ISceneNode {
public:
    static constexpr irr::f32 kRadius = 6000.0f;     // world units to a corner: past the gate's rim (5000)
    static constexpr irr::f32 kBand = 260.0f;        // width of the ring of light
    static constexpr irr::f32 kSparkSize = 900.0f;   // half size of a camera-facing spark
    static constexpr int32_t kSegments = 4;          // sides of the diamond
    static constexpr int32_t kArrows = 4;
    static constexpr int32_t kPulseSteps = 40;       // one pulse a second at 25 ms steps
    // Magenta core (the flight guide's gate colour), violet halo.
    static const irr::video::SColor kCore;
    static const irr::video::SColor kHalo;

    // Adds the node under the scene root with id -1, hidden until a gate is given.
    explicit NextGateMarker(irr::scene::ISceneManager* manager);

    // Puts the sign on a gate: its world position and its rotation (the ring node's), shown.
    void markGate(const irr::core::vector3df& position, const irr::core::vector3df& rotation);
    // One 25 ms step of the pulse.
    void advance();
    // The pulse's brightness now, 0.75 to 1.
    irr::f32 pulse() const;

    void OnRegisterSceneNode() override;
    void render() override;
    const irr::core::aabbox3d<irr::f32>& getBoundingBox() const override;
    irr::u32 getMaterialCount() const override;
    irr::video::SMaterial& getMaterial(irr::u32 i) override;

private:
    void buildRing();
    void buildSparks(const irr::core::vector3df& toCamera);

    irr::core::aabbox3d<irr::f32> Box;
    irr::video::SMaterial Material;
    int32_t step = 0;
    // The ring and the arrows in the gate's own frame (opening along z); the sparks in world space.
    irr::core::array<irr::video::S3DVertex> ringVertices;
    irr::core::array<irr::u16> ringIndices;
    irr::core::array<irr::video::S3DVertex> sparkVertices;
    irr::core::array<irr::u16> sparkIndices;
};
