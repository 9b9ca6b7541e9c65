/*
 * Trigger contacts drive the run. A finish, a world bound or the last checkpoint asks startOutcome
 * for the run, and only a granted claim shows a panel and queues Win or Lose. Those two set the
 * result and queue the load of the result scene. The result travels there in statics (winlose,
 * RunOutcome, RunClock) and in the store, so it has to be written before that load.
 */
#include "level/Player.h"

#include "ads/BannerViewController.h"
#include "ads/FirebaseRemoteConfigController.h"
#include "ads/InterstitialAdController.h"
#include "level/Game.h"
#include "level/LevelAds.h"
#include "level/SceneRefs.h"
#include "platform/core/Engine.h"
#include "platform/core/RunStatics.h"
#include "progress/GameConstants.h"
#include "progress/ProgressKeys.h"
#include "progress/ProgressStore.h"

namespace tq {

int Player::winlose = 0;

namespace {

// Initialising this constant is what registers the reset; its value is never read.
const bool kWinloseReset = RunStatics::add([] { Player::winlose = 0; });

using LevelAds::showInterstitial;
using LevelAds::switchOn;

}  // namespace

void Player::onFirstFrame() {
    winlose = 0;
    RunOutcome::begin();
    // Has to be counted before the first checkpoint is collected, as it is the number `i` must
    // reach. With no checkpoints in the scene only the finish can win.
    totalcubes = static_cast<int>(engine().findObjectsWithTag("cube").size());
    SceneRefs::setText(TotalCk, std::to_string(totalcubes));
}

void Player::onTriggerEnter(SceneObject& other) {
    // The tag is tested first because startOutcome claims the run as a side effect; an unrelated
    // trigger must not get that far.
    if (other.compareTag("win") && startOutcome(RunOutcome::Way::Won)) {
        if (JSPlayer) JSPlayer->setEnabled(false);
        if (RunTimer) RunTimer->Stop();
        SceneRefs::setActive(WinPanel, true);
        invoke("Win", kOutcomeDelaySeconds, &Player::Win);
    } else if (other.compareTag("WorldBounds") && startOutcome(RunOutcome::Way::OutOfBounds)) {
        if (JSPlayer) JSPlayer->setEnabled(false);
        if (RunTimer) RunTimer->Stop();
        invoke("Lose", kOutcomeDelaySeconds, &Player::Lose);
        SceneRefs::setActive(LosePanel, true);
    }
    // A checkpoint counts even after an outcome has started; it only starts no second one.
    if (other.compareTag("cube")) {
        other.setActive(false);
        if (CubeAud) CubeAud->play();
        // Counts upwards, so the label shows how many have been collected.
        i = i + 1;
        SceneRefs::setText(RemainCk, std::to_string(i));
        if (i == totalcubes && startOutcome(RunOutcome::Way::Won)) {
            if (RunTimer) RunTimer->Stop();
            SceneRefs::setActive(WinPanel, true);
            invoke("Win", kOutcomeDelaySeconds, &Player::Win);
        }
    }
}

bool Player::startOutcome(RunOutcome::Way way) {
    if (Ads) return false;
    float timeLeft = -1.0f;
    // Without a running countdown the value stays -1, which the result screen takes as no time to
    // show. A countdown just past its end, say -0.02, is raised to 0 so it isn't mistaken for
    // that.
    if (const Game* game = engine().findObjectOfType<Game>(); game != nullptr && !game->timeroff) {
        timeLeft = game->totalTime > 0.0f ? game->totalTime : 0.0f;
    }
    // Another script's outcome (the time-out, leaving the trail area) came first.
    if (!RunOutcome::claim(way, timeLeft)) return false;
    Ads = true;
    return true;
}

void Player::Win() {
    winlose = 1;
    // Must come before the level is advanced below: RecordWin reads the stored level, and a win of
    // level 3 would otherwise be filed under level 4.
    if (RunTimer) RunTimer->RecordWin();
    ProgressStore& store = engine().require<ProgressStore>();
    const int n = store.getInt(ProgressKeys::LevelNumber);
    if (n >= 1 && n <= kLastLevelThatAdvances) {
        store.setInts({{ProgressKeys::coins, store.getInt(ProgressKeys::coins) + kWinCoins},
                       {ProgressKeys::LevelNumber, n + 1}});
        // `n` is still the level just won, while the coins are read again to include the payment:
        // 2000 before gives 3500 here.
        RunOutcome::recordPayment(n, kWinCoins, store.getInt(ProgressKeys::coins));
    } else {
        RunOutcome::recordPayment(n, 0, store.getInt(ProgressKeys::coins));
    }
    invoke("NextLoadScene", kLoadDelaySeconds, &Player::NextLoadScene);
    SceneRefs::setEnabled(loadingPanel, true);
    if (switchOn(&FirebaseRemoteConfigController::showAdOnLevelWin)) showInterstitial();
}

void Player::Lose() {
    winlose = 0;
    invoke("NextLoadScene", kLoadDelaySeconds, &Player::NextLoadScene);
    SceneRefs::setEnabled(loadingPanel, true);
    if (switchOn(&FirebaseRemoteConfigController::showAdOnLevelFail)) showInterstitial();
}

void Player::NextLoadScene() {
    engine().loadScene(kEndingScene);
    if (BannerViewController* banner = BannerViewController::instance.get()) banner->HideAd();
}

}  // namespace tq
