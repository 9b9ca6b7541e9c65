#pragma once

#include "platform/core/Engine.h"

namespace tq {

void buildStartupScene(Engine& engine);

}  // namespace tq
