/*
 * Schedules the main menu on the first frame and meanwhile polls for one interstitial to show. The
 * ad does not hold back or restart the timer.
 */
#include "progress/LoadingScene.h"

#include "ads/FirebaseRemoteConfigController.h"
#include "ads/InterstitialAdController.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "progress/GameConstants.h"

namespace tq {

void LoadingScene::onFirstFrame() { invoke("LoadScene", kLoadDelaySeconds, &LoadingScene::LoadScene); }

void LoadingScene::onFrame() {
    // Checked each frame, so a switch or an ad that becomes ready late still counts until the menu
    // loads. `appopen` is set once an ad is shown and ends the polling.
    if (!FirebaseRemoteConfigController::Instance->showAdOnFirstLoading || appopen) return;
    // Low first here, the reverse of the controller's own order.
    InterstitialAdController& ads = *InterstitialAdController::instance;
    if (ads._interstitialAdLow && ads._interstitialAdLow->canShowAd()) {
        log().info("Showing interstitial ad Low.");
        ads._interstitialAdLow->show();
        appopen = true;
    } else if (ads._interstitialAdHigh && ads._interstitialAdHigh->canShowAd()) {
        log().info("Showing interstitial ad High.");
        ads._interstitialAdHigh->show();
        appopen = true;
    }
}

void LoadingScene::LoadScene() { engine().loadScene(kMainMenuScene); }

}  // namespace tq
