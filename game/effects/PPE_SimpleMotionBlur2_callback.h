// Shader constants of the motion blur blend: how much of the previous blurred frame shows, and
// which texture stage each of the pass's two samplers reads.
#pragma once

#include <irrlicht.h>

class PPE_SimpleMotionBlur2_callback : public irr::video::IShaderConstantSetCallBack {
public:
    void OnSetConstants(irr::video::IMaterialRendererServices* services, irr::s32 userData) override {
        (void)userData;
        services->setPixelShaderConstant("strength", &strength, 1);
        // GLSL samplers all read texture unit 0 unless told otherwise; the blend needs the
        // scene on stage 0 and the previous blurred frame on stage 1.
        const irr::s32 currentUnit = 0;
        const irr::s32 previousUnit = 1;
        services->setPixelShaderConstant("currentFrame", &currentUnit, 1);
        services->setPixelShaderConstant("previousFrame", &previousUnit, 1);
    }

    float strength = 0.3f;  // share of the previous blurred frame in the new one
};
