#pragma once
// A scene leaning on a test helper: the layer check must refuse this file.
#include "tests/support/TempDir.h"
