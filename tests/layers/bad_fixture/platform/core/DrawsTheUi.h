#pragma once
// The core reaching into the UI: the layer check must refuse this file.
#include "platform/ui/Canvas.h"
