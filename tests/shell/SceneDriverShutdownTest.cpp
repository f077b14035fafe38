// The scene driver's seams: once a screen's visit is over, and once the screens are deleted, no
// event can reach one of them.
#include "shell/SceneDriver.h"
#include "shell/framework/EventRelay.h"
#include "shell/framework/SceneLoop.h"
#include "support/NullDevice.h"

#include <gtest/gtest.h>

using namespace irr;

namespace {

// Each screen becomes the relay's receiver, as a shown screen does: the title goes on to the mode
// select, which logs a line while it loads (as every screen does with its pictures) and names the
// quit id.
class ShownScreensDriver : public SceneDriver {
public:
    explicit ShownScreensDriver(EventRelay& relay) : relay(relay) {}
    IEventReceiver* lastShown = nullptr;
    IEventReceiver* receiverWhileLoading = nullptr;

protected:
    bool runScreen(SceneLoop& screen, int32_t id, int32_t* next) override {
        if (id == sceneid::kTitle) {
            relay.setScreen(&screen);
            *next = sceneid::kGameSelect;
            return true;
        }
        receiverWhileLoading = relay.screen();
        relay.setScreen(&screen);
        lastShown = relay.screen();
        *next = sceneid::kQuit;
        return true;
    }

private:
    EventRelay& relay;
};

TEST(SceneDriverShutdown, TheRelayLetsGoOfEachScreenWhenItsVisitEndsAndBeforeItIsDeleted) {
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
        // While the next screen loads, the title's run is over: an engine log line then must not
        // reach the title, whose GUI the driver has just cleared.
        EXPECT_EQ(driver.receiverWhileLoading, nullptr);
        EXPECT_EQ(relay.screen(), nullptr) << "the last screen's visit is over too";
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
