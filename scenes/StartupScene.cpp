#include "scenes/StartupScene.h"

namespace tq {

void buildStartupScene(Engine& engine, const Options& /*options*/) {
    // The loading screen and the persistent controllers join this scene as they are built.
    engine.createObject("Startup");
}

}  // namespace tq
