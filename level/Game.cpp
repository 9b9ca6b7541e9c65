/*
 * Sets up a run from the saved level number and mode, then counts its time down. onCreate chooses
 * level objects, scenery and whether the timer runs; onFrame feeds the countdown. When time runs
 * out first, control passes through delayed calls from UpdateLevelTimer to Lose to NextLoadScene,
 * with RunOutcome deciding whether the time-out counts.
 */
#include "level/Game.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "ads/BannerViewController.h"
#include "ads/InterstitialAdController.h"
#include "level/Player.h"
#include "level/RunOutcome.h"
#include "level/SceneRefs.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/render/Light.h"
#include "progress/GameConstants.h"
#include "progress/ProgressKeys.h"
#include "progress/ProgressStore.h"

namespace tq {

// Takes the level number as the player sees it, from 1, not the index into level.
bool Game::isSnowLevel(int levelNumber) {
    switch (levelNumber) {
        case 2: case 3: case 6: case 9: case 10: case 12: case 14: case 17: case 18:
            return true;
        default:
            return false;
    }
}

// The index is zero-based, while the message gives the number from 1. An unset slot is reported
// like an index out of range.
void Game::activateLevel(int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= level.size() || !level[static_cast<std::size_t>(index)]) {
        log().error("Game: there is no level object " + std::to_string(index + 1));
        return;
    }
    level[static_cast<std::size_t>(index)]->setActive(true);
}

void Game::applyEnvironment(bool snow) {
    SceneRefs::setActive(MountainEnv, !snow);
    SceneRefs::setActive(SnowEnv, snow);
    SceneRefs::setActive(SnowParticle, snow);
    const float intensity = snow ? kSnowLightIntensity : kMountainLightIntensity;
    for (const Handle<SceneObject>* carrier : {&light1, &light2}) {
        // Either light may be left unset in the scene; the other is still adjusted.
        if (!*carrier) continue;
        if (Light* light = (*carrier)->getComponent<Light>()) light->intensity = intensity;
    }
    if (Sky* sky = engine().findObjectOfType<Sky>()) {
        const SkyMaterialRef& look = snow ? skySnow : skyMountain;
        if (look) sky->material = look;
    }
}

void Game::onCreate() {
    RunOutcome::begin();
    SceneRefs::setActive(InstructionPanel, true);
    const ProgressStore& store = engine().require<ProgressStore>();
    // Zero stands for the open world, which has no countdown.
    const int n = store.getInt(ProgressKeys::LevelNumber);
    const int mode = store.getInt(ProgressKeys::Modes);
    if (n != 0) {
        SceneRefs::setText(levelNumb, "LEVEL " + std::to_string(n));
        activateLevel(n - 1);
    } else {
        SceneRefs::setText(levelNumb, "Open World");
        // One level of each stretch of the route, so the three do not overlap.
        activateLevel(random().range(2, 6));
        activateLevel(random().range(7, 12));
        activateLevel(random().range(13, 18));
        applyEnvironment(mode == 2);
    }
    // A numbered level takes its scenery from the level list only in mode 0; in other modes
    // nothing is switched here.
    if (mode == 0 && n != 0) applyEnvironment(isSnowLevel(n));
    timeroff = n == 0;
    SceneRefs::setActive(timerImg, !timeroff);
}

void Game::onFrame() {
    if (timeroff) {
        SceneRefs::setText(timer, "00:00");
        return;
    }
    totalTime -= time().deltaSeconds;
    UpdateLevelTimer(totalTime);
}

// Minutes are floored and seconds rounded separately, so the seconds can reach 60 and must carry:
// 119.6 gives 1 minute and 60 seconds, shown as 02:00.
std::string Game::countdownText(float totalSeconds) {
    int minutes = static_cast<int>(std::floor(totalSeconds / 60.0f));
    // Round half to even, as the countdown has always shown it (59.5 s reads 01:00, 58.5 s 00:58).
    int seconds = static_cast<int>(std::nearbyint(std::fmod(totalSeconds, 60.0f)));
    if (seconds == 60) {
        seconds = 0;
        minutes += 1;
    }
    char text[32];
    std::snprintf(text, sizeof text, "%02d:%02d", minutes, seconds);
    return text;
}

// Ads latches at the first negative time, so the loss is started at most once and the text stays
// at 00:00 afterwards. At exactly zero the run is still on.
void Game::UpdateLevelTimer(float totalSeconds) {
    if (totalTime < 0.0f && !Ads) {
        Ads = true;
        SceneRefs::setText(timer, "00:00");
        // An outcome that started before the time ran out decides the run.
        if (RunOutcome::claim(RunOutcome::Way::TimeUp, 0.0f)) {
            SceneRefs::setActive(LosePanel, true);
            invoke("Lose", kLoseDelaySeconds, &Game::Lose);
        }
    } else if (!Ads) {
        SceneRefs::setText(timer, countdownText(totalSeconds));
    }
}

// The scene change is scheduled before the ad is requested, so it does not depend on an ad
// controller being there.
void Game::Lose() {
    Player::winlose = 0;
    invoke("NextLoadScene", kLoadDelaySeconds, &Game::NextLoadScene);
    SceneRefs::setEnabled(loadingPanel, true);
    // The time-out always asks for an interstitial; no switch gates it.
    if (InterstitialAdController* ads = InterstitialAdController::instance.get()) ads->ShowAd();
}

void Game::NextLoadScene() {
    engine().loadScene(kEndingScene);
    if (BannerViewController* banner = BannerViewController::instance.get()) banner->HideAd();
}

}  // namespace tq
