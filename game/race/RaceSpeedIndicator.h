// The race's speed instrument: the speed number, the 120-segment speed arc and the thrust and brake lamps.
#pragma once

#include "race/RaceInstrument.h"

class RaceSpeedIndicator : public RaceInstrument {
public:
    static constexpr irr::s32 kLampSegments = 50;
    static constexpr irr::s32 kLampStep = 10;  // lamp segments gained or lost per drawn frame
    static constexpr const char* kFont = "data/font/font-ocrb-48.xml";

    // No parent, id 0; no font, no targets until set-up; lamps dark, 50 segments each.
    explicit RaceSpeedIndicator(irr::scene::ISceneManager* manager);

    // Once after construction: the number font from the GUI environment (without it the
    // indicator stays without textures), the two 512 x 512 targets, the glow material, the quad.
    void setUp(irr::scene::ISceneManager* manager);

    // Each lamp moves 10 segments towards full when on, towards dark when off.
    virtual void setLamps(bool thrustOn, bool brakeOn);

    // Draws the instrument into `outputTexture`; does nothing without textures.
    void render() override;

    // A lamp level after one drawn frame: 10 towards `full` when on, 10 towards 0 when off.
    static irr::s32 stepLamp(irr::s32 level, bool on, irr::s32 full);
    // Segment k of `count` of the thrust lamp (under the arc's opening) and of the brake lamp
    // (inside it), left end first, upper end of the stroke first.
    static Stroke thrustLampSegment(irr::s32 k, irr::s32 count = kLampSegments);
    static Stroke brakeLampSegment(irr::s32 k, irr::s32 count = kLampSegments);

    irr::s32 thrustLevel = 0;
    irr::s32 thrustSegments = kLampSegments;
    irr::s32 brakeLevel = 0;
    irr::s32 brakeSegments = kLampSegments;
};
