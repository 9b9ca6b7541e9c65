#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Handle.h"
#include "platform/ui/Controls.h"

namespace tq {

// A larger coin reward paid through an ad, with a status label.
class DoubleRewardAd : public Behaviour {
public:
    static constexpr int kCoins = 3500;

    Handle<Text> NointernetAccess;

    void onFirstFrame() override;
    void CoinsRewarded();

private:
    void showStatus(const char* text);
};

}  // namespace tq
