#pragma once
// Rendering reaching into audio: the layer check must refuse this file.
#include "platform/audio/AudioSource.h"
