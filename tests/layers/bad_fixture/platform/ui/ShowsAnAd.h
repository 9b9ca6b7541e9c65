#pragma once
// The UI reaching into the services: the layer check must refuse this file.
#include "platform/services/MobileAds.h"
