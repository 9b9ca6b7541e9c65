#pragma once
// A scene reaching into the executable: the layer check must refuse this file.
#include "game/Options.h"
