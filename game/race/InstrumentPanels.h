// The instrument panels the race and the tutorial both show: the speed and attitude panels, the
// drive mode sign, and the two gauges (the instruments' render targets) under their front panels.
#pragma once

#include <irrlicht.h>

#include <cstdint>

class InstrumentPanels {
public:
    static constexpr int kGaugeSize = 512;

    // The speed and attitude panels, bottom right and bottom left of the screen.
    void addPanels(irr::video::IVideoDriver* driver, irr::gui::IGUIEnvironment* gui);
    // The two drive mode signs at the top left, the one of `driveMode` shown.
    void addDriveModeSigns(int32_t driveMode);
    // The gauge images (a missing texture leaves a gauge empty) and the front panels over them.
    void addGauges(irr::video::ITexture* speedTexture, irr::video::ITexture* axisTexture);
    void setDriveMode(int32_t mode);
    // The pictures went with a GUI clear: no pointer stays.
    void forget();

    irr::gui::IGUIImage* speedPanel = nullptr;
    irr::gui::IGUIImage* axisPanel = nullptr;
    irr::gui::IGUIImage* driveModeImages[2] = {};
    irr::gui::IGUIImage* speedGauge = nullptr;
    irr::gui::IGUIImage* speedFrontPanel = nullptr;
    irr::gui::IGUIImage* axisGauge = nullptr;
    irr::gui::IGUIImage* axisFrontPanel = nullptr;
    int32_t width = 1024, height = 768;

private:
    irr::video::IVideoDriver* driver = nullptr;
    irr::gui::IGUIEnvironment* gui = nullptr;
};
