#pragma once
// The app part reaching into the UI: the layer check must refuse this file.
#include "platform/ui/Button.h"
