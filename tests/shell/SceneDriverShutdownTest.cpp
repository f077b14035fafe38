// The scene driver's tear-down: once its screens are deleted, no event can reach one of them.
#include "shell/SceneDriver.h"
#include "shell/framework/EventRelay.h"
#include "shell/framework/SceneLoop.h"
#include "support/NullDevice.h"

#include <gtest/gtest.h>

using namespace irr;

namespace {

// Each screen becomes the relay's receiver, as a shown screen does, and names the quit id.
class ShownScreensDriver : public SceneDriver {
public:
    explicit ShownScreensDriver(EventRelay& relay) : relay(relay) {}
    IEventReceiver* lastShown = nullptr;

protected:
    bool runScreen(SceneLoop& screen, int32_t, int32_t* next) override {
        relay.setScreen(&screen);
        lastShown = relay.screen();
        *next = sceneid::kQuit;
        return true;
    }

private:
    EventRelay& relay;
};

TEST(SceneDriverShutdown, TheRelayLetsGoOfTheScreensBeforeTheyAreDeleted) {
    CapturedLog log;
    IrrlichtDevice* device = createNullDevice(&log);
    EventRelay relay;
    SceneContext context;
    context.device = device;
    context.videoDriver = device->getVideoDriver();
    context.sceneManager = device->getSceneManager();
    context.guiEnvironment = device->getGUIEnvironment();
    context.eventRelay = &relay;
    {
        ShownScreensDriver driver(relay);
        driver.runSceneLoop(context, sceneid::kTitle);
        ASSERT_NE(driver.lastShown, nullptr);
        ASSERT_EQ(relay.screen(), driver.lastShown);
    }
    // The engine still logs while it is torn down after the screens; such a line now finds no
    // screen to be handed to.
    ASSERT_EQ(relay.screen(), nullptr);
    SEvent line{};
    line.EventType = EET_LOG_TEXT_EVENT;
    line.LogEvent.Text = "closing down";
    line.LogEvent.Level = ELL_INFORMATION;
    EXPECT_FALSE(relay.OnEvent(line));
    device->drop();
}

}  // namespace
