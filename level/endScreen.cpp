/*
 * Opens behind a loading panel and, after a delay, lets func choose the win or the lose panel from
 * Player::winlose. The run's times come from RunClock::lastRun, so both statics must be set before
 * this scene starts. The buttons that leave all load the main menu and hide the ads; what differs
 * is EndingBool, and for SkipLevelReward the stored level.
 */
#include "level/endScreen.h"

#include "ads/BannerViewController.h"
#include "ads/FirebaseRemoteConfigController.h"
#include "ads/MRECViewController.h"
#include "level/Player.h"
#include "level/RunClock.h"
#include "level/SceneRefs.h"
#include "platform/core/Engine.h"
#include "platform/core/RunStatics.h"
#include "platform/input/Input.h"
#include "platform/services/Analytics.h"
#include "progress/GameConstants.h"
#include "progress/ProgressKeys.h"
#include "progress/ProgressStore.h"
#include "progress/RunRecords.h"

namespace tq {

bool endScreen::EndingBool = false;

namespace {

const bool kEndingBoolReset = RunStatics::add([] { endScreen::EndingBool = false; });

}  // namespace

void endScreen::onFirstFrame() {
    const ProgressStore& store = engine().require<ProgressStore>();
    if (BkMusic) BkMusic->volume = store.getFloat(ProgressKeys::BkMusic);
    // Pending calls follow the time scale, so it is back at 1 before func is queued; at a leftover
    // pause scale func would come a thousand times later.
    engine().setTimeScale(1.0f);
    SceneRefs::setActive(Loading, true);
    invoke("func", kResultDelaySeconds, &endScreen::func);
    const FirebaseRemoteConfigController* switches = FirebaseRemoteConfigController::Instance.get();
    // Without the remote configuration object neither ad is shown.
    if (switches != nullptr && switches->showBannerAdsEnding) {
        if (BannerViewController* banner = BannerViewController::instance.get()) banner->ShowAd();
    }
    if (switches != nullptr && switches->showMRECAdsEnding) {
        if (MRECViewController* mrec = MRECViewController::instance.get()) mrec->ShowAd();
    }
}

void endScreen::onFrame() {
    if (input().getKey(Key::Escape)) SceneRefs::setActive(QuitSetting, true);
}

void endScreen::func() {
    SceneRefs::setActive(Loading, false);
    const int levelNumber = engine().require<ProgressStore>().getInt(ProgressKeys::LevelNumber);
    Analytics* analytics = engine().find<Analytics>();
    // Player sets winlose to 0 on its first frame and to 1 in Win, so a run whose Win never ran
    // takes the else branch.
    if (Player::winlose != 0) {
        SceneRefs::setActive(losepanel, false);
        SceneRefs::setActive(winpanel, true);
        showRunTime();
        if (analytics != nullptr) analytics->logEvent(kAnalyticsEvent, "Success", levelNumber);
    } else {
        SceneRefs::setActive(losepanel, true);
        SceneRefs::setActive(winpanel, false);
        if (analytics != nullptr) analytics->logEvent(kAnalyticsEvent, "Crashed", levelNumber);
    }
}

void endScreen::showRunTime() {
    const RunClock::Result& run = RunClock::lastRun;
    // `won` is set by RecordWin alone; if that found no store, lastRun is still the empty result
    // from the start of the run and the time stays blank.
    SceneRefs::setText(RunTimeText, run.won ? "TIME " + RunRecords::clockText(run.seconds) : "");
    SceneRefs::setText(BestTimeText, run.bestSeconds ? "BEST " + RunRecords::clockText(*run.bestSeconds) : "");
    SceneRefs::setActive(NewBestText, run.newBest);
}

void endScreen::hideAds() {
    // Asks both to hide without checking the switches again, so it also fits when only one or
    // neither was shown.
    if (MRECViewController* mrec = MRECViewController::instance.get()) mrec->HideAd();
    if (BannerViewController* banner = BannerViewController::instance.get()) banner->HideAd();
}

void endScreen::RestartBtn() {
    engine().loadScene(kMainMenuScene);
    SceneRefs::setActive(Loading, true);
    // Being static, the flag keeps its value after this screen is gone. MenuBtn is the one button
    // here that clears it.
    EndingBool = true;
    hideAds();
}

void endScreen::NextLevelBtn() {
    engine().loadScene(kMainMenuScene);
    SceneRefs::setActive(Loading, true);
    EndingBool = true;
    hideAds();
}

void endScreen::SkipLevelReward() {
    ProgressStore& store = engine().require<ProgressStore>();
    const int n = store.getInt(ProgressKeys::LevelNumber);
    // Moves on one level without touching the coins, and only while Modes is 0. Past
    // kLastLevelThatAdvances the number stays, but the main menu is loaded all the same.
    if (n <= kLastLevelThatAdvances && store.getInt(ProgressKeys::Modes) == 0) store.setInt(ProgressKeys::LevelNumber, n + 1);
    engine().loadScene(kMainMenuScene);
    EndingBool = true;
    hideAds();
}

void endScreen::MenuBtn() {
    engine().loadScene(kMainMenuScene);
    SceneRefs::setActive(Loading, true);
    EndingBool = false;
    hideAds();
}

}  // namespace tq
