#pragma once

#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"

namespace tq {

class endScreen;

// The result screen's rewards. On the fail panel: the skip of the level paid by an ad beside
// its decline; declining (or a free mode) shows the retry and home buttons instead. On the win
// panel: more coins for an ad, and the lucky meter. The panels' buttons are found by name.
void buildResultRewards(Engine& e, SceneObject& canvas, endScreen& screen, SceneObject& winPanel, SceneObject& losePanel);

}  // namespace tq
