#pragma once

#include "ads/BannerViewControllerBase.h"

namespace tq {

// The banner, full screen width, at the top of the screen.
class BannerViewController : public BannerViewControllerBase {
public:
    static constexpr double kStartDelaySeconds = 6.0;
    static Handle<BannerViewController> instance;

    BannerViewController();
    void onFirstFrame() override;
};

}  // namespace tq
