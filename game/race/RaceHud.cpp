// The race's 2D layer and its alpha schedule.
#include "race/RaceHud.h"

#include "shell/framework/ScreenPanel.h"
#include "shell/framework/ScreenPictures.h"

#include <cstdio>

using namespace irr;

namespace {
// The top byte is the alpha, 180 for the place and 200 for the times. kRaceText carries none
// because setTextAlpha supplies it on every fade step.
constexpr u32 kPlaceTextColour = 0xB4E6E6E6;
constexpr u32 kTimesTextColour = 0xC8E6E6E6;
constexpr u32 kRaceText = 0xE6E6E6;
constexpr int32_t kTicksPerSecond = 40;  // the race's 25 ms steps

// Each char becomes one wide character with no decoding, so the text must be plain ASCII.
core::stringw widen(const std::string& text) { return core::stringw(text.c_str()); }
}  // namespace

// Must succeed before the phase methods run, since many of them use the pictures and `panels`
// without a null check. The panels object is kept by pointer and has to outlive its use here.
// Elements are drawn in the order they are created, so moving a line in this method changes what
// covers what.
bool RaceHud::load(video::IVideoDriver* videoDriver, gui::IGUIEnvironment* environment, InstrumentPanels& instruments,
                   int32_t driveMode, int32_t courseIndex) {
    driver = videoDriver;
    panels = &instruments;
    gui = environment;
    resultPanel = nullptr;  // went with the last GUI clear; addTexts makes the next
    const core::dimension2du screen = driver->getScreenSize();
    width = static_cast<int32_t>(screen.Width);
    height = static_cast<int32_t>(screen.Height);

    skinFont = gui->getFont(kSkinFont);
    if (!skinFont) return false;
    gui->getSkin()->setFont(skinFont);
    placeFont = gui->getFont(kPlaceFont);
    if (!placeFont) return false;
    timesFont = gui->getFont(kTimesFont);
    if (!timesFont) return false;
    smallFont = gui->getFont(kSmallFont);
    // Only this font has a substitute; a missing one of the other three makes the load fail.
    if (!smallFont) smallFont = skinFont;

    const int W = width, H = height;
    panels->addPanels(driver, gui);
    timeMeter = picture("data/gui/time_meter.png", W - 294, 20, true);
    panels->addDriveModeSigns(driveMode);
    char path[64];
    for (int i = 0; i < kCourseTitles; ++i) {
        std::snprintf(path, sizeof path, "data/gui/race_op_%d.png", i);
        if (i == courseIndex) {
            courseTitles[i] = picture(path, 0, H / 2 - 200, false);
        } else {
            // The other slots still get an empty, hidden element, so no entry of the array is
            // null. A course index outside the range leaves all of them empty.
            courseTitles[i] = addGuiTextureImage(gui, nullptr, 0, H / 2 - 200, 0);
            courseTitles[i]->setVisible(false);
        }
    }
    bannerBackdrop = picture("data/gui/race_rd_back1.png", 0, H / 2 - 200, false);
    finishBackdrop = picture("data/gui/race_rd_back2.png", 0, H / 2 - 200, false);
    // Only the finishing place's picture is ever shown: it is loaded at the finish, and the other
    // thirteen never take memory (twice over, the engine's copy and OpenGL's).
    for (int n = 1; n <= kPlaces; ++n) {
        // The elements are made now, although empty, to fix their layer above the finish backdrop
        // and below the banners created next. Alpha 0 keeps a place invisible until endTick raises
        // it.
        placeImages[n] = addGuiTextureImage(gui, nullptr, W / 2 - 120, H / 2 - 100, 0);
        placeImages[n]->setVisible(false);
        placeImages[n]->setColor(video::SColor(0x00FFFFFF));
    }
    countdownBanner = picture("data/gui/race_rd_1.png", W / 2 - 200, H / 2 - 80, false);
    startBanner = picture("data/gui/race_rd_2.png", W / 2 - 200, H / 2 - 80, false);
    retireBanner = picture("data/gui/race_rd_3.png", W / 2 - 200, H / 2 - 80, false);
    return true;
}

gui::IGUIImage* RaceHud::picture(const char* path, int x, int y, bool visible) {
    return addGuiPicture(driver, gui, path, x, y, nullptr, visible);
}

// Call it after load, which supplies the fonts and the screen size, and again after each GUI
// clear. Coming after the pictures, the texts lie over them, and the result panel, added last,
// lies over the texts. The panel's rectangle here is provisional: fillResultPanel sizes and
// centres it.
void RaceHud::addTexts() {
    const int W = width;
    placeLabel = gui->addStaticText(L"", core::recti(W - 244, 50, W - 20, 130), false, true, nullptr, -1, false);
    placeLabel->setOverrideFont(placeFont);
    placeLabel->setOverrideColor(video::SColor(kPlaceTextColour));
    timesLabel = gui->addStaticText(L"", core::recti(W - 240, 175, W - 20, 560), false, true, nullptr, -1, false);
    timesLabel->setOverrideFont(timesFont);
    timesLabel->setOverrideColor(video::SColor(kTimesTextColour));
    pausedLabel = gui->addStaticText(L"PAUSED", core::recti(W / 2 - 200, height / 2 - 230, W / 2 + 200, height / 2 - 150),
                                     false, false, nullptr, -1, false);
    pausedLabel->setOverrideFont(placeFont);
    pausedLabel->setOverrideColor(video::SColor(0xF0E6E6E6));
    pausedLabel->setTextAlignment(gui::EGUIA_CENTER, gui::EGUIA_CENTER);
    pausedLabel->setVisible(false);
    resultPanel = ScreenPanel::add(gui, nullptr, core::recti(0, 0, kResultWidth, 100));
}

void RaceHud::showResult(const RaceResultText& text, int32_t secondsLeft) {
    if (!resultPanel) return;
    resultWords = text;
    // The race is over: its instruments, times and place go, and the panel has the screen to itself.
    showInstruments(false, nullptr, nullptr);
    for (gui::IGUIStaticText* label : {placeLabel, timesLabel, pausedLabel})
        if (label) label->setVisible(false);
    // endTick gives both banners the same alpha whether shown or not, so visibility tells which
    // ending took place. The value is kept because resultTick scales down from it, which lets the
    // fade start at the strength the banner really has, even if the end phase was cut short.
    endBannerAlpha = retireBanner && retireBanner->isVisible() ? retireBanner->getColor().getAlpha()
                                                                : finishBackdrop ? finishBackdrop->getColor().getAlpha() : 0;
    fillResultPanel(secondsLeft);
    resultPanel->showFor(-1);
    resultPanel->setAlpha(0);  // resultTick fades it in
}

// Rebuilds every line from the stored words, since the countdown is part of the text. The seconds
// are remembered so that resultTick calls this only when the number changes, not on each tick.
void RaceHud::fillResultPanel(int32_t secondsLeft) {
    const RaceResultText& text = resultWords;
    resultSeconds = secondsLeft;
    resultPanel->clearLines();
    resultPanel->addCentredLine(widen(text.title).c_str(), timesFont);
    resultPanel->addCentredLine(L"", smallFont);
    resultPanel->addLine(L"Place", widen(text.place).c_str(), timesFont);
    resultPanel->addLine(L"Race time", widen(text.raceTime).c_str(), timesFont);
    const std::string best = text.newBest ? "NEW BEST  " + text.bestTime : text.bestTime;
    resultPanel->addLine(L"Best time", widen(best).c_str(), timesFont);
    resultPanel->addLine(widen(text.moneyLabel).c_str(), widen(text.money).c_str(), timesFont);
    resultPanel->addLine(L"Credits", widen(text.credits).c_str(), timesFont);
    resultPanel->addCentredLine(L"", smallFont);
    const std::string onward = "Enter, Space, a click or a pad button: on to " + text.onward;
    resultPanel->addCentredLine(widen(onward).c_str(), smallFont);
    const std::string byItself = "(on by itself in " + std::to_string(secondsLeft) + " s)";
    resultPanel->addCentredLine(widen(byItself).c_str(), smallFont, ScreenPanel::kMenuText);
    // The size can be measured only once all lines are in. At least kResultWidth wide, the panel
    // is centred anew each time: on a 1024 pixel screen a width of 480 puts its left edge at 272.
    const core::dimension2di size = resultPanel->fittedSize(kResultWidth);
    const int x = (width - size.Width) / 2, y = (height - size.Height) / 2;
    resultPanel->setRelativePosition(core::recti(x, y, x + size.Width, y + size.Height));
}

void RaceHud::resultTick(int32_t shown, int32_t ticksLeft) {
    if (!resultPanel) return;
    // First the banner fades out, then the panel fades in where it was: seen through each other
    // the two would blur into one.
    const int32_t half = kResultFadeTicks / 2;
    // With half at 10, a banner that began at alpha 255 has 255 * 6 / 10 = 153 after 4 ticks, and
    // from tick 10 on it stays at 0.
    const int32_t bannerOut = shown < half ? shown : half;
    fadeEndBanners(endBannerAlpha * (half - bannerOut) / half);
    const int32_t in = shown < half ? 0 : shown < kResultFadeTicks ? shown - half : half;
    const int32_t out = ticksLeft < ScreenPanel::kFadeFrames ? ticksLeft : ScreenPanel::kFadeFrames;
    // The fade-in and fade-out shares are multiplied, so a short showing can do both at once.
    // Multiplying before dividing matters in whole numbers: at tick 15 the first share gives 255 *
    // 5 / 10 = 127, while 5 / 10 alone would be 0.
    resultPanel->setAlpha(255 * in / half * out / ScreenPanel::kFadeFrames);
    // Whole seconds left, rounded up, so the count reaches 1 and the panel goes as it would say 0.
    const int32_t seconds = (ticksLeft + kTicksPerSecond - 1) / kTicksPerSecond;
    if (seconds != resultSeconds) fillResultPanel(seconds);
}

// Hidden pictures are skipped, so once alpha 0 has hidden a banner the later ticks leave it alone.
// The banner backdrop has no part in endTick's schedule and takes the shared alpha only here.
void RaceHud::fadeEndBanners(int32_t alpha) {
    for (gui::IGUIImage* image : {bannerBackdrop, finishBackdrop, retireBanner}) {
        if (!image || !image->isVisible()) continue;
        setPictureAlpha(image, alpha);
        if (alpha <= 0) image->setVisible(false);
    }
    for (int n = 1; n <= kPlaces; ++n) {
        if (!placeImages[n] || !placeImages[n]->isVisible()) continue;
        setPictureAlpha(placeImages[n], alpha);
        if (alpha <= 0) placeImages[n]->setVisible(false);
    }
}

void RaceHud::hideResult() {
    if (resultPanel) resultPanel->setVisible(false);
}

void RaceHud::showPaused(bool shown) {
    if (pausedLabel) pausedLabel->setVisible(shown);
}

// A null node is left as it is, which is how showResult hides the pictures alone. The panels
// pointer itself must have been set by load.
void RaceHud::showInstruments(bool visible, scene::ISceneNode* speedNode, scene::ISceneNode* axisNode) {
    if (speedNode) speedNode->setVisible(visible);
    if (axisNode) axisNode->setVisible(visible);
    for (gui::IGUIImage* image : {panels->speedPanel, panels->axisPanel, panels->speedGauge, panels->axisGauge,
                                  panels->speedFrontPanel, panels->axisFrontPanel, timeMeter}) {
        if (image) image->setVisible(visible);
    }
}

void RaceHud::flyByTick(int32_t courseIndex, int32_t startCounter) {
    if (courseIndex < 0 || courseIndex >= kCourseTitles || !courseTitles[courseIndex]) return;
    courseTitles[courseIndex]->setVisible(true);
    // The alpha rises from 15 at counter 40 to 249 at counter 1. There is no clamp, so a counter
    // above 42 would make it negative.
    setPictureAlpha(courseTitles[courseIndex], 255 - 6 * startCounter);
}

void RaceHud::beginCountdown() {
    bannerBackdrop->setVisible(true);
    countdownBanner->setVisible(true);
}

void RaceHud::countdownTick(int32_t courseIndex, int32_t startCounter) {
    // The instruments start at alpha 135 with counter 220 and are full from 160 on.
    const int32_t a = clampAlpha(575 - 2 * startCounter);
    for (gui::IGUIImage* image : {panels->speedPanel, panels->axisPanel, panels->speedGauge, panels->axisGauge, timeMeter, countdownBanner})
        setPictureAlpha(image, a);
    // The texts follow more slowly, from alpha 80 at counter 220 to full at 132.
    const int32_t t = clampAlpha(2 * (260 - startCounter));
    setTextAlpha(placeLabel, t);
    setTextAlpha(timesLabel, t);
    // The fly-by leaves its title element visible, so its alpha is what takes it off the screen.
    if (courseIndex >= 0 && courseIndex < kCourseTitles) setPictureAlpha(courseTitles[courseIndex], 0);
}

void RaceHud::startSignalTick(int32_t startCounter) {
    bannerBackdrop->setVisible(false);
    countdownBanner->setVisible(false);
    startBanner->setVisible(true);
    // The banner stays at full strength down to counter 64 and then loses 4 per tick.
    setPictureAlpha(startBanner, clampAlpha(4 * startCounter));
    // Without scaling the picture would keep its own size inside the growing rectangle.
    startBanner->setScaleImage(true);
    startBanner->setRelativePosition(startBannerRect(width, height, startCounter));
}

void RaceHud::endStartSignal() {
    if (startBanner) startBanner->setVisible(false);
}

void RaceHud::showRetire() {
    startBanner->setVisible(false);  // a retire during the start signal would leave it half faded
    setPictureAlpha(retireBanner, 0);  // the end ticks fade it in; shown at full strength it would flash
    retireBanner->setVisible(true);
    bannerBackdrop->setVisible(true);
}

void RaceHud::showFinish(int32_t place) {
    startBanner->setVisible(false);
    bannerBackdrop->setVisible(true);
    setPictureAlpha(finishBackdrop, 0);  // faded in by the end ticks
    finishBackdrop->setVisible(true);
    // A place outside 1 to 14 shows the backdrops alone, which also keeps the array index valid.
    if (place >= 1 && place <= kPlaces) {
        char path[64];
        std::snprintf(path, sizeof path, "data/gui/race_od_%d.png", place);
        setGuiPicture(placeImages[place], loadGuiTexture(driver, path), width / 2 - 120, height / 2 - 100);
        placeImages[place]->setVisible(true);
    }
}

// The two fades do not overlap: the result has reached full strength at counter 160, and the
// instruments start to fade only below 128. Elements that are not shown get their alpha too, which
// has no visible effect.
void RaceHud::endTick(int32_t endCounter) {
    const int32_t a = clampAlpha(2 * endCounter);
    for (gui::IGUIImage* image : {panels->speedPanel, panels->axisPanel, panels->speedGauge, panels->axisGauge, timeMeter,
                                  panels->speedFrontPanel, panels->axisFrontPanel})
        setPictureAlpha(image, a);
    // The cap of 200 holds the texts steady until counter 100, after which they fade with the
    // instruments.
    const int32_t t = clampAlpha(2 * endCounter, 200);
    setTextAlpha(placeLabel, t);
    setTextAlpha(timesLabel, t);
    // Either starting counter, 240 or 200, gives a negative value and so alpha 0. The result
    // begins to appear at 191 with alpha 7.
    const int32_t r = clampAlpha(1535 - 8 * endCounter);
    setPictureAlpha(retireBanner, r);
    setPictureAlpha(finishBackdrop, r);
    for (int n = 1; n <= kPlaces; ++n) setPictureAlpha(placeImages[n], r);
}

void RaceHud::setPlace(int32_t place) {
    if (placeLabel) placeLabel->setText(widen(placeText(place)).c_str());
}

void RaceHud::setTimes(int32_t lap1Split, int32_t lap2Split, int32_t finishTime) {
    if (timesLabel) timesLabel->setText(widen(timesText(lap1Split, lap2Split, finishTime)).c_str());
}

// The schedules run past both ends on purpose, which gives them their flat stretches; the limit
// keeps such values from wrapping in the colour's alpha byte.
int32_t RaceHud::clampAlpha(int32_t value, int32_t high) {
    if (value < 0) return 0;
    return value > high ? high : value;
}

core::recti RaceHud::startBannerRect(int32_t W, int32_t H, int32_t startCounter) {
    // The scale goes from 1 at counter 80 to 1.9875 at counter 1. At 80 the rectangle is 512 by
    // 192 with its corner where load put the banner; at 40 the scale is 1.5 and it measures 768 by
    // 288.
    const float s = 1.0f + static_cast<float>(80 - startCounter) / 80.0f;
    return core::recti(W / 2 - static_cast<int32_t>(200 * s), H / 2 - static_cast<int32_t>(80 * s),
                       W / 2 + static_cast<int32_t>(312 * s), H / 2 + static_cast<int32_t>(112 * s));
}

std::string RaceHud::placeText(int32_t place) {
    char text[32];
    // Single digits are padded with a space, so place 3 reads " 3/14" and the text keeps its
    // length.
    std::snprintf(text, sizeof text, "%2d/%2d", place, kPlaces);
    return text;
}

// Times are in milliseconds: 83456 gives 1 minute, 83 % 60 = 23 seconds and a rest of 456, printed
// as 01'23"456. A time of 0 prints as 00'00"000, and minutes are not wrapped into hours.
std::string RaceHud::timesText(int32_t lap1Split, int32_t lap2Split, int32_t finishTime) {
    char text[128];
    const int32_t t[3] = {lap1Split, lap2Split, finishTime};
    std::snprintf(text, sizeof text, "%.2d'%.2d\"%.3d\n%.2d'%.2d\"%.3d\n%.2d'%.2d\"%.3d\n", t[0] / 60000,
                  (t[0] / 1000) % 60, t[0] % 1000, t[1] / 60000, (t[1] / 1000) % 60, t[1] % 1000, t[2] / 60000,
                  (t[2] / 1000) % 60, t[2] % 1000);
    return text;
}

void RaceHud::setTextAlpha(gui::IGUIStaticText* text, int32_t alpha) {
    // The whole colour is replaced, so the alpha set in addTexts lasts only until the first fade
    // step.
    if (text) text->setOverrideColor(fadeColour(alpha, kRaceText));
}
