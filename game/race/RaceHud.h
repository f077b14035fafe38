// The race's 2D layer: instrument panels and gauges, place and lap times, drive mode sign, and the
// banners of the race phases, with the alpha schedule that the race's counters drive.
#pragma once

#include "race/InstrumentPanels.h"
#include "race/RaceResultText.h"

#include <irrlicht.h>

#include <cstdint>
#include <string>

class ScreenPanel;

class RaceHud {
public:
    static constexpr int32_t kCourseTitles = 13;
    static constexpr int32_t kPlaces = 14;
    static constexpr const char* kSkinFont = "data/font/fonthaettenschweiler.bmp";
    static constexpr const char* kPlaceFont = "data/font/font-arialblack-48.xml";
    static constexpr const char* kTimesFont = "data/font/font-arialblack-20.xml";
    static constexpr const char* kSmallFont = "data/font/font-arial-b-10.xml";
    static constexpr int32_t kResultWidth = 480;  // the result panel's least width

    // Fonts (the skin font becomes the GUI skin's default) and the static pictures, in drawing
    // order, the instrument panels among them. False as soon as a font is missing; then no
    // picture is created. Of the course titles only `courseIndex`'s gets its picture: no other is
    // ever shown in the race, and the twelve others would hold some 25 MB.
    bool load(irr::video::IVideoDriver* driver, irr::gui::IGUIEnvironment* gui, InstrumentPanels& panels,
              int32_t driveMode, int32_t courseIndex);
    // The place and times texts, empty, and the pause sign, hidden.
    void addTexts();
    // The pause sign over the course while the race stands still.
    void showPaused(bool shown);

    // Panels, gauges, front panels and the time meter (and the instrument nodes given).
    void showInstruments(bool visible, irr::scene::ISceneNode* speedNode, irr::scene::ISceneNode* axisNode);
    // Fly-by tick with startCounter 40..1: the course title fades in.
    void flyByTick(int32_t courseIndex, int32_t startCounter);
    // Countdown begins: banner backdrop and countdown banner.
    void beginCountdown();
    // Countdown tick, startCounter 220..81.
    void countdownTick(int32_t courseIndex, int32_t startCounter);
    // Start-signal tick, startCounter 80..1: the start banner grows while it fades.
    void startSignalTick(int32_t startCounter);
    // Racing after the start signal: the start banner, faded to alpha 4 by its last tick, is
    // hidden. Left shown, it would be blended over the middle of the screen at twice its size for
    // the whole race, nearly invisible yet a tenth of a software-drawn frame's pixels.
    void endStartSignal();
    void showRetire();
    void showFinish(int32_t place);
    // End tick, endCounter 240 (or 200)..1: the HUD fades out (the instruments' front panels
    // with it), the result fades in.
    void endTick(int32_t endCounter);
    // The result panel over the course, with the player's way on and when the panel moves on by
    // itself (`secondsLeft`); the race's HUD goes. Hidden again by hideResult.
    void showResult(const RaceResultText& text, int32_t secondsLeft);
    // One tick of the result panel, `shown` ticks after it appeared and `ticksLeft` before it
    // moves on: over its first kResultFadeTicks the finish or retire banner fades out and then
    // the panel fades in, the seconds left count down, and over its last ticks the panel fades out.
    void resultTick(int32_t shown, int32_t ticksLeft);
    void hideResult();
    static constexpr int32_t kResultFadeTicks = 20;
    void setPlace(int32_t place);
    void setTimes(int32_t lap1Split, int32_t lap2Split, int32_t finishTime);

    // The pure arithmetic of the schedule.
    static int32_t clampAlpha(int32_t value, int32_t high = 255);
    static irr::core::recti startBannerRect(int32_t width, int32_t height, int32_t startCounter);
    static std::string placeText(int32_t place);
    // Three lines "mm'ss\"mmm" of cumulative times.
    static std::string timesText(int32_t lap1Split, int32_t lap2Split, int32_t finishTime);

    InstrumentPanels* panels = nullptr;  // the race stage's
    irr::gui::IGUIImage* timeMeter = nullptr;
    irr::gui::IGUIImage* courseTitles[kCourseTitles] = {};
    irr::gui::IGUIImage* bannerBackdrop = nullptr;
    irr::gui::IGUIImage* finishBackdrop = nullptr;
    irr::gui::IGUIImage* placeImages[kPlaces + 1] = {};  // 1 to 14
    irr::gui::IGUIImage* countdownBanner = nullptr;
    irr::gui::IGUIImage* startBanner = nullptr;
    irr::gui::IGUIImage* retireBanner = nullptr;
    irr::gui::IGUIStaticText* placeLabel = nullptr;
    irr::gui::IGUIStaticText* timesLabel = nullptr;
    irr::gui::IGUIStaticText* pausedLabel = nullptr;
    ScreenPanel* resultPanel = nullptr;

    irr::gui::IGUIFont* skinFont = nullptr;
    irr::gui::IGUIFont* placeFont = nullptr;
    irr::gui::IGUIFont* timesFont = nullptr;
    irr::gui::IGUIFont* smallFont = nullptr;  // the skin font when missing

    int32_t width = 1024, height = 768;

private:
    irr::gui::IGUIImage* picture(const char* path, int x, int y, bool visible);
    // The panel's lines with `secondsLeft`, placed in the middle of the screen.
    void fillResultPanel(int32_t secondsLeft);
    // The end phase's banners (retire, or the finish backdrop and place) at `alpha`, hidden at 0.
    void fadeEndBanners(int32_t alpha);
    static void setTextAlpha(irr::gui::IGUIStaticText* text, int32_t alpha);

    irr::video::IVideoDriver* driver = nullptr;
    irr::gui::IGUIEnvironment* gui = nullptr;
    RaceResultText resultWords;   // what the result panel shows
    int32_t resultSeconds = -1;   // the seconds left it shows
    int32_t endBannerAlpha = 0;   // the end banners' alpha when the result panel appeared
};
