#include "level/AdPause.h"

#include "level/Pause.h"
#include "platform/core/Engine.h"
#include "platform/services/Services.h"

namespace tq {

namespace {

bool levelCovered(Engine& engine) {
    Services* services = engine.find<Services>();
    if (services == nullptr) return false;
    MobileAds& ads = services->ads();
    return ads.shownAd() != nullptr || ads.adInspectorOpen() || services->consent().shownForm() != ConsentFormKind::None;
}

}  // namespace

// A level reached from the menu starts under the menu's interstitial: held from its creation.
void AdPause::onCreate() { follow(); }

void AdPause::onFrame() { follow(); }

void AdPause::follow() {
    const Canvas* loading = loadingPanel.get();
    const bool leaving = loading != nullptr && loading->isActiveAndEnabled();
    const bool cover = levelCovered(engine()) && !leaving;
    const float scale = engine().time().timeScale;
    if (cover) {
        // What a script asked for while covered is what the level goes back to.
        if (!holding_ || scale != Pause::kPausedTimeScale) resumeTimeScale_ = scale;
        holding_ = true;
        engine().setTimeScale(Pause::kPausedTimeScale);
    } else if (holding_) {
        holding_ = false;
        engine().setTimeScale(resumeTimeScale_);
    }
}

}  // namespace tq
