/*
 * Configures the shared banner base as a medium rectangle at the bottom left, first loaded 8
 * seconds after the first frame, and publishes the controller through `instance`.
 */
#include "ads/MRECViewController.h"

#include "platform/core/RunStatics.h"

namespace tq {

Handle<MRECViewController> MRECViewController::instance;

namespace {
const bool kMrecInstanceReset = RunStatics::add([] { MRECViewController::instance.reset(); });
}  // namespace

MRECViewController::MRECViewController()
    : BannerViewControllerBase({kStartDelaySeconds, AdSize::mediumRectangle(), AdPosition::BottomLeft,
                                "Banner view created MREC."}) {}

void MRECViewController::onFirstFrame() {
    scheduleFirstLoad();
    instance = this;
}

}  // namespace tq
