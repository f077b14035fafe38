// The race's attitude instrument: battery arc, pitch and yaw tapes behind a sight, nose and travel angles.
#pragma once

#include "race/RaceInstrument.h"

class RaceAxisIndicator : public RaceInstrument {
public:
    static constexpr const char* kFont = "data/font/fonthaettenschweiler.bmp";
    static constexpr const char* kPitchTape = "data/gui/axis_pitch.png";
    static constexpr const char* kYawTape = "data/gui/axis_yaw.png";
    // A marker is drawn only while it lies in its tape window.
    static constexpr irr::s32 kPitchMarkerMin = 101, kPitchMarkerMax = 259;
    static constexpr irr::s32 kYawMarkerMin = 97, kYawMarkerMax = 255;

    // No parent, id 0; values 0; no font, no targets until set-up.
    explicit RaceAxisIndicator(irr::scene::ISceneManager* manager);
    ~RaceAxisIndicator() override;

    // Once after construction: the font (without it the indicator stays without textures), the
    // two 512 x 512 targets, the pitch and yaw tapes, the glow material, the quad.
    void setUp(irr::scene::ISceneManager* manager);

    // Copies the craft's rotation and the direction of its travel (degrees).
    virtual void setAttitude(const irr::core::vector3df& rotation, const irr::core::vector3df& travelAngles);

    // Draws the instrument into `outputTexture`; does nothing without textures.
    void render() override;

    // Whole degrees as the instrument shows them: the integer part, minus 360 above 180.
    static irr::s32 wrapDegrees(irr::f32 degrees);
    // The travel's pitch as shown (up positive, like the nose): 360 minus the travel angle, wrapped.
    static irr::s32 travelPitch(irr::f32 travelAngleX);
    // The travel's heading as shown: turned half a circle (the nose looks along -z), wrapped.
    static irr::s32 travelYaw(irr::f32 travelAngleY);
    // Row of the pitch marker for nose pitch a and travel pitch b (the sight is at 180), taking
    // the short way round when the two lie either side of +-180.
    static irr::s32 pitchMarker(irr::s32 a, irr::s32 b);
    // Column of the yaw marker for nose heading c and travel heading d (the sight is at 176).
    static irr::s32 yawMarker(irr::s32 c, irr::s32 d);
    // The parts of the tapes shown for pitch p and heading y: 2 pixels per degree, the mark of
    // angle a at 467 - 2a, so the shown angle lies under the sight.
    static irr::core::recti pitchTapeSource(irr::s32 p);
    static irr::core::recti yawTapeSource(irr::s32 y);

    irr::video::ITexture* pitchTape = nullptr;  // from the driver's texture cache, one reference held
    irr::video::ITexture* yawTape = nullptr;
    irr::core::vector3df rotation;
    irr::core::vector3df travelAngles;
};
