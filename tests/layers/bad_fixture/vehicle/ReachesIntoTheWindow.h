#pragma once
// A game script that includes a backend header: the layer check must refuse this file.
#include "platform/backends/sdl/GlRenderer.h"
#include <SDL.h>
