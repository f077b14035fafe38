// Windowless device for logic tests.
#include "support/NullDevice.h"

irr::IrrlichtDevice* createNullDevice(CapturedLog* log) {
    irr::SIrrlichtCreationParameters params;
    params.DriverType = irr::video::EDT_NULL;
    params.EventReceiver = log;
    // The receiver is set before creation so that `log` also gets the lines logged during
    // start-up.
    params.LoggingLevel = irr::ELL_INFORMATION;
    return irr::createDeviceEx(params);
}
