#pragma once

#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Handle.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Button.h"
#include "progress/LevelUnlocker.h"

namespace tq {

// The main menu: repairs and initialises the stored progress when the scene starts, opens the
// first panel (or the level or mode panel on the way back from a run), draws the level list
// from the number of open levels, stores the chosen mode and level and starts the gameplay
// scene a second after the player confirms.
class PlayScreen : public LevelUnlocker {
public:
    static constexpr double kLoadDelaySeconds = 1.0;
    static constexpr double kInterstitialDelaySeconds = 0.5;
    // The bool parameter of a level button's animator that runs its highlight.
    static constexpr const char* kHighlightParameter = "Highlight";

    Handle<SceneObject> Menu;
    Handle<SceneObject> Level;
    Handle<SceneObject> QuitSetting;
    Handle<SceneObject> loading;
    Handle<SceneObject> ModesPanel;
    Handle<SceneObject> VehiclePanel;
    Handle<Text> CoinsTxt;
    Handle<SceneObject> PrivacyPanel;
    std::vector<Handle<SceneObject>> levels;
    std::vector<Handle<SceneObject>> Lock;
    std::vector<Handle<SceneObject>> LetsPlay;
    std::vector<Handle<SceneObject>> LockRewardAd;
    Handle<SceneObject> Trucks;
    Handle<Scrollbar> LevelSlider;
    // Levels whose file cannot be used (missing or damaged): PLAY tells the player so on
    // `LevelProblem` instead of starting a level that cannot be won.
    std::vector<int> unusableLevels;
    Handle<Text> LevelProblem;
    // The best win time on each level button, level n at index n - 1; shown on open levels.
    std::vector<Handle<Text>> BestTimes;
    // Where the back key goes below the first panel: each panel's own way back (its BACK, CLOSE
    // or OK button), the topmost panel first. Set by the scene; with none, it asks to quit.
    struct BackWay {
        Handle<SceneObject> panel;
        Handle<Button> button;
    };
    std::vector<BackWay> backWays;

    void onCreate() override;
    void onFirstFrame() override;
    void onFrame() override;

    void Modes(int i);
    void ModesContinue();
    void level(int i);
    void LevelAnim();
    void LevelContinue();

    void LoadScene();
    void ShowInterstitialAd();
    void ShowInterstitialAdMode();
    void UnlockOneLevel() override;

    void FuncVehicle();
    void levelScrollingFunc();
    void InitLevelsFunc();

private:
    void switchAnimator(int index, bool on);
    // The best of any quad on each of the first `lock` level buttons; none on the others.
    void showBestTimes(int lock);
    void confirm(const char* interstitialCall, void (PlayScreen::*interstitial)());
};

}  // namespace tq
