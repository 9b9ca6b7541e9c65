#pragma once
// A menu paying through the rewards' chain, while a reward reaches back into the menu
// (rewards/OpensTheMenusLevel.h): the two folders include each other in a circle, and the layer
// check must refuse this file.
#include "rewards/ShowRewardedWithFallback.h"
