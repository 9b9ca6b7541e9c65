#pragma once
// The services reaching into physics: the layer check must refuse this file.
#include "platform/physics/PhysicsBody.h"
