/*
 * Shows how far the bonus ladder has been climbed and pays its next step. The stored Bonus number
 * is the index of the step to collect: onFirstFrame draws the slots from it, and CollectButton
 * pays that step and moves the number on. CoinsRewarded reaches CollectButton through the ad flow.
 */
#include "rewards/BonusScript.h"

#include <string>

#include "platform/core/Animator.h"
#include "platform/core/Engine.h"
#include "platform/core/RunStatics.h"
#include "progress/ProgressKeys.h"
#include "progress/ProgressStore.h"
#include "rewards/ShowRewardedWithFallback.h"

namespace tq {

bool BonusScript::OpenBonus = false;

namespace {
const bool kResetsOpenBonus = RunStatics::add([] { BonusScript::OpenBonus = false; });
}  // namespace

void BonusScript::enableAnimator(const Handle<SceneObject>& button, bool enabled) {
    if (!button) return;
    if (Animator* animator = button->getComponent<Animator>()) animator->setEnabled(enabled);
}

void BonusScript::onFirstFrame() {
    for (int slot = 0; slot < kSlots; ++slot) {
        if (Available[slot]) Available[slot]->setActive(false);
        if (Lock[slot]) Lock[slot]->setActive(true);
        enableAnimator(Btn[slot], false);
    }
    ProgressStore& store = engine().require<ProgressStore>();
    // With Bonus at 3, slot 3 is marked and animated and the locks of slots 0 to 2 come off.
    const int step = store.getInt(ProgressKeys::Bonus);
    if (step >= 0 && step < kSlots) {
        if (Available[step]) Available[step]->setActive(true);
        enableAnimator(Btn[step], true);
    }
    for (int slot = 0; slot < kSlots && slot < store.getInt(ProgressKeys::Bonus); ++slot) {
        if (Lock[slot]) Lock[slot]->setActive(false);
    }
    // With no ad ready the flag stays false, so a later first frame tries again; once set, it
    // keeps the panel from opening by itself.
    if (!OpenBonus && anyRewardedFallbackReady()) {
        if (BonusPanel) BonusPanel->setActive(true);
        OpenBonus = true;
    }
}

void BonusScript::CollectButton() {
    ProgressStore& store = engine().require<ProgressStore>();
    const int step = store.getInt(ProgressKeys::Bonus);
    if (step < 0 || step >= kSlots) return;
    // The last step repeats: it is paid again and stays where it is.
    const int next = step < kSlots - 1 ? step + 1 : step;
    // Bonus at 2 pays 1000 and becomes 3; one setInts keeps the payment and the step from being
    // saved apart.
    store.setInts({{ProgressKeys::Bonus, next},
                   {ProgressKeys::coins, store.getInt(ProgressKeys::coins) + kStepCoins[static_cast<std::size_t>(step)]}});
    if (CoinsTxt) CoinsTxt->text = std::to_string(store.getInt(ProgressKeys::coins));
}

void BonusScript::CoinsRewarded() {
    RewardedFlowSteps steps;
    steps.grant = [this] { CollectButton(); };
    ShowRewardedWithFallback(engine(), steps);
}

}  // namespace tq
