// What both race instruments share: the drawing and output targets, the glow pass, the 120-segment arc.
#pragma once

#include <irrlicht.h>

#include <array>

// Each instrument draws itself with 2D lines, text and pictures into `drawTexture`, then a glow
// shader copies that into `outputTexture`, which the race shows as a GUI image over the panel.
// The scene manager never draws the node: the race calls render itself once per drawn frame.
class RaceInstrument : public irr::scene::ISceneNode {
public:
    static constexpr irr::s32 kArcSegments = 120;
    static constexpr irr::u32 kTargetSize = 512;
    // The part of the targets the instruments draw into, with room for the glow (target pixels):
    // the glow shader shades only this, and outside it the output stays transparent.
    static const irr::core::recti kInstrumentArea;

    // One straight stroke of the arc or a lamp band, in target pixels.
    struct Stroke {
        irr::core::position2di from;
        irr::core::position2di to;
    };

    // Arc geometry: segment i lies at 150 + 2i degrees from +x towards +y (y down) around the
    // instrument's centre, from the outer to the inner circle; the arc opens at the bottom.
    static constexpr irr::f64 kArcCentreX = 178.0;
    static constexpr irr::f64 kArcCentreY = 180.0;
    static constexpr irr::f64 kArcOuterRadius = 110.0;
    static constexpr irr::f64 kArcInnerRadius = 80.0;
    static constexpr irr::f64 kArcFirstAngle = 150.0;
    static constexpr irr::f64 kArcStepAngle = 2.0;

    static const irr::video::SColor kLitColour;    // lavender
    static const irr::video::SColor kUnlitColour;  // dark grey

    // Segment i (0 to 119) of the arc, outer end first.
    static Stroke arcSegment(irr::s32 i);
    // Arc segments lit for `value` of `maximum`: value x 120 / maximum, at most 120; none when the
    // value is 0 or below, or when there is no maximum yet.
    static irr::s32 litSegments(irr::s32 value, irr::s32 maximum);

    ~RaceInstrument() override;

    // Whether the last render drew the picture anew (false: the old one was still right, or
    // there was nothing to draw into).
    bool redrewLastTime() const { return redrew; }
    // How many times a render has drawn the picture anew.
    irr::u32 redrawCount() const { return redraws; }

    // Stores the value the arc shows and its full scale.
    virtual void setGaugeValue(irr::s32 value, irr::s32 maximum);

    // The race draws the instruments itself, before the scene.
    void OnRegisterSceneNode() override {}
    const irr::core::aabbox3d<irr::f32>& getBoundingBox() const override;
    irr::u32 getMaterialCount() const override;
    irr::video::SMaterial& getMaterial(irr::u32 i) override;

    irr::video::SMaterial blurMaterial;
    irr::video::ITexture* outputTexture = nullptr;  // shown by the race's gauge image
    irr::video::ITexture* drawTexture = nullptr;
    irr::gui::IGUIFont* font = nullptr;             // borrowed from the GUI environment
    irr::video::S3DVertex quad[4];
    irr::s32 gaugeValue = 0;
    irr::s32 gaugeMax = 0;

protected:
    // No parent, id 0, identity transform; lighting and depth writes off on the first material.
    explicit RaceInstrument(irr::scene::ISceneManager* manager);

    // Creates both targets, the glow material and the quad. False, with no targets, when the
    // driver cannot make render targets (the NULL driver).
    bool createTargets(const char* name);
    // True when set-up made both targets, so there is something to draw into.
    bool hasTargets() const { return drawTexture && outputTexture; }

    // What decides the gauge's picture, as whole numbers: the glow passes run again only when
    // it changed since the last picture, which stays in the output target meanwhile.
    using PictureKey = std::array<irr::s32, 6>;
    bool pictureIsCurrent(const PictureKey& key);

    // Makes `drawTexture` the render target, cleared to transparent black.
    void beginDrawing();
    // The 120 arc segments: the first `lit` lavender, the rest grey.
    void drawArc(irr::s32 lit);
    // The glow pass: `outputTexture` cleared to `clear`, then the quad drawn with `blurMaterial`.
    // The view and projection it replaces are put back afterwards.
    void glowPass(irr::video::SColor clear);

    irr::video::IVideoDriver* Driver = nullptr;  // grabbed while the targets exist

    irr::core::aabbox3d<irr::f32> Box;
    irr::video::SMaterial Material;  // the node's own material; nothing is drawn with it

private:
    PictureKey shownKey{};
    bool pictureShown = false;
    bool redrew = false;
    irr::u32 redraws = 0;
};
