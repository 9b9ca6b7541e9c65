#include <memory>

#include "platform/services/ServiceOverlay.h"
#include "platform/ui/EventSystem.h"
#include "tests/support/WindowRun.h"

namespace tq {
namespace {

using testing::WindowRun;

// A full-screen ad shown while the top banner and the medium rectangle are up: its Close button
// (at the top right, where the banner is) must be seen, not drawn under the banners.
TEST(AdOverlayWindow, TheCloseButtonOfAFullScreenAdIsDrawnAboveBothBanners) {
    WindowRun w;
    ASSERT_TRUE(w.opened);
    Harness& h = w.h;
    h.services().consent().storeGrantedChoice();
    h.services().ads().initialize(nullptr);
    EventSystem::ensure(h.engine());
    h.engine().createObject("ServiceOverlay").addComponent<ServiceOverlay>();
    MobileAds& ads = h.services().ads();
    auto top = ads.createBannerView("b", AdSize::landscapeAnchoredAdaptiveFullWidth(), AdPosition::Top);
    auto mrec = ads.createBannerView("m", AdSize::mediumRectangle(), AdPosition::BottomLeft);
    top->loadAd(AdRequest{});
    mrec->loadAd(AdRequest{});
    std::shared_ptr<InterstitialAd> ad;
    ads.loadInterstitialAd("i", AdRequest{}, [&ad](auto loaded, auto) { ad = loaded; });
    w.frames(90);
    ASSERT_NE(ad, nullptr);
    ASSERT_EQ(ads.visibleBanners().size(), 2u);
    ad->show();
    w.backend.keepPixels(true);
    w.frames(2);

    const UiRect close = h.engine().findByName("AdCloseButton")->getComponent<Button>()->screenRect();
    ASSERT_GT(close.min.y, static_cast<float>(WindowRun::kHeight) - 60.0f) << "the button lies where the banner is";
    // A point of the button beside its label.
    const glm::ivec4 p = w.pixel(w.backend.lastPixels(), static_cast<int>(close.min.x) + 4,
                                 static_cast<int>(close.centre().y));
    EXPECT_LT(p.r, 110) << "the button's blue, not the banner's pale face";
    EXPECT_GT(p.b, 170);
    // The medium rectangle is under the ad's shade too: darker than its own face.
    const glm::ivec4 m = w.pixel(w.backend.lastPixels(), 100, 100);
    EXPECT_LT(m.r, 100) << "the medium rectangle does not cover the full-screen ad";
}

}  // namespace
}  // namespace tq
