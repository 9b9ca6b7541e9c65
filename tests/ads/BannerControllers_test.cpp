/*
 * Runs the same scenarios on the banner and the medium rectangle controllers through their common
 * base, with the differences held in one table. A view is created hidden, loads its ad while
 * hidden and becomes visible only on a later show. The log gives the order of events, while the ad
 * service tells which banners can be seen. The last test, on failed loads, uses the plain banner
 * alone.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ads/BannerViewController.h"
#include "ads/MRECViewController.h"
#include "tests/ads/AdsTestSupport.h"

namespace tq {
namespace {

using testing::AdsRun;

// What differs between the two controllers. The two functions hide the concrete type: one creates
// the component, the other reads its published instance, which is null until the first frame has
// run.
struct Kind {
    const char* name;
    double startDelaySeconds;
    const char* createdMessage;
    AdPosition position;
    AdFrame frameOn1280x720;
    std::function<BannerViewControllerBase&(AdsRun&)> add;
    std::function<BannerViewControllerBase*()> instance;
};

// The frames measure y from the bottom of the screen: the top banner is 90 high on a 720 screen,
// so it sits at 720 - 90 = 630, and the bottom-left rectangle sits at 0.
const Kind kKinds[] = {
    {"banner", 6.0, "Banner view created.", AdPosition::Top, {0, 630, 1280, 90},
     [](AdsRun& r) -> BannerViewControllerBase& { return r.add<BannerViewController>("banner"); },
     [] { return static_cast<BannerViewControllerBase*>(BannerViewController::instance.get()); }},
    {"medium rectangle", 8.0, "Banner view created MREC.", AdPosition::BottomLeft, {0, 0, 300, 250},
     [](AdsRun& r) -> BannerViewControllerBase& { return r.add<MRECViewController>("mrec"); },
     [] { return static_cast<BannerViewControllerBase*>(MRECViewController::instance.get()); }},
};

TEST(BannerControllers, FirstLoadCreatesAHiddenViewAfterTheStartDelay) {
    for (const Kind& k : kKinds) {
        SCOPED_TRACE(k.name);
        AdsRun r;
        const double start = r.h.engine().time().timeSeconds;
        BannerViewControllerBase& c = k.add(r);
        c._adUnitId = "banner-unit";
        EXPECT_EQ(k.instance(), nullptr);
        r.h.runFrames(1);
        EXPECT_EQ(k.instance(), &c) << "published on the first frame";
        r.h.runGameSeconds(k.startDelaySeconds + 1.1);
        EXPECT_NEAR(r.firstAt("Creating banner view.") - start, k.startDelaySeconds, 0.05);
        // The helper returns the prefixes, so both kinds read as "Banner view created" here; the
        // exact message is counted separately below.
        EXPECT_EQ(r.only({"Creating banner view.", "Banner view created", "Hiding banner view.", "Banner view loaded an ad with response : {"}),
                  (std::vector<std::string>{"Creating banner view.", "Banner view created", "Hiding banner view.",
                                            "Banner view loaded an ad with response : {"}));
        EXPECT_EQ(r.h.log().count(k.createdMessage), 1);
        ASSERT_NE(c._bannerView, nullptr);
        EXPECT_EQ(c._bannerView->adUnitId(), "banner-unit");
        EXPECT_EQ(c._bannerView->position(), k.position);
        EXPECT_EQ(c._bannerView->frameOn(1280, 720), k.frameOn1280x720);
        EXPECT_TRUE(r.h.services().ads().visibleBanners().empty()) << "loaded hidden";
    }
}

// A show without a view creates one but leaves it hidden, so a second show is needed to make it
// visible.
TEST(BannerControllers, ShowBeforeAnyLoadOnlyCreatesTheViewTheNextShowShowsIt) {
    for (const Kind& k : kKinds) {
        SCOPED_TRACE(k.name);
        AdsRun r;
        BannerViewControllerBase& c = k.add(r);
        r.h.runFrames(1);
        const std::size_t from = r.mark();
        c.HideAd();
        EXPECT_EQ(r.mark(), from) << "hiding without a view writes nothing";
        c.ShowAd();
        EXPECT_EQ(r.textsFrom(from), (std::vector<std::string>{"Creating banner view.", k.createdMessage, "Hiding banner view."}));
        // The load completes in this time, and the view must still be hidden: a finished load does
        // not carry out the earlier show.
        r.h.runGameSeconds(1.1);
        EXPECT_TRUE(r.h.services().ads().visibleBanners().empty());
        c.ShowAd();
        EXPECT_EQ(r.h.log().count("Showing banner view."), 1);
        EXPECT_EQ(r.h.services().ads().visibleBanners().size(), 1u);
        c.HideAd();
        EXPECT_TRUE(r.h.services().ads().visibleBanners().empty());
        // The delayed first load finds the view and leaves it alone.
        r.h.runGameSeconds(k.startDelaySeconds);
        // The game is now past the start delay, so a second creation would have been logged if the
        // delayed load had ignored the existing view.
        EXPECT_EQ(r.h.log().count("Creating banner view."), 1);
    }
}

TEST(BannerControllers, TheLoadedResponseIsLoggedAndDestroyClearsTheViewAndStatus) {
    for (const Kind& k : kKinds) {
        SCOPED_TRACE(k.name);
        AdsRun r;
        SceneObject& status = r.h.engine().createObject("status");
        status.setActive(false);
        BannerViewControllerBase& c = k.add(r);
        c.AdLoadedStatus = &status;
        r.h.runFrames(1);
        // Loading directly avoids the wait for the start delay; the 1.1 s run below then completes
        // this load.
        c.LoadAd();
        std::size_t from = r.mark();
        c.LogResponseInfo();
        EXPECT_EQ(r.mark(), from) << "no response before the ad has loaded";
        r.h.runGameSeconds(1.1);
        EXPECT_TRUE(status.activeSelf());
        from = r.mark();
        c.LogResponseInfo();
        // The logged line must be exactly the response's own description, with nothing added to
        // it.
        EXPECT_EQ(r.textsFrom(from), std::vector<std::string>{c._bannerView->responseInfo()->description()});
        c.DestroyAd();
        EXPECT_EQ(r.h.log().count("Destroying banner view."), 1);
        EXPECT_EQ(c._bannerView, nullptr);
        EXPECT_FALSE(status.activeSelf());
    }
}

// A failed load leaves no trace in the log and does not discard the view.
TEST(BannerControllers, FailedBannerLoadsAreNotReportedAndTheViewStays) {
    AdsRun r;
    r.h.failNextLoad("banner-unit");
    auto& c = r.add<BannerViewController>("banner");
    c._adUnitId = "banner-unit";
    r.h.runFrames(1);
    c.LoadAd();
    // Taken after LoadAd, so the lines about creating the view don't count. The 1.1 s that follow
    // end well before the 6 s start delay, so the controller's own first load can't add lines
    // either.
    const std::size_t from = r.mark();
    r.h.runGameSeconds(1.1);
    EXPECT_TRUE(r.textsFrom(from).empty());
    EXPECT_NE(c._bannerView, nullptr);
}

}  // namespace
}  // namespace tq
