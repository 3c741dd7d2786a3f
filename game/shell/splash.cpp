/*
 * Turns on keep-awake and schedules the operation registered as "wait", which loads the main menu
 * scene when the delay ends.
 */
#include "game/shell/splash.h"

#include "engine/core/Engine.h"
#include "engine/platform/Device.h"
#include "game/core/SceneNames.h"

void splash::onStarted() {
    eng::Device::current().setKeepAwake(true);
    invoke("wait", secondsOnScreen);
}

void splash::wait() { engine().loadScene(std::string(SceneNames::MainMenu)); }

void splash::describe(eng::ClassInfo& c) {
    c.name = "splash";
    c.operations.add("wait", &splash::wait);
}
