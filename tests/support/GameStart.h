#pragma once

#include <iostream>
#include <memory>

#include "platform/backends/headless/Harness.h"
#include "progress/ProgressStore.h"
#include "scenes/Scenes.h"

namespace tq::testing {

// The game as it starts: saved progress in the run's data folder, every scene registered, and
// the start-up scene begun. A build without the gameplay scene gets a stand-in that marks its
// arrival.
inline ProgressStore& startGame(Harness& h) {
    Engine& e = h.engine();
    ProgressStore& store = e.provide(std::make_unique<ProgressStore>(h.dataDir() / ProgressStore::kFileName, e.log()));
    registerScenes(e, SceneOptions{}, std::cout);
    if (!e.hasScene("demo")) e.registerScene("demo", [](Engine& en) { en.createObject("GameplayStandIn"); });
    e.startScene(kStartupScene);
    return store;
}

}  // namespace tq::testing
