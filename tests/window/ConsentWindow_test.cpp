#include <string>

#include "ads/AppOpenAdController.h"
#include "ads/BannerViewController.h"
#include "ads/InterstitialAdController.h"
#include "ads/MRECViewController.h"
#include "platform/ui/Button.h"
#include "scenes/StartupScene.h"
#include "tests/support/WindowRun.h"

namespace tq {
namespace {

using testing::WindowRun;

// Frames of a twentieth of a second keep a minute of the start-up short to draw.
constexpr float kFrameSeconds = 0.05f;

void runSeconds(WindowRun& w, double seconds) {
    w.frames(static_cast<int>(seconds / kFrameSeconds + 0.5), kFrameSeconds);
}

// A player who answers the consent dialog late, in the window, with the mouse.
TEST(ConsentWindow, ALateAnswerStillBringsEveryAd) {
    for (double answerAt : {1.0, 9.0, 60.0}) {
        SCOPED_TRACE("consent answered after " + std::to_string(answerAt) + " s");
        WindowRun w;
        ASSERT_TRUE(w.opened);
        Engine& e = w.h.engine();
        e.registerScene("Startup", [](Engine& engine) { buildStartupScene(engine); });
        e.registerScene("MainMenu", [](Engine& engine) { engine.createObject("Menu"); });
        e.startScene("Startup");
        runSeconds(w, answerAt);
        SceneObject* agree = e.findByName("ConsentAgreeButton");
        ASSERT_NE(agree, nullptr);
        ASSERT_TRUE(agree->activeInHierarchy()) << "the dialog waits for the player";
        const glm::vec2 at = agree->getComponent<Button>()->screenRect().centre();
        w.pushMouse(SDL_MOUSEMOTION, at);
        w.pushMouse(SDL_MOUSEBUTTONDOWN, at);
        w.frames(1, kFrameSeconds);
        w.pushMouse(SDL_MOUSEBUTTONUP, at);
        w.frames(1, kFrameSeconds);
        EXPECT_TRUE(w.h.services().consent().canRequestAds());
        // The last first load (the medium rectangle's) is due 8 s after the first frame.
        runSeconds(w, std::max(answerAt, 9.0) + 3.0 - answerAt);
        EXPECT_EQ(w.h.log().countContaining("has not been started"), 0);
        EXPECT_NE(InterstitialAdController::instance->_interstitialAdHigh, nullptr);
        EXPECT_NE(InterstitialAdController::instance->_interstitialAdLow, nullptr);
        EXPECT_NE(AppOpenAdController::instance->_appOpenAd, nullptr);

        w.backend.keepPixels(true);
        w.frames(1, kFrameSeconds);
        const glm::ivec4 mrecBefore = w.pixel(w.backend.lastPixels(), 10, 10);
        const glm::ivec4 bannerBefore = w.pixel(w.backend.lastPixels(), WindowRun::kWidth / 2, WindowRun::kHeight - 5);
        BannerViewController::instance->ShowAd();
        MRECViewController::instance->ShowAd();
        w.frames(2, kFrameSeconds);
        EXPECT_EQ(w.h.services().ads().visibleBanners().size(), 2u);
        EXPECT_NE(w.pixel(w.backend.lastPixels(), 10, 10), mrecBefore) << "the medium rectangle is drawn";
        EXPECT_NE(w.pixel(w.backend.lastPixels(), WindowRun::kWidth / 2, WindowRun::kHeight - 5), bannerBefore)
            << "the banner is drawn";

        // Back to the window: the app-open ad shows, and loads again once the player closes it.
        w.h.raiseAppState(AppState::Background);
        w.h.raiseAppState(AppState::Foreground);
        w.frames(3, kFrameSeconds);
        EXPECT_EQ(w.h.log().count("Showing app open ad."), 1);
        ASSERT_TRUE(w.h.closeShownAd());
        runSeconds(w, 1.5);
        EXPECT_EQ(w.h.log().count("App open ad full screen content closed."), 1);
        ASSERT_NE(AppOpenAdController::instance->_appOpenAd, nullptr);
        EXPECT_TRUE(AppOpenAdController::instance->_appOpenAd->canShowAd());
    }
}

}  // namespace
}  // namespace tq
