#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Handle.h"
#include "platform/ui/Canvas.h"

namespace tq {

// The gameplay scene's pause menu: slows the game almost to a stop while its canvas shows, and
// offers resume, restart, skipping the level for coins and the ways back to the main menu. It
// also shows the gameplay banner when the scene starts.
class Pause : public Behaviour {
public:
    Handle<Canvas> PauseMenu;

    // Not 0: physics, the countdown and pending calls go on, a thousand times slower.
    static constexpr float kPausedTimeScale = 0.001f;
    static constexpr double kLeaveDelaySeconds = 0.1;
    static constexpr int kSkipPrice = 2500;

    void onCreate() override;
    void onFirstFrame() override;
    void onFrame() override;

    void PauseBtn();
    void ResumeBtn();
    void RestartBtn();
    void MenuBtn();
    void SkipBtn();
    void YesBtn();
    void NoBtn();

    void LoadSceneDemo();
    void LoadSceneJun();

private:
    void showMenu(bool shown);
    void leavingAd();
};

}  // namespace tq
