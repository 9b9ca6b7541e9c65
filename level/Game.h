#pragma once

#include <string>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Handle.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Sky.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Controls.h"

namespace tq {

// The gameplay scene's level set-up and countdown: shows the chosen level (three random ones in
// the free mode), dresses the world as mountain or snow, writes the level title, and counts the
// five minutes down, failing the run when the time is up.
class Game : public Behaviour {
public:
    // Level n at index n - 1.
    std::vector<Handle<SceneObject>> level;
    Handle<SceneObject> MountainEnv;
    Handle<SceneObject> SnowEnv;
    Handle<SceneObject> light1;
    Handle<SceneObject> light2;
    SkyMaterialRef skyMountain;
    SkyMaterialRef skySnow;
    float totalTime = 300.0f;
    Handle<Text> timer;
    Handle<SceneObject> timerImg;
    bool timeroff = false;
    Handle<SceneObject> LosePanel;
    bool Ads = false;
    Handle<Canvas> loadingPanel;
    Handle<Text> levelNumb;
    Handle<SceneObject> InstructionPanel;
    Handle<SceneObject> SnowParticle;

    static constexpr float kMountainLightIntensity = 1.75f;
    static constexpr float kSnowLightIntensity = 1.2f;
    static constexpr double kLoseDelaySeconds = 3.0;
    static constexpr double kLoadDelaySeconds = 0.2;
    // The numbered levels dressed in snow when no free mode is chosen; the others are mountain.
    static bool isSnowLevel(int levelNumber);
    // The countdown as the timer shows it: "MM:SS", zero-padded.
    static std::string countdownText(float totalSeconds);

    // The set-up runs as the object is created, before any script of the scene has its first
    // frame, so the checkpoint count sees the level's checkpoints.
    void onCreate() override;
    void onFrame() override;

    void UpdateLevelTimer(float totalSeconds);
    void Lose();
    void NextLoadScene();

private:
    void applyEnvironment(bool snow);
    void activateLevel(int index);
};

}  // namespace tq
