// Where the instrument panels stand and in which order they are drawn.
#include "race/InstrumentPanels.h"

#include "race/RaceInstrument.h"
#include "shell/framework/ScreenPictures.h"

#include <cstdio>

using namespace irr;

namespace {
constexpr const char* kPanelFront = "data/gui/race_panel_front.png";

// A gauge is drawn only over the part of its target the instrument draws into (the rest stays
// transparent), so the blending of a whole 512 x 512 picture is not paid every frame.
TrimmedGuiImage* trimToInstrumentArea(TrimmedGuiImage* gauge) {
    if (gauge->getImage()) gauge->setDrawnPart(RaceInstrument::kInstrumentArea);
    return gauge;
}
}  // namespace

void InstrumentPanels::addPanels(video::IVideoDriver* videoDriver, gui::IGUIEnvironment* environment) {
    driver = videoDriver;
    gui = environment;
    const core::dimension2du screen = driver->getScreenSize();
    width = static_cast<int32_t>(screen.Width);
    height = static_cast<int32_t>(screen.Height);
    speedPanel = addGuiPicture(driver, gui, "data/gui/race_speed_panel.png", width - 352, height - 352, nullptr);
    axisPanel = addGuiPicture(driver, gui, "data/gui/race_axis_panel.png", -2, height - 352, nullptr);
}

void InstrumentPanels::addDriveModeSigns(int32_t driveMode) {
    char path[64];
    for (int k = 0; k < 2; ++k) {
        std::snprintf(path, sizeof path, "data/gui/drive_mode_%d.png", k + 1);
        driveModeImages[k] = addGuiPicture(driver, gui, path, 0, 0, nullptr, driveMode == k);
    }
}

void InstrumentPanels::addGauges(video::ITexture* speedTexture, video::ITexture* axisTexture) {
    const int W = width, H = height;
    speedGauge = trimToInstrumentArea(addGuiTextureImage(gui, speedTexture, W - 352, H - 352, kGaugeSize));
    speedFrontPanel = addGuiPicture(driver, gui, kPanelFront, W - 352, H - 352, nullptr);
    axisGauge = trimToInstrumentArea(addGuiTextureImage(gui, axisTexture, -2, H - 354, kGaugeSize));
    axisFrontPanel = addGuiPicture(driver, gui, kPanelFront, -5, H - 354, nullptr);
}

void InstrumentPanels::setDriveMode(int32_t mode) {
    for (int k = 0; k < 2; ++k)
        if (driveModeImages[k]) driveModeImages[k]->setVisible(mode == k);
}

void InstrumentPanels::forget() { *this = InstrumentPanels(); }
