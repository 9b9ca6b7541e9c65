/*
 * Gives the shared banner base its settings, a first load 6 seconds after the first frame, a
 * full-width adaptive size and the top position, and publishes the controller through `instance`.
 */
#include "ads/BannerViewController.h"

#include "platform/core/RunStatics.h"

namespace tq {

Handle<BannerViewController> BannerViewController::instance;

namespace {
const bool kBannerInstanceReset = RunStatics::add([] { BannerViewController::instance.reset(); });
}  // namespace

BannerViewController::BannerViewController()
    : BannerViewControllerBase({kStartDelaySeconds, AdSize::landscapeAnchoredAdaptiveFullWidth(), AdPosition::Top,
                                "Banner view created."}) {}

void BannerViewController::onFirstFrame() {
    scheduleFirstLoad();
    instance = this;
}

}  // namespace tq
