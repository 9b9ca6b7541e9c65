/*
 * Drives the overlay that shows ads, banners and the consent form, and checks what a player can
 * see, press and type while it is up. OverlayRun prepares the run in order: consent, ad
 * initialisation, a large game button, then the overlay. The tests load or show something through
 * the services, let frames or game time pass, and look up the resulting objects by name. Presses
 * that reach the game button are counted in gameClicks, which reveals input leaking through the
 * overlay.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/backends/headless/Harness.h"
#include "platform/services/ServiceOverlay.h"
#include "platform/ui/EventSystem.h"

namespace tq {
namespace {

struct OverlayRun {
    Harness h;
    int gameClicks = 0;

    OverlayRun() {
        // Consent is stored before the ads are initialised, and the game second below gives
        // initialisation time to finish before a test loads an ad.
        h.services().consent().storeGrantedChoice();
        h.services().ads().initialize(nullptr);
        h.runGameSeconds(1.0);
        // A game button in the middle of the screen, under anything the overlay shows.
        SceneObject& ui = h.engine().createObject("GameCanvas");
        ui.addComponent<Canvas>();
        Button& play = h.engine().createObject("PlayButton", &ui).addComponent<Button>();
        play.place({0.5f, 0.5f}, {0.5f, 0.5f}, {0.0f, 0.0f}, {1200.0f, 700.0f});
        // The listener captures this, so an OverlayRun has to stay where it was built; in a copy
        // the count would still go to the original.
        play.onClick.addListener([this] { ++gameClicks; });
        EventSystem::ensure(h.engine());
        h.engine().createObject("ServiceOverlay").addComponent<ServiceOverlay>();
        h.runFrames(1);
    }
    // A missing object and an inactive one both count as not shown, so callers need not know
    // whether the overlay removes its parts or only switches them off.
    bool shown(const char* name) {
        SceneObject* o = h.engine().findByName(name);
        return o != nullptr && o->activeInHierarchy();
    }
    // The name must belong to an existing object with a Text, as both lookups are dereferenced
    // unchecked.
    std::string text(const char* name) { return h.engine().findByName(name)->getComponent<Text>()->text; }
    // Ad is deduced from the member function passed in, so load(&MobileAds::loadRewardedAd)
    // returns the rewarded kind. The result is null if no ad arrived within 1.1 game seconds,
    // hence the ASSERT_NE after each call.
    template <class Ad>
    std::shared_ptr<Ad> load(void (MobileAds::*loader)(const std::string&, const AdRequest&, AdLoadCompletion<Ad>)) {
        std::shared_ptr<Ad> ad;
        (h.services().ads().*loader)("unit", AdRequest{}, [&ad](auto loaded, auto) { ad = loaded; });
        h.runGameSeconds(1.1);
        return ad;
    }
};

TEST(ServiceOverlay, AFullScreenAdCoversTheGameUntilItsCloseButton) {
    OverlayRun r;
    EXPECT_FALSE(r.shown("AdScreen"));
    // Shows that the button works before the ad comes up, so the later refusal can be put down to
    // the ad.
    EXPECT_TRUE(r.h.click("PlayButton"));
    EXPECT_EQ(r.gameClicks, 1);
    auto ad = r.load(&MobileAds::loadInterstitialAd);
    ASSERT_NE(ad, nullptr);
    bool closed = false;
    ad->onAdFullScreenContentClosed = [&] { closed = true; };
    ad->show();
    r.h.runFrames(1);
    EXPECT_TRUE(r.shown("AdScreen"));
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // test; whatever follows "unit" in the title is left open.
    EXPECT_EQ(r.text("AdTitle").rfind("Ad - Interstitial\nunit", 0), 0u) << r.text("AdTitle");
    EXPECT_FALSE(r.h.click("PlayButton")) << "a player cannot reach the game's button";
    EXPECT_EQ(r.h.refusal(), "PlayButton is covered by AdCard");
    // The mouse pressed there all the same lands on the ad.
    const glm::vec2 centre = r.h.engine().findByName("PlayButton")->getComponent<Button>()->screenRect().centre();
    // click() refuses a covered button, so it cannot show where a press would land. Raw pointer
    // events can, and press and release get a frame each so that both are processed.
    r.h.pointerMove(centre);
    r.h.pointerDown(centre);
    r.h.runFrames(1);
    r.h.pointerUp(centre);
    r.h.runFrames(1);
    EXPECT_EQ(r.gameClicks, 1) << "the game under the ad gets no press";
    // W is not released anywhere in this test; the check after the ad has closed relies on it
    // still being down.
    r.h.pressKey(Key::W);
    r.h.runFrames(1);
    EXPECT_FALSE(r.h.engine().input().getKey(Key::W)) << "nor the keys";
    EXPECT_TRUE(r.h.click("AdCloseButton"));
    r.h.runFrames(1);
    EXPECT_TRUE(closed);
    EXPECT_FALSE(r.shown("AdScreen"));
    r.h.runFrames(1);
    EXPECT_TRUE(r.h.engine().input().getKey(Key::W)) << "a key still held counts again";
    EXPECT_TRUE(r.h.click("PlayButton"));
    EXPECT_EQ(r.gameClicks, 2);
}

TEST(ServiceOverlay, ARewardedAdCanBeClosedOnlyAfterItsCountdown) {
    OverlayRun r;
    auto ad = r.load(&MobileAds::loadRewardedAd);
    ASSERT_NE(ad, nullptr);
    bool rewarded = false;
    ad->show([&](const Reward&) { rewarded = true; });
    r.h.runFrames(1);
    EXPECT_EQ(r.text("AdCloseButtonLabel"), "Reward in 5 s");
    EXPECT_FALSE(r.h.click("AdCloseButton"));
    EXPECT_EQ(r.h.refusal(), "AdCloseButton is not interactable");
    EXPECT_NE(r.h.services().ads().shownAd(), nullptr) << "the close button waits for the countdown";
    // The countdown starts at 5 s: after 3 s the label shows 2, and after 2 more it turns to
    // "Close" and the reward has been given.
    r.h.runGameSeconds(3.0);
    EXPECT_EQ(r.text("AdCloseButtonLabel"), "Reward in 2 s");
    r.h.runGameSeconds(2.0);
    EXPECT_EQ(r.text("AdCloseButtonLabel"), "Close");
    EXPECT_TRUE(rewarded);
    EXPECT_TRUE(r.h.click("AdCloseButton"));
    EXPECT_EQ(r.h.services().ads().shownAd(), nullptr);
}

TEST(ServiceOverlay, TheConsentDialogRecordsTheAnswer) {
    struct Case {
        const char* button;
        bool canRequestAds;
    };
    const Case cases[] = {{"ConsentAgreeButton", true}, {"ConsentDeclineButton", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        OverlayRun r;
        ConsentInformation& consent = r.h.services().consent();
        // OverlayRun has already stored a granted choice. It has to be cleared and the state
        // updated again before the form is due.
        consent.reset();
        consent.update({}, nullptr);
        r.h.runGameSeconds(0.5);
        consent.loadAndShowConsentFormIfRequired(nullptr);
        r.h.runFrames(1);
        EXPECT_TRUE(r.shown("ConsentDialog"));
        EXPECT_TRUE(r.h.click(c.button));
        EXPECT_FALSE(r.shown("ConsentDialog"));
        EXPECT_EQ(consent.canRequestAds(), c.canRequestAds);
        // The dialog opens over the large game button, so an answer that fell through to it would
        // be counted here.
        EXPECT_EQ(r.gameClicks, 0);
    }
}

TEST(ServiceOverlay, ShownBannersSitWhereTheirPositionSays) {
    OverlayRun r;
    auto top = r.h.services().ads().createBannerView("b", AdSize::landscapeAnchoredAdaptiveFullWidth(), AdPosition::Top);
    auto mrec = r.h.services().ads().createBannerView("m", AdSize::mediumRectangle(), AdPosition::BottomLeft);
    top->loadAd(AdRequest{});
    mrec->loadAd(AdRequest{});
    r.h.runGameSeconds(1.1);
    // The order has to match the overlay's numbering, where BannerAd0 is top and BannerAd1 is
    // mrec. The size of 1280 by 720 has to match the harness's screen, as these frames are
    // compared with real screen rectangles.
    const AdFrame frames[] = {top->frameOn(1280, 720), mrec->frameOn(1280, 720)};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const UiRect rect = r.h.engine().findByName("BannerAd" + std::to_string(i))->getComponent<Panel>()->screenRect();
        EXPECT_NEAR(rect.min.x, frames[i].x, 0.5f);
        EXPECT_NEAR(rect.min.y, frames[i].y, 0.5f);
        EXPECT_NEAR(rect.size().x, frames[i].width, 0.5f);
        EXPECT_NEAR(rect.size().y, frames[i].height, 0.5f);
    }
    // Hiding top leaves mrec as the only banner, and it is now found as BannerAd0. The numbers
    // count the banners being shown, so a name does not stay with one banner.
    top->hide();
    r.h.runFrames(1);
    EXPECT_FALSE(r.shown("BannerAd1"));
    EXPECT_TRUE(r.shown("BannerAd0"));
}

}  // namespace
}  // namespace tq
