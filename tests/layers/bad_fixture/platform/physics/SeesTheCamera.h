#pragma once
// The physics part reaching into rendering: the layer check must refuse this file.
#include "platform/render/Camera.h"
