// Copies the shared context into the screen; the screen owns nothing of it but its own clock.
#include "shell/framework/SceneBase.h"

#include "shell/framework/EventPump.h"
#include "shell/framework/EventRelay.h"
#include "shell/framework/FrameClock.h"

SceneBase::SceneBase(const SceneContext& context)
    : device(context.device),
      videoDriver(context.videoDriver),
      sceneManager(context.sceneManager),
      guiEnvironment(context.guiEnvironment),
      gpuServices(context.gpuServices),
      soundBank(context.soundBank),
      eventRelay(context.eventRelay),
      clock(context.clock),
      ownClock(nullptr) {
    if (!clock && device) clock = ownClock = new DeviceClock(device);
}

SceneBase::~SceneBase() { delete ownClock; }

void SceneBase::receiveEvents(irr::IEventReceiver* screen) {
    eventpump::holdPressedButtons();  // a pad button still down was pressed for the screen before
    if (eventRelay) {
        eventRelay->setScreen(screen);
    } else {
        device->setEventReceiver(screen);
    }
}

void SceneContext::useDevice(irr::IrrlichtDevice* engine) {
    device = engine;
    videoDriver = engine->getVideoDriver();
    sceneManager = engine->getSceneManager();
    guiEnvironment = engine->getGUIEnvironment();
    gpuServices = videoDriver->getGPUProgrammingServices();
}
