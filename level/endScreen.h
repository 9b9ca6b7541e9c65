#pragma once

#include "platform/audio/AudioSource.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Handle.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Controls.h"

namespace tq {

// The result screen: plays its music at the stored volume, shows a loading overlay for a
// second, then the win or the fail panel with the result reported to analytics, and offers the
// ways back to the main menu.
class endScreen : public Behaviour {
public:
    Handle<SceneObject> Loading;
    Handle<SceneObject> winpanel;
    Handle<SceneObject> losepanel;
    Handle<SceneObject> QuitSetting;
    // When true, the next start of the main menu opens the level (or mode) panel directly.
    static bool EndingBool;
    Handle<AudioSource> BkMusic;
    // On the win panel: the run's time, the best of the level with this quad, and the mark of a
    // new best.
    Handle<Text> RunTimeText;
    Handle<Text> BestTimeText;
    Handle<SceneObject> NewBestText;

    static constexpr double kResultDelaySeconds = 1.0;
    static constexpr const char* kAnalyticsEvent = "Level_Number";

    void onFirstFrame() override;
    void onFrame() override;

    void func();
    void RestartBtn();
    void NextLevelBtn();
    void MenuBtn();
    // The grant of the skip paid for with a rewarded ad.
    void SkipLevelReward();

private:
    void hideAds();
    void showRunTime();
};

}  // namespace tq
