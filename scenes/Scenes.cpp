#include "scenes/Scenes.h"

#include "scenes/StartupScene.h"

namespace tq {

void registerScenes(Engine& engine, const Options& options) {
    engine.registerScene(kStartupScene, [options](Engine& e) { buildStartupScene(e, options); });
}

}  // namespace tq
