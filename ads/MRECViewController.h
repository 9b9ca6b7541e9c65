#pragma once

#include "ads/BannerViewControllerBase.h"

namespace tq {

// The 300 x 250 medium rectangle at the bottom left of the screen.
class MRECViewController : public BannerViewControllerBase {
public:
    static constexpr double kStartDelaySeconds = 8.0;
    static Handle<MRECViewController> instance;

    MRECViewController();
    void onFirstFrame() override;
};

}  // namespace tq
