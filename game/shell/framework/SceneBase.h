// The engine context every screen receives from the scene driver. Screens borrow all of it.
#pragma once

#include <irrlicht.h>

struct SoundBank;
class EventRelay;
class FrameClock;

struct SceneContext {
    irr::IrrlichtDevice* device = nullptr;
    irr::video::IVideoDriver* videoDriver = nullptr;
    irr::scene::ISceneManager* sceneManager = nullptr;
    irr::gui::IGUIEnvironment* guiEnvironment = nullptr;
    irr::video::IGPUProgrammingServices* gpuServices = nullptr;
    SoundBank* soundBank = nullptr;
    EventRelay* eventRelay = nullptr;  // null: screens become the device's receiver directly
    FrameClock* clock = nullptr;       // null: the device's own timer

    // The device and the engine parts borrowed from it; the other fields stay as they are.
    void useDevice(irr::IrrlichtDevice* engine);
};

class SceneBase {
public:
    explicit SceneBase(const SceneContext& context);
    virtual ~SceneBase();

    irr::IrrlichtDevice* device;
    irr::video::IVideoDriver* videoDriver;
    irr::scene::ISceneManager* sceneManager;
    irr::gui::IGUIEnvironment* guiEnvironment;
    irr::video::IGPUProgrammingServices* gpuServices;
    SoundBank* soundBank;

    // Makes `screen` the receiver of the device's input events (through the relay when there is
    // one); null: no screen receives them. Keys and buttons down at this moment never act on it.
    void receiveEvents(irr::IEventReceiver* screen);

protected:
    EventRelay* eventRelay;
    FrameClock* clock;

private:
    FrameClock* ownClock;  // made when the context brings none
};
