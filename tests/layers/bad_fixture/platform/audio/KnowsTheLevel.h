#pragma once
// The engine layer reaching into a game script: the layer check must refuse this file.
#include "level/Player.h"
