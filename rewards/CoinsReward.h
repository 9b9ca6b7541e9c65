#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Handle.h"
#include "platform/ui/Controls.h"

namespace tq {

// Free coins paid through an ad.
class CoinsReward : public Behaviour {
public:
    static constexpr int kCoins = 1000;

    Handle<Text> CoinsTxt;

    void CoinsRewarded();
};

}  // namespace tq
