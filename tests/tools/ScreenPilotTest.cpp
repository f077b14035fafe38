// The screen pilot's readers on pictures the game's own code draws in a real window (the speed
// instrument, the lap times text, the next-gate marker, the flight guide's marks and warnings),
// and its reaction delay and rules.
#include "craft/CraftBody.h"
#include "craft/CraftTrack.h"
#include "race/FlightGuide.h"
#include "race/RaceSpeedIndicator.h"
#include "race/course/NextGateMarker.h"
#include "screen_pilot/GaugeReader.h"
#include "screen_pilot/ImageFiles.h"
#include "screen_pilot/MarkerFinder.h"
#include "screen_pilot/PilotPolicy.h"
#include "screen_pilot/SignMatcher.h"
#include "screen_pilot/TimesReader.h"
#include "screen_pilot/TutorialLessons.h"
#include "support/GameWindowTest.h"

#include <cmath>
#include <cstdlib>
#include <string>

using namespace irr;

namespace {

const char kTimesFontXml[] = VANTREL_BUILD_DIR "/assets/pictures/data/font/font-arialblack-20.xml";

// The back buffer as the pilot would grab it from the window.
bool capture(video::IVideoDriver* driver, const std::string& name, ScreenFrame& frame) {
    if (!saveBackBuffer(driver, name)) return false;
    if (!ImageFiles::load(std::string(VANTREL_SCREENSHOT_DIR) + "/" + name, frame)) return false;
    frame.alpha.clear();
    return true;
}

class ScreenPilotReaders : public GameWindowTest {};

}  // namespace

TEST_F(ScreenPilotReaders, ReadTheSpeedArcAndTheLapTimesAsTheRaceDrawsThem) {
    if (!ready()) return;
    TimesReader times;
    ASSERT_TRUE(times.loadFont(kTimesFontXml));
    video::IVideoDriver* driver = device->getVideoDriver();
    scene::ISceneManager* manager = device->getSceneManager();
    gui::IGUIEnvironment* gui = device->getGUIEnvironment();
    const int W = static_cast<int>(driver->getScreenSize().Width), H = static_cast<int>(driver->getScreenSize().Height);

    RaceSpeedIndicator* speed = new RaceSpeedIndicator(manager);
    speed->setUp(manager);
    ASSERT_NE(speed->outputTexture, nullptr);
    // The times text as the race places it: its font, colour and rectangle.
    gui::IGUIStaticText* text = gui->addStaticText(L"", core::recti(W - 240, 175, W - 20, 560), false, true, nullptr, -1, false);
    text->setOverrideFont(gui->getFont("data/font/font-arialblack-20.xml"));
    text->setOverrideColor(video::SColor(0xC8E6E6E6));

    struct Case {
        int speed;
        const wchar_t* times;
        int line[3];
    };
    const Case cases[] = {
        {0, L"00'00\"000\n00'00\"000\n00'00\"000\n", {0, 0, 0}},
        {100, L"00'10\"269\n00'00\"000\n00'00\"000\n", {10269, 0, 0}},
        {433, L"01'23\"456\n02'47\"118\n00'00\"007\n", {83456, 167118, 7}},
        {800, L"59'59\"999\n11'11\"111\n38'50\"962\n", {3599999, 671111, 2330962}},
    };
    for (const Case& c : cases) {
        text->setText(c.times);
        speed->setGaugeValue(c.speed, 800);
        driver->beginScene(true, true, video::SColor(255, 12, 14, 30));
        speed->render();
        driver->setRenderTarget(nullptr, false, false);
        driver->draw2DImage(speed->outputTexture, core::position2di(W - 352, H - 352), core::recti(0, 0, 512, 512), nullptr,
                            video::SColor(255, 255, 255, 255), true);
        gui->drawAll();
        ScreenFrame frame;
        ASSERT_TRUE(capture(driver, "screen_pilot_gauges_" + std::to_string(c.speed) + ".png", frame));
        driver->endScene();
        // The arc shows whole strokes of 800 / 120: the reading is the speed of the strokes lit.
        EXPECT_EQ(GaugeReader::speed(frame), c.speed * 120 / 800 * 800 / 120) << c.speed;
        for (int line = 0; line < TimesReader::kLines; ++line)
            EXPECT_EQ(times.readLine(frame, line), c.line[line]) << c.speed << " line " << line;
    }
    // Without the instrument and the text nothing is read.
    driver->beginScene(true, true, video::SColor(255, 12, 14, 30));
    ScreenFrame empty;
    ASSERT_TRUE(capture(driver, "screen_pilot_gauges_none.png", empty));
    driver->endScene();
    EXPECT_EQ(GaugeReader::speed(empty), -1);
    EXPECT_EQ(times.readLine(empty, 0), -1);
    text->remove();
    speed->drop();
}

TEST_F(ScreenPilotReaders, FindTheNextGateMarkerWhereTheRaceDrawsItAndNotTheLampsAlone) {
    if (!ready()) return;
    video::IVideoDriver* driver = device->getVideoDriver();
    scene::ISceneManager* manager = device->getSceneManager();
    scene::ICameraSceneNode* camera = manager->addCameraSceneNode(nullptr, core::vector3df(0, 0, 0), core::vector3df(0, 0, 1));
    camera->setFarValue(150000.0f);
    NextGateMarker* marker = new NextGateMarker(manager);

    // Mint lamps of the gates' colour, small and apart, round the picture.
    auto drawLamps = [&]() {
        for (int k = 0; k < 12; ++k) {
            const int x = 60 + 70 * k, y = k % 2 ? 110 : 300;
            driver->draw2DRectangle(video::SColor(255, 163, 221, 183), core::recti(x, y, x + 3, y + 3));
        }
    };
    struct Case {
        core::vector3df at;  // where the marked gate stands; behind the camera for none
        bool seen;
    };
    const Case cases[] = {
        {core::vector3df(0, 0, 30000), true},
        {core::vector3df(9000, 5000, 40000), true},
        {core::vector3df(-14000, -3000, 30000), true},
        {core::vector3df(0, 0, -30000), false},
    };
    for (const Case& c : cases) {
        marker->markGate(c.at, core::vector3df(0, 0, 0));
        driver->beginScene(true, true, video::SColor(255, 8, 10, 24));
        manager->drawAll();
        drawLamps();
        ScreenFrame frame;
        ASSERT_TRUE(capture(driver, "screen_pilot_marker.png", frame));
        driver->endScene();
        const MarkerSighting sighting = MarkerFinder().find(frame);
        // Where the game draws its way-ahead sign in the guidance's magenta, the mint finder is
        // left with the lamps, which it must not take for a marker.
        int magenta = 0;
        for (int y = 0; y < frame.height; ++y)
            for (int x = 0; x < frame.width; ++x) {
                const Rgb p = frame.at(x, y);
                magenta += p.r >= 150 && p.b >= 150 && p.g <= 120;
            }
        if (magenta > 200) {
            EXPECT_FALSE(sighting.seen) << c.at.X << " " << c.at.Y;
            continue;
        }
        EXPECT_EQ(sighting.seen, c.seen) << c.at.X << " " << c.at.Y;
        if (!c.seen || !sighting.seen) continue;
        const core::position2di expected =
            manager->getSceneCollisionManager()->getScreenCoordinatesFrom3DPosition(c.at, camera);
        // Within the ring's band: the centre comes from the arcs left where the craft's ring and
        // the instruments hide the rest.
        EXPECT_LE(std::abs(sighting.x - expected.X), 30) << c.at.X << " " << c.at.Y;
        EXPECT_LE(std::abs(sighting.y - expected.Y), 30) << c.at.X << " " << c.at.Y;
    }
    marker->remove();
    marker->drop();
    camera->remove();
}

TEST_F(ScreenPilotReaders, FindTheGuidesGateDiamondReadItsEdgeArrowNoseCrossAndWarningAsTheGuideDrawsThem) {
    if (!ready()) return;
    video::IVideoDriver* driver = device->getVideoDriver();
    scene::ISceneManager* manager = device->getSceneManager();
    scene::ICameraSceneNode* camera = manager->addCameraSceneNode(nullptr, core::vector3df(0, 0, 0), core::vector3df(0, 0, -1));
    camera->setFarValue(150000.0f);
    FlightGuide guide;
    guide.setUp(device->getGUIEnvironment());

    // The craft at the camera, nose along -z unless turned, flying toward the gate after the one
    // behind it; the gate after next turns `bend` degrees off the line.
    struct Case {
        core::vector3df gate;
        float noseYaw, speed, bend;
    };
    const Case cases[] = {
        {core::vector3df(0, 0, -30000), 0.0f, 3000.0f, 0.0f},        // ahead: the diamond, the nose on it
        {core::vector3df(9000, -4000, -40000), 6.0f, 3000.0f, 0.0f},  // ahead, off the middle
        {core::vector3df(-60000, 0, -8000), -4.0f, 3000.0f, 0.0f},    // far left: an arrow on the left
        {core::vector3df(40000, 35000, -6000), 0.0f, 3000.0f, 0.0f},  // up and right
        {core::vector3df(0, 0, 30000), 0.0f, 6000.0f, 0.0f},          // behind: the arrow at the bottom, the wrong way
        {core::vector3df(0, 0, -20000), 0.0f, 40000.0f, 120.0f},      // at a sharp bend far too fast
        {core::vector3df(0, 0, -30000), 70.0f, 3000.0f, 0.0f},        // the nose far off: its own arrow
    };
    int arrows = 0, diamonds = 0, noses = 0, noseArrows = 0, shot = 0;
    int warnings[3] = {0, 0, 0};
    for (const Case& c : cases) {
        CraftTrack track;
        track.ringCount = 4;
        const core::vector3df way = core::vector3df(c.gate).normalize();
        const float turn = c.bend * core::DEGTORAD;
        const core::vector3df across = core::vector3df(0, 1, 0).crossProduct(way).normalize();
        track.positions[0] = way * -20000.0f;
        track.positions[1] = c.gate;
        track.positions[2] = c.gate + (way * std::cos(turn) + across * std::sin(turn)) * 30000.0f;
        track.positions[3] = track.positions[2] + way * 60000.0f;
        for (int k = 0; k < 4; ++k) track.sizes[k] = 100.0f;
        track.computeHeadings();
        CraftBody craft;
        craft.ringsPassed = 0;
        craft.rotation = core::vector3df(0, c.noseYaw, 0);
        craft.velocity = core::vector3df(0, 0, -c.speed);
        craft.pitchRate = craft.yawRate = 0.5f;
        craft.engineAccel = craft.brakeAccel = 2000.0f;
        craft.mass = 1.0f;

        driver->beginScene(true, true, video::SColor(255, 8, 10, 24));
        manager->drawAll();
        guide.update(craft, track, *camera, driver->getScreenSize());
        guide.draw(driver);
        ScreenFrame frame;
        ASSERT_TRUE(capture(driver, "screen_pilot_guide_" + std::to_string(++shot) + ".png", frame));
        driver->endScene();

        const std::string what = std::to_string(int(c.gate.X)) + "," + std::to_string(int(c.gate.Y)) + "," + std::to_string(int(c.gate.Z));
        const GuideSighting seen = MarkerFinder().findGuide(frame);
        const ScreenPointer& gate = guide.gatePointer();
        if (gate.onScreen) {
            ++diamonds;
            EXPECT_TRUE(seen.diamond && !seen.arrow) << what;
            EXPECT_LE(std::abs(seen.x - gate.position.X), 8) << what;
            EXPECT_LE(std::abs(seen.y - gate.position.Y), 8) << what;
        } else {
            ++arrows;
            EXPECT_TRUE(seen.arrow && !seen.diamond) << what;
            EXPECT_LE(std::abs(seen.x - gate.position.X), 6) << what;
            EXPECT_LE(std::abs(seen.y - gate.position.Y), 6) << what;
            // The way it points, to some degrees (its pixels are whole).
            EXPECT_GT(std::cos(seen.angle - gate.angle), std::cos(8.0 * M_PI / 180)) << what << " read " << seen.angle
                                                                                      << " drawn " << gate.angle;
        }
        int noseX = 0, noseY = 0;
        const bool nose = GaugeReader::noseCross(frame, noseX, noseY);
        if (guide.nosePointer().onScreen) {
            ++noses;
            EXPECT_TRUE(nose) << what;
            EXPECT_LE(std::abs(noseX - guide.nosePointer().position.X), 3) << what;
            EXPECT_LE(std::abs(noseY - guide.nosePointer().position.Y), 3) << what;
        } else {
            ++noseArrows;
            int tipX = 0, tipY = 0;
            double angle = 0;
            EXPECT_FALSE(nose) << what;
            ASSERT_TRUE(GaugeReader::noseArrow(frame, tipX, tipY, angle)) << what;
            EXPECT_LE(std::abs(tipX - guide.nosePointer().position.X), 4) << what;
            EXPECT_LE(std::abs(tipY - guide.nosePointer().position.Y), 4) << what;
            EXPECT_GT(std::cos(angle - guide.nosePointer().angle), std::cos(15.0 * M_PI / 180)) << what;
        }
        const FlightAdvice::Warning drawn = guide.advice().warning;
        const GaugeReader::Warning expected = drawn == FlightAdvice::None      ? GaugeReader::Warning::None
                                              : drawn == FlightAdvice::TooFast ? GaugeReader::Warning::TooFast
                                                                                : GaugeReader::Warning::WayLost;
        EXPECT_EQ(GaugeReader::warning(frame), expected) << what << " warning " << static_cast<int>(drawn);
        ++warnings[static_cast<int>(expected)];
    }
    // Every kind was drawn at least once, or the cases above no longer test what they say.
    EXPECT_GE(diamonds, 2);
    EXPECT_GE(arrows, 3);
    EXPECT_GE(noses, 2);
    EXPECT_GE(noseArrows, 1);
    EXPECT_GT(warnings[0], 0);
    EXPECT_GT(warnings[1], 0);
    EXPECT_GT(warnings[2], 0);

    // Without the guide, nothing of it is read: the mint marker's world has no magenta.
    guide.shown = false;
    driver->beginScene(true, true, video::SColor(255, 8, 10, 24));
    manager->drawAll();
    guide.draw(driver);
    ScreenFrame bare;
    ASSERT_TRUE(capture(driver, "screen_pilot_guide_none.png", bare));
    driver->endScene();
    int x = 0, y = 0;
    EXPECT_FALSE(MarkerFinder().findGuide(bare).seen());
    EXPECT_FALSE(GaugeReader::noseCross(bare, x, y));
    EXPECT_EQ(GaugeReader::warning(bare), GaugeReader::Warning::None);
    camera->remove();
}

TEST(ScreenPilotReaction, EachDecisionIsCarriedOutWithinTheHumanDelayInItsOrder) {
    ReactionDelay delay(7);
    KeyState keys;
    for (int i = 0; i < 200; ++i) {
        KeyState decided;
        decided.left = i % 2 == 0;
        decided.thrust = i % 3 == 0;
        const double at = i * 1000.0;
        delay.decided(at, decided);
        EXPECT_FALSE(delay.due(at + 159, keys)) << i;
        ASSERT_TRUE(delay.due(at + 240, keys)) << i;
        EXPECT_TRUE(keys == decided) << i;
    }
    // Decisions close together: the later one wins once both are due, never the earlier after it.
    KeyState first, second;
    first.right = true;
    second.brake = true;
    delay.decided(500000, first);
    delay.decided(500010, second);
    ASSERT_TRUE(delay.due(500300, keys));
    EXPECT_TRUE(keys == second);
    EXPECT_FALSE(delay.due(500400, keys));
    // The same seed gives the same delays.
    ReactionDelay a(11), b(11);
    for (int i = 0; i < 50; ++i) {
        a.decided(i * 1000.0, first);
        b.decided(i * 1000.0, first);
        for (int t = 160; t <= 240; t += 10) EXPECT_EQ(a.due(i * 1000.0 + t, keys), b.due(i * 1000.0 + t, keys));
    }
}

TEST(ScreenPilotPolicy, SteersAtTheMarkerSearchesWhereItWentAndHoldsTheSpeedBand) {
    struct Case {
        bool seen;
        int x, y, speed;
        KeyState want;
    };
    auto keys = [](bool up, bool down, bool left, bool right, bool thrust, bool brake) {
        KeyState k;
        k.up = up, k.down = down, k.left = left, k.right = right, k.thrust = thrust, k.brake = brake;
        return k;
    };
    // Aim at (512, 344); band 120 to 220. Errors beyond the full turn hold the key every time.
    const Case cases[] = {
        {true, 512, 344, 150, keys(false, false, false, false, false, false)},
        {true, 900, 344, 100, keys(false, false, false, true, true, false)},
        {true, 100, 344, 250, keys(false, false, true, false, false, true)},
        {true, 512, 20, 150, keys(true, false, false, false, false, false)},
        {true, 512, 700, 150, keys(false, true, false, false, false, false)},
        {false, 0, 0, 200, keys(false, false, true, false, false, true)},  // last seen on the left; slower
        {true, 530, 330, -1, keys(false, false, false, false, false, false)},  // no speed read: engines left alone
    };
    PilotPolicy policy(512, 344, 120, 220);
    for (const Case& c : cases) {
        Perception seen;
        seen.marker.seen = c.seen;
        seen.marker.x = c.x;
        seen.marker.y = c.y;
        seen.speed = c.speed;
        const KeyState got = policy.decide(seen);
        EXPECT_TRUE(got == c.want) << c.seen << " " << c.x << "," << c.y << " speed " << c.speed;
    }
}

TEST(ScreenPilotPolicy, WithGuidancePutsTheNoseOnTheGateFollowsTheArrowAndHeedsTheWarnings) {
    using W = GaugeReader::Warning;
    struct Case {
        const char* what;
        bool diamond, arrow;
        int x, y;
        double angle;
        bool nose;
        int noseX, noseY, speed;
        W warning;
        KeyState want;
    };
    auto keys = [](bool up, bool down, bool left, bool right, bool thrust, bool brake) {
        KeyState k;
        k.up = up, k.down = down, k.left = left, k.right = right, k.thrust = thrust, k.brake = brake;
        return k;
    };
    // Aim point (512, 344), band 120 to 220; errors past the full turn hold the key every time.
    const Case cases[] = {
        {"nose on the gate", true, false, 512, 344, 0, true, 512, 344, 150, W::None, keys(false, false, false, false, false, false)},
        // The flight is on the gate but the nose is far left of it: steer the nose right, not the flight.
        {"nose left of the gate", true, false, 512, 344, 0, true, 200, 344, 150, W::None, keys(false, false, false, true, false, false)},
        // The gate right of the flight: the nose goes past it by the lead, so the nose on the gate still turns right.
        {"lead past the gate", true, false, 912, 344, 0, true, 700, 344, 150, W::None, keys(false, false, false, true, false, false)},
        // Slow, but the nose far off the gate: it turns first and thrusts once the nose is on.
        {"turn before thrust", true, false, 512, 344, 0, true, 200, 344, 60, W::None, keys(false, false, false, true, false, false)},
        {"thrust once turned", true, false, 512, 344, 0, true, 560, 344, 60, W::None, keys(false, false, false, false, true, false)},
        {"no cross: from the aim", true, false, 100, 344, 0, false, 0, 0, 100, W::None, keys(false, false, true, false, true, false)},
        {"arrow up", false, true, 512, 40, -M_PI / 2, true, 512, 344, 40, W::None, keys(true, false, false, false, true, false)},
        {"arrow left, slower", false, true, 40, 344, M_PI, true, 512, 344, 190, W::None, keys(false, false, true, false, false, true)},
        {"too fast: brake", true, false, 512, 344, 0, true, 512, 344, 100, W::TooFast, keys(false, false, false, false, false, true)},
        {"way lost: slow", true, false, 512, 344, 0, true, 512, 344, 180, W::WayLost, keys(false, false, false, false, false, true)},
        {"way lost: not too slow", true, false, 512, 344, 0, true, 512, 344, 40, W::WayLost, keys(false, false, false, false, true, false)},
    };
    for (const Case& c : cases) {
        PilotPolicy policy(512, 344, 120, 220);  // each case from a still nose
        Perception seen;
        seen.guided = true;
        seen.guide.diamond = c.diamond;
        seen.guide.arrow = c.arrow;
        seen.guide.x = c.x;
        seen.guide.y = c.y;
        seen.guide.angle = c.angle;
        seen.nose = c.nose;
        seen.noseX = c.noseX;
        seen.noseY = c.noseY;
        seen.speed = c.speed;
        seen.warning = c.warning;
        EXPECT_TRUE(policy.decide(seen) == c.want) << c.what;
    }
    // The nose swinging right onto the gate: once it moves fast enough to be past it by the time
    // the hands act, the right key is let go.
    PilotPolicy policy(512, 344, 120, 220);
    Perception seen;
    seen.guided = true;
    seen.guide.diamond = true;
    seen.guide.x = 512;
    seen.guide.y = 344;
    seen.nose = true;
    seen.noseY = 344;
    seen.speed = 150;
    seen.noseX = 250;
    EXPECT_TRUE(policy.decide(seen).right);
    seen.noseX = 330;
    const KeyState swinging = policy.decide(seen);
    EXPECT_FALSE(swinging.right);
    EXPECT_FALSE(swinging.left);
}

namespace {

// A dark scene with a HUD picture laid over it by its alpha, as the GUI draws it.
ScreenFrame sceneWith(const std::string& pictureName, int left, int top) {
    ScreenFrame scene;
    scene.resize(1024, 768);
    for (int y = 0; y < 768; ++y)
        for (int x = 0; x < 1024; ++x) scene.set(x, y, Rgb{20, 24, 50});
    ScreenFrame picture;
    if (!ImageFiles::load(std::string(VANTREL_BUILD_DIR "/assets/pictures/data/gui/") + pictureName, picture)) return scene;
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            const int a = picture.alphaAt(x, y);
            const Rgb p = picture.at(x, y), s = scene.at(left + x, top + y);
            scene.set(left + x, top + y,
                      Rgb{(p.r * a + s.r * (255 - a)) / 255, (p.g * a + s.g * (255 - a)) / 255, (p.b * a + s.b * (255 - a)) / 255});
        }
    }
    return scene;
}

}  // namespace

TEST(ScreenPilotSigns, APictureCountsAsShownOnlyWhereItStandsOut) {
    // The retire banner's light letters: a bright scene of their colour is no banner.
    SignMatcher banner;
    ASSERT_TRUE(banner.load(VANTREL_BUILD_DIR "/assets/pictures/data/gui/race_rd_3.png", 312, 304));
    ScreenFrame bright;
    bright.resize(1024, 768);
    for (int y = 0; y < 768; ++y)
        for (int x = 0; x < 1024; ++x) bright.set(x, y, Rgb{225, 200, 205});
    EXPECT_FALSE(banner.shows(bright));
    EXPECT_TRUE(banner.shows(sceneWith("race_rd_3.png", 312, 304)));

    // The tutorial's message frame is opaque only along thin lines: shown, and not over the bare scene.
    SignMatcher frame;
    ASSERT_TRUE(frame.load(VANTREL_BUILD_DIR "/assets/pictures/data/gui/tutorial_msg.png", 0, 768 - 180));
    EXPECT_TRUE(frame.shows(sceneWith("tutorial_msg.png", 0, 768 - 180)));
    EXPECT_FALSE(frame.shows(sceneWith("race_rd_3.png", 312, 304)));

    // Which of two pages shows: the free lap's two endings.
    SignMatcher failed, done;
    ASSERT_TRUE(failed.load(VANTREL_BUILD_DIR "/assets/pictures/data/gui/tutorial_msg_17.png", 0, 768 - 180));
    ASSERT_TRUE(done.load(VANTREL_BUILD_DIR "/assets/pictures/data/gui/tutorial_msg_18.png", 0, 768 - 180));
    EXPECT_EQ(SignMatcher::closer(sceneWith("tutorial_msg_17.png", 0, 768 - 180), failed, done), 0);
    EXPECT_EQ(SignMatcher::closer(sceneWith("tutorial_msg_18.png", 0, 768 - 180), failed, done), 1);
    EXPECT_EQ(SignMatcher::closer(sceneWith("race_rd_3.png", 312, 304), failed, done), -1);
}

TEST(ScreenPilotTutorial, RoundsOfTheLessonsKeysUntilTheMessageFrameGoesAfterTheOpening) {
    TutorialLessons lessons;
    // The opening fades the frame in: not seen yet, so its absence is not the free lap.
    for (double t = 0; t < 3000; t += 50) lessons.step(t, false);
    EXPECT_EQ(lessons.phase(), TutorialLessons::Phase::Lessons);
    // A round: Enter first, then the engine and the brake in turn, steering tapped only with one.
    int enters = 0, thrusts = 0, brakes = 0, steerPresses = 0;
    bool lastRight = false;
    for (double t = 6000; t < 6000 + TutorialLessons::kRoundMs; t += 10) {
        const KeyState k = lessons.step(t, true);
        EXPECT_FALSE(k.thrust && k.brake) << t;
        EXPECT_FALSE(k.enter && (k.thrust || k.brake)) << t;
        EXPECT_TRUE(!k.right || k.thrust || k.brake) << t;
        enters += k.enter;
        thrusts += k.thrust;
        brakes += k.brake;
        if (k.right && !lastRight) ++steerPresses;
        lastRight = k.right;
    }
    EXPECT_GT(enters, 0);
    EXPECT_GT(thrusts, 100);
    EXPECT_GT(brakes, 100);
    EXPECT_GE(steerPresses, 8);  // the bend lesson counts more than 15 steering events over its rounds
    // The frame gone for a moment (a flicker) is not yet the free lap; gone for over a second it is.
    lessons.step(10000, false);
    lessons.step(10500, true);
    EXPECT_EQ(lessons.phase(), TutorialLessons::Phase::Lessons);
    lessons.step(11000, false);
    lessons.step(11900, false);
    EXPECT_EQ(lessons.phase(), TutorialLessons::Phase::Lessons);
    const KeyState atLap = lessons.step(12100, false);
    EXPECT_EQ(lessons.phase(), TutorialLessons::Phase::FreeLap);
    EXPECT_TRUE(atLap == KeyState{});  // from now on the race pilot holds the keys
}
