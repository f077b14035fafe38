// Vantrel: a space racing game. Everything starts in the scene driver.
#include "shell/SceneDriver.h"

int main() {
    SceneDriver driver;
    return driver.run();
}
