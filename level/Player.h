#pragma once

#include "cameras/JSFollowCamera.h"
#include "level/RunOutcome.h"
#include "level/RunClock.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Handle.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Controls.h"

namespace tq {

// The checkpoint run, on the vehicle: counts the checkpoints, collects them, and wins the run
// when all are collected or the finish is reached; a fall out of the world loses it. Either
// outcome shows its panel, and 3 s later records the result and moves on to the result scene.
class Player : public Behaviour {
public:
    Handle<JSFollowCamera> JSPlayer;
    bool Ads = false;
    // The result of the last run: 1 won, 0 lost.
    static int winlose;
    Handle<Text> RemainCk;
    Handle<Text> TotalCk;
    Handle<SceneObject> WinPanel;
    Handle<SceneObject> LosePanel;
    int totalcubes = 0;
    int i = 0;
    Handle<AudioSource> CubeAud;
    Handle<Canvas> loadingPanel;
    // The HUD's run clock: stopped when an outcome starts, its time counted when a win is paid.
    Handle<RunClock> RunTimer;

    static constexpr int kWinCoins = 1500;
    static constexpr double kOutcomeDelaySeconds = 3.0;
    static constexpr double kLoadDelaySeconds = 0.2;

    void onFirstFrame() override;
    void onTriggerEnter(SceneObject& other) override;

    void Win();
    void Lose();
    void NextLoadScene();

private:
    // Starts this script's outcome when none has started in the run (any script's); false when
    // one has.
    bool startOutcome(RunOutcome::Way way);
};

}  // namespace tq
