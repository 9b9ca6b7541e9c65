#pragma once

#include "game/Options.h"
#include "platform/core/Engine.h"

namespace tq {

void buildStartupScene(Engine& engine, const Options& options);
// The switch controller, the ad controllers and the services' overlay, which live for the whole
// run; a second call adds no copies.
void buildPersistentControllers(Engine& engine);

}  // namespace tq
