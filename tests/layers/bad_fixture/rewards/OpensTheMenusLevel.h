#pragma once
// A reward reaching into the menu that pays through the rewards (frontend/PaysThroughTheChain.h):
// the two folders include each other in a circle, and the layer check must refuse this file.
#include "frontend/PlayScreen.h"
