/*
 * Pairs the menu canvas with the engine's time scale: pausing shows one and lowers the other, and
 * resuming undoes both. The buttons that leave restore the scale, queue a scene load a moment
 * later and may show an interstitial in between. Both load methods also take down the banner that
 * the first frame may have put up.
 */
#include "level/Pause.h"

#include "ads/BannerViewController.h"
#include "ads/FirebaseRemoteConfigController.h"
#include "ads/InterstitialAdController.h"
#include "level/LevelAds.h"
#include "level/SceneRefs.h"
#include "level/endScreen.h"
#include "platform/core/Engine.h"
#include "platform/input/Input.h"
#include "progress/GameConstants.h"
#include "progress/ProgressKeys.h"
#include "progress/ProgressStore.h"

namespace tq {

namespace {

using LevelAds::showInterstitial;
using LevelAds::switchOn;

void hideBanner() {
    if (BannerViewController* banner = BannerViewController::instance.get()) banner->HideAd();
}

}  // namespace

// Changes the canvas only; each caller sets the matching time scale itself.
void Pause::showMenu(bool shown) { SceneRefs::setEnabled(PauseMenu, shown); }

// Restart, skip and both ways back share one switch.
void Pause::leavingAd() {
    if (switchOn(&FirebaseRemoteConfigController::showAdOnPauseMenuRestart)) showInterstitial();
}

// Gives the scene normal speed whatever scale was set before it.
void Pause::onCreate() { engine().setTimeScale(1.0f); }

void Pause::onFirstFrame() {
    if (switchOn(&FirebaseRemoteConfigController::showBannerAdsGameplay)) {
        if (BannerViewController* banner = BannerViewController::instance.get()) banner->ShowAd();
    }
}

void Pause::onFrame() {
    // The back key only pauses; resuming takes a button.
    if (input().getKey(Key::Escape)) {
        showMenu(true);
        engine().setTimeScale(kPausedTimeScale);
    }
}

void Pause::PauseBtn() {
    showMenu(true);
    engine().setTimeScale(kPausedTimeScale);
    if (switchOn(&FirebaseRemoteConfigController::showAdOnPauseButton)) showInterstitial();
}

void Pause::ResumeBtn() {
    showMenu(false);
    engine().setTimeScale(1.0f);
}

void Pause::NoBtn() {
    showMenu(false);
    engine().setTimeScale(1.0f);
}

void Pause::RestartBtn() {
    invoke("LoadSceneDemo", kLeaveDelaySeconds, &Pause::LoadSceneDemo);
    // Queued calls run on scaled time: at the paused scale of 0.001 the 0.1 s delay would last 100
    // s.
    engine().setTimeScale(1.0f);
    leavingAd();
}

void Pause::MenuBtn() {
    engine().setTimeScale(1.0f);
    invoke("LoadSceneJun", kLeaveDelaySeconds, &Pause::LoadSceneJun);
    leavingAd();
}

void Pause::YesBtn() {
    engine().setTimeScale(1.0f);
    invoke("LoadSceneJun", kLeaveDelaySeconds, &Pause::LoadSceneJun);
    leavingAd();
}

void Pause::SkipBtn() {
    ProgressStore& store = engine().require<ProgressStore>();
    const int n = store.getInt(ProgressKeys::LevelNumber);
    const int coins = store.getInt(ProgressKeys::coins);
    // Free mode, the last level or too few coins: ignored without a word.
    if (n < 1 || n > kLastLevelThatAdvances || coins < kSkipPrice) return;
    // Takes the price and opens the next level in one write: 4000 coins at level 3 become 1500
    // coins at level 4.
    store.setInts({{ProgressKeys::coins, coins - kSkipPrice}, {ProgressKeys::LevelNumber, n + 1}});
    // The flag the result screen also raises when it goes on to the main menu for a restart or the
    // next level. MenuBtn and YesBtn here leave it as it is.
    endScreen::EndingBool = true;
    engine().setTimeScale(1.0f);
    invoke("LoadSceneJun", kLeaveDelaySeconds, &Pause::LoadSceneJun);
    leavingAd();
}

void Pause::LoadSceneDemo() {
    engine().loadScene(kDemoScene);
    hideBanner();
}

void Pause::LoadSceneJun() {
    engine().loadScene(kMainMenuScene);
    hideBanner();
}

}  // namespace tq
