#pragma once

#include "platform/core/Engine.h"

namespace tq {

void buildStartupScene(Engine& engine);

// The switch controller and the ad controllers (with the services' overlay), persistent for the
// whole run, unless they exist already. The start-up scene makes them; a run that starts in
// another scene gets them from that scene's builder, so no singleton its scripts use is missing.
void buildPersistentControllers(Engine& engine);

}  // namespace tq
