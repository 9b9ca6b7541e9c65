#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Handle.h"

namespace tq {

class LevelUnlocker;

// Opens one more level of the level list, paid for with an ad.
class NextLevelAds : public Behaviour {
public:
    // The main menu's level list.
    Handle<LevelUnlocker> NextLvl;

    void NextLevelRewarded();
};

}  // namespace tq
