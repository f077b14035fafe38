// The logo screen: runs once before the title menu and shows nothing.
#pragma once

#include "shell/framework/SceneBase.h"

#include <cstdint>

class SceneLogo : public irr::IEventReceiver, public SceneBase {
public:
    explicit SceneLogo(const SceneContext& context) : SceneBase(context) {}

    bool OnEvent(const irr::SEvent& event) override;
    // Returns true at once: there is no logo to show.
    virtual bool run();
};
