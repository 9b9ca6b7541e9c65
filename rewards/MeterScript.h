#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Handle.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Controls.h"

namespace tq {

// The reward meter: the zone under a swinging needle picks a coin multiplier that an ad pays.
class MeterScript : public Behaviour {
public:
    // The coins a won level pays; the zones pay 2 to 5 times this.
    static constexpr int kBaseCoins = 1500;
    static constexpr float kOuterLimit = 0.7f;
    static constexpr float kInnerLimit = 0.35f;
    static constexpr double kNoThanksDelaySeconds = 2.0;

    Handle<Text> NointernetAccess;
    Handle<SceneObject> needle;
    float Needlevalue = 0.0f;
    Handle<Text> CoinMultiply;
    Handle<SceneObject> NoThanksBtn;
    // The coin total shown on the same screen, refreshed once a claim has paid (none on screens
    // without one).
    Handle<Text> CoinsTxt;

    void onFirstFrame() override;
    void onFrame() override;

    void CoinsRewarded();
    void OnRewardButtonClick();
    void Func();

    // The multiplier of the zone a needle value lies in strictly; 0 outside every zone.
    static int zoneMultiplier(float needleValue);

private:
    float readNeedle() const;
    void showStatus(const std::string& text);
};

}  // namespace tq
