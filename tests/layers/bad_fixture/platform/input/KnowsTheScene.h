#pragma once
// Input reaching into the core: the layer check must refuse this file.
#include "platform/core/Node.h"
