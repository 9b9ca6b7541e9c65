#pragma once

#include <array>

#include "platform/core/Behaviour.h"
#include "platform/core/Handle.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Controls.h"

namespace tq {

// The bonus ladder: seven rising coin steps collected one at a time (the last repeats), on a
// panel that opens by itself once per run when an ad could pay for it.
class BonusScript : public Behaviour {
public:
    static constexpr int kSlots = 7;
    // Coins paid by the step collected when the stored "Bonus" reads i.
    static constexpr std::array<int, kSlots> kStepCoins{500, 700, 1000, 1500, 1800, 2000, 2500};

    static bool OpenBonus;
    Handle<SceneObject> BonusPanel;
    Handle<Text> CoinsTxt;
    std::array<Handle<SceneObject>, kSlots> Available;
    std::array<Handle<SceneObject>, kSlots> Lock;
    std::array<Handle<SceneObject>, kSlots> Btn;

    void onFirstFrame() override;

    void CollectButton();
    void CoinsRewarded();
    // The slots' marks as the stored ladder stands: the step to collect next marked and
    // animated, the collected ones unlocked. The first frame shows them; a scene may show them
    // again after a collection.
    void showLadder();

private:
    void enableAnimator(const Handle<SceneObject>& button, bool enabled);
};

}  // namespace tq
