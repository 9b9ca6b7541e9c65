/*
 * Builds a bare menu of a backdrop, a title and one button that loads the demo scene.
 */
#include "scenes/MainMenuPlaceholder.h"

#include <string>

#include "platform/core/Engine.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "progress/ProgressKeys.h"
#include "progress/ProgressStore.h"
#include "scenes/DemoScene.h"
#include "scenes/UiBuilders.h"

namespace tq {

void buildMainMenuPlaceholder(Engine& engine) {
    auto batch = engine.batch();
    EventSystem::ensure(engine);
    SceneObject& screen = engine.createObject("MainMenuCanvas");
    screen.addComponent<Canvas>();
    UiBuilders::panel(engine, screen, "Backdrop", {0.5f, 0.5f}, {0.0f, 0.0f}, {0.0f, 0.0f},
                      {0.12f, 0.14f, 0.1f, 1.0f})
        .stretch();
    UiBuilders::text(engine, screen, "Title", "Trail Quads", {0.5f, 0.5f}, {0.0f, 120.0f}, {900.0f, 90.0f}, 64.0f);
    // Read once, while the menu is built: 0 gives the open world label and 7 gives "PLAY LEVEL 7".
    // The number serves the label only; the press loads the scene without passing a level on.
    const int level = engine.require<ProgressStore>().getInt(ProgressKeys::LevelNumber);
    const std::string label = level == 0 ? "PLAY OPEN WORLD" : "PLAY LEVEL " + std::to_string(level);
    UiBuilders::button(engine, screen, "PlayButton", label, {0.5f, 0.5f}, {0.0f, -40.0f}, {420.0f, 90.0f},
                       [&engine] { engine.loadScene(kDemoScene); });
}

}  // namespace tq
