/*
 * Drives the menu from numbers in ProgressStore: LockNumber is how many levels are open,
 * LevelNumber the chosen level or 0 for the free modes, and Modes the chosen mode. onCreate
 * repairs these, picks the first panel and draws the level list, whose arrays are indexed from 0
 * while levels count from 1. LevelContinue, or ModesContinue in a free mode, ends in confirm,
 * which shows the loading panel and schedules the interstitial and then the scene load.
 * endScreen::EndingBool, read and cleared in onCreate, tells a return from a run from a fresh
 * start.
 */
#include "frontend/PlayScreen.h"

#include <algorithm>
#include <string>

#include "ads/BannerViewController.h"
#include "ads/FirebaseRemoteConfigController.h"
#include "ads/MRECViewController.h"
#include "ads/NewAds.h"
#include "frontend/MyReviewManager.h"
#include "level/endScreen.h"
#include "platform/core/Animator.h"
#include "platform/core/Engine.h"
#include "platform/input/Input.h"
#include "progress/GameConstants.h"
#include "progress/ProgressKeys.h"
#include "progress/ProgressStore.h"
#include "progress/RunRecords.h"

namespace tq {

namespace {

void setActive(const Handle<SceneObject>& object, bool active) {
    if (object) object->setActive(active);
}

// An entry of a scene list; lists shorter than the level count simply have no entry there.
SceneObject* at(const std::vector<Handle<SceneObject>>& list, int index) {
    if (index < 0 || index >= static_cast<int>(list.size())) return nullptr;
    return list[static_cast<std::size_t>(index)].get();
}

void setActiveAt(const std::vector<Handle<SceneObject>>& list, int index, bool active) {
    if (SceneObject* o = at(list, index)) o->setActive(active);
}

ProgressStore& storeOf(Engine& engine) { return engine.require<ProgressStore>(); }

}  // namespace

void PlayScreen::onCreate() {
    engine().setTimeScale(1.0f);
    ProgressStore& store = storeOf(engine());
    if (CoinsTxt) CoinsTxt->text = std::to_string(store.getInt(ProgressKeys::coins));
    setActive(Trucks, true);
    // If either number is above the level count, both are set to it. This runs before the list is
    // drawn, which reads them back from the store.
    if (store.getInt(ProgressKeys::LockNumber) > kLevelCount || store.getInt(ProgressKeys::LevelNumber) > kLevelCount) {
        store.setInts({{ProgressKeys::LockNumber, kLevelCount}, {ProgressKeys::LevelNumber, kLevelCount}});
    }
    if (store.getInt(ProgressKeys::onlyone) == 0) {
        // All three at once: a first run cut short would otherwise be marked done with no level open.
        store.setInts({{ProgressKeys::onlyone, 1}, {ProgressKeys::LockNumber, 1}, {ProgressKeys::player, 0}});
        setActive(PrivacyPanel, true);
    } else {
        setActive(PrivacyPanel, false);
    }

    const bool freeMode = store.getInt(ProgressKeys::Modes) != 0;
    const Handle<SceneObject>& chosen = freeMode ? ModesPanel : Level;
    if (endScreen::EndingBool) {
        setActive(Menu, false);
        setActive(chosen, true);
        // FuncVehicle does nothing unless EndingBool is set, so it has to run before the flag is
        // cleared. It may replace the panel just opened with the vehicle shop.
        FuncVehicle();
        endScreen::EndingBool = false;
    } else {
        setActive(Menu, true);
        setActive(chosen, false);
    }
    levelScrollingFunc();
    InitLevelsFunc();
}

void PlayScreen::onFirstFrame() {
    if (FirebaseRemoteConfigController::Instance->showBannerAdsMenu) BannerViewController::instance->ShowAd();
    const int lock = storeOf(engine()).getInt(ProgressKeys::LockNumber);
    // The rating prompt is asked for whenever the menu starts with 2, 4 or 6 levels open. The
    // routine is started on the review manager itself, not on this screen.
    if ((lock == 2 || lock == 4 || lock == 6) && MyReviewManager::instance) {
        MyReviewManager& review = *MyReviewManager::instance;
        review.startRoutine(review.StartTheReview());
    }
}

void PlayScreen::onFrame() {
    // A press, not a hold, so that a second press can close the question the first one asked.
    if (!input().getKeyDown(Key::Escape)) return;
    if (loading && loading->activeInHierarchy()) return;  // leaving for a level: nowhere to go back to
    if (QuitSetting && QuitSetting->activeSelf()) {
        QuitSetting->setActive(false);
        return;
    }
    // The first active panel in the list takes the key press, even if its button cannot be used
    // yet, so the quit question below appears only when none of these panels is open.
    for (const BackWay& way : backWays) {
        const SceneObject* panel = way.panel.get();
        if (panel == nullptr || !panel->activeInHierarchy()) continue;
        // A panel that does not offer its way back yet (the meter's NO THANKS) keeps the player.
        Button* back = way.button.get();
        if (back != nullptr && back->isActiveAndEnabled() && back->interactable) back->onClick.invoke();
        return;
    }
    setActive(QuitSetting, true);
}

void PlayScreen::FuncVehicle() {
    if (!endScreen::EndingBool) return;
    const ProgressStore& store = storeOf(engine());
    const int coins = store.getInt(ProgressKeys::coins);
    // Only the vehicle of the price step reached is looked at.
    std::string_view key;
    // Steps are tested from the highest down: 12000 coins pick quad3, and if that is owned nothing
    // opens, whatever the state of quad2. Below 5000 the key stays empty and the shop is not
    // offered.
    if (coins >= 20000) key = ProgressKeys::quad5;
    else if (coins >= 15000) key = ProgressKeys::quad4;
    else if (coins >= 10000) key = ProgressKeys::quad3;
    else if (coins >= 5000) key = ProgressKeys::quad2;
    if (key.empty() || store.getInt(key) == 1) return;
    setActive(Menu, false);
    setActive(Level, false);
    setActive(ModesPanel, false);
    setActive(VehiclePanel, true);
}

// Scrolls the list to the group of five holding the newest open level: with 7 open the slider goes
// to 0.33. A number above kLevelCount leaves it where it was.
void PlayScreen::levelScrollingFunc() {
    if (!LevelSlider) return;
    const int lock = storeOf(engine()).getInt(ProgressKeys::LockNumber);
    if (lock <= 5) LevelSlider->setValue(0.0f);
    else if (lock <= 10) LevelSlider->setValue(0.33f);
    else if (lock <= 15) LevelSlider->setValue(0.65f);
    else if (lock <= kLevelCount) LevelSlider->setValue(1.0f);
}

void PlayScreen::InitLevelsFunc() {
    ProgressStore& store = storeOf(engine());
    int lock = store.getInt(ProgressKeys::LockNumber);
    const int reached = store.getInt(ProgressKeys::LevelNumber);
    // A stored level beyond the open ones raises the open count to match, so the level last chosen
    // is not shown as locked.
    if (lock < reached) {
        store.setInt(ProgressKeys::LockNumber, reached);
        lock = reached;
    }
    // Each open level loses its lock, unlock marker and highlight, which also clears the previous
    // highlight when the list is redrawn after an unlock. With 3 open, indexes 0 to 2 are cleared,
    // index 2 is then highlighted and index 3 gets the unlock marker.
    for (int i = 0; i < lock && i < kLevelCount; ++i) {
        if (SceneObject* button = at(levels, i)) {
            if (auto* b = button->getComponent<Button>()) b->interactable = true;
        }
        setActiveAt(Lock, i, false);
        setActiveAt(LockRewardAd, i, false);
        setActiveAt(LetsPlay, i, false);
        switchAnimator(i, false);
    }
    // With no level open (a store edited by hand) there is nothing to highlight.
    if (lock >= 1) {
        setActiveAt(LetsPlay, lock - 1, true);
        switchAnimator(lock - 1, true);
    }
    // The next level's unlock marker, which the last level never shows.
    if (lock < kLevelCount - 1) setActiveAt(LockRewardAd, lock, true);
    showBestTimes(lock);
}

void PlayScreen::showBestTimes(int lock) {
    const RunRecords* records = engine().find<RunRecords>();
    for (int i = 0; i < kLevelCount && static_cast<std::size_t>(i) < BestTimes.size(); ++i) {
        Text* label = BestTimes[static_cast<std::size_t>(i)].get();
        if (label == nullptr) continue;
        // Records are looked up by level number, hence i + 1. Without RunRecords, or for a level
        // still locked, there is no time and the label is blanked and hidden.
        const std::optional<double> best =
            records != nullptr && i < lock ? records->bestOfLevel(i + 1) : std::nullopt;
        label->text = best ? "BEST " + RunRecords::clockText(*best) : "";
        label->object().setActive(best.has_value());
    }
}

// Moves the highlight to the stored level. A stored 0 gives index -1, which at() turns into null,
// so nothing is highlighted.
void PlayScreen::LevelAnim() {
    for (int i = 0; i < kLevelCount; ++i) switchAnimator(i, false);
    switchAnimator(storeOf(engine()).getInt(ProgressKeys::LevelNumber) - 1, true);
}

void PlayScreen::switchAnimator(int index, bool on) {
    if (SceneObject* button = at(levels, index)) {
        if (auto* animator = button->getComponent<Animator>()) animator->setBool(kHighlightParameter, on);
    }
}

void PlayScreen::Modes(int i) { storeOf(engine()).setInt(ProgressKeys::Modes, i); }

void PlayScreen::ModesContinue() {
    ProgressStore& store = storeOf(engine());
    const int mode = store.getInt(ProgressKeys::Modes);
    if (mode == 0) {
        setActive(Level, true);
        return;
    }
    if (mode != 1 && mode != 2) return;
    // Level 0 marks a free mode run; LevelContinue replaces it when the player comes back to the
    // level mode.
    store.setInt(ProgressKeys::LevelNumber, 0);
    confirm("ShowInterstitialAdMode", &PlayScreen::ShowInterstitialAdMode);
}

void PlayScreen::level(int i) {
    storeOf(engine()).setInt(ProgressKeys::LevelNumber, i);
    if (LevelProblem) LevelProblem->object().setActive(false);
}

void PlayScreen::LevelContinue() {
    // Back from the free mode the stored level is 0: PLAY starts the highest open level (the one
    // the list highlights) rather than the open world under the level mode.
    ProgressStore& store = storeOf(engine());
    const int lock = store.getInt(ProgressKeys::LockNumber);
    if (store.getInt(ProgressKeys::Modes) == 0 && store.getInt(ProgressKeys::LevelNumber) == 0 && lock >= 1) {
        store.setInt(ProgressKeys::LevelNumber, std::min(lock, kLevelCount));
    }
    const int n = store.getInt(ProgressKeys::LevelNumber);
    // Checked before confirm, so a refused level starts neither the loading panel nor the timers.
    if (std::find(unusableLevels.begin(), unusableLevels.end(), n) != unusableLevels.end()) {
        if (LevelProblem) {
            LevelProblem->text = "LEVEL " + std::to_string(n) + " CANNOT BE PLAYED: ITS FILE IS MISSING OR DAMAGED";
            LevelProblem->object().setActive(true);
        }
        return;
    }
    confirm("ShowInterstitialAd", &PlayScreen::ShowInterstitialAd);
}

// The loading panel appears at once, the interstitial call follows after 0.5 seconds and the scene
// load after 1 second. While that panel is up, onFrame ignores the back key.
void PlayScreen::confirm(const char* interstitialCall, void (PlayScreen::*interstitial)()) {
    setActive(loading, true);
    invoke("LoadScene", kLoadDelaySeconds, &PlayScreen::LoadScene);
    invoke(interstitialCall, kInterstitialDelaySeconds, interstitial);
    if (FirebaseRemoteConfigController::Instance->showMRECAdsMenu) MRECViewController::instance->ShowAd();
}

void PlayScreen::ShowInterstitialAd() { NewAds::instance->BeforeGameplay(); }

void PlayScreen::ShowInterstitialAdMode() { NewAds::instance->ModeSelect(); }

void PlayScreen::LoadScene() {
    engine().loadScene(kDemoScene);
    // Both ads are hidden whether or not the remote settings had them shown.
    MRECViewController::instance->HideAd();
    BannerViewController::instance->HideAd();
}

void PlayScreen::UnlockOneLevel() {
    ProgressStore& store = storeOf(engine());
    const int lock = store.getInt(ProgressKeys::LockNumber);
    // With every level open the count stays as it is, but the list is still redrawn.
    if (lock < kLevelCount) store.setInt(ProgressKeys::LockNumber, lock + 1);
    InitLevelsFunc();
}

}  // namespace tq
