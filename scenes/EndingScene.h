#pragma once

#include "progress/GameConstants.h"  // kEndingScene

namespace tq {

class Engine;

// The result scene: the win and the fail panels with their buttons back to the main menu, the
// loading overlay, the quit confirmation (Escape) and the music.
void buildEndingScene(Engine& engine);

}  // namespace tq
