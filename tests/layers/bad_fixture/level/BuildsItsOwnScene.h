#pragma once
// A game script building a scene: the layer check must refuse this file.
#include "scenes/DemoScene.h"
