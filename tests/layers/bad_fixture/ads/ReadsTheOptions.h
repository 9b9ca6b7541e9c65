#pragma once
// A game script reading the executable's options: the layer check must refuse this file.
#include "game/Options.h"
