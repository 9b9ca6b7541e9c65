#include "rewards/SkipLevelAd.h"

#include "level/endScreen.h"
#include "platform/core/Engine.h"
#include "progress/ProgressKeys.h"
#include "progress/ProgressStore.h"
#include "rewards/ShowRewardedWithFallback.h"

namespace tq {

namespace {
void setActive(const Handle<SceneObject>& object, bool active) {
    if (object) object->setActive(active);
}
}  // namespace

void SkipLevelAd::onFirstFrame() {
    if (NointernetAccess) NointernetAccess->object().setActive(false);
    const int mode = engine().require<ProgressStore>().getInt(ProgressKeys::Modes);
    if (mode == 1 || mode == 2) {
        setActive(skipAd, false);
        setActive(Nothanks, false);
        setActive(Home, true);
        setActive(Retry, true);
    }
}

void SkipLevelAd::showStatus(const char* text) {
    if (!NointernetAccess) return;
    NointernetAccess->object().setActive(true);
    NointernetAccess->text = text;
}

void SkipLevelAd::SkipAdRewarded() {
    RewardedFlowSteps steps;
    steps.announcement = [this](const std::string& logText) {
        showStatus("Next Level Opened");
        log().info(logText);
    };
    steps.grant = [this] {
        if (endScreen* screen = SkipBtn.get()) screen->SkipLevelReward();
    };
    steps.notReadyEarly = [this] { showStatus("No Internet Access"); };
    ShowRewardedWithFallback(engine(), steps);
}

}  // namespace tq
