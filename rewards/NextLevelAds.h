#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Handle.h"

namespace tq {

class PlayScreen;

// Opens one more level of the level list, paid for with an ad.
class NextLevelAds : public Behaviour {
public:
    Handle<PlayScreen> NextLvl;

    void NextLevelRewarded();
};

}  // namespace tq
