#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Handle.h"
#include "platform/ui/Canvas.h"

namespace tq {

// Holds the level still while a full-screen ad (or the ad inspector) or the consent form covers
// it, as the pause menu does (the same slowed time scale: countdown, physics and pending calls),
// and gives back the time scale it found when the cover goes, so a game the player paused stays
// paused. Once the loading screen to the result is up the run is over and is left as it goes.
class AdPause : public Behaviour {
public:
    Handle<Canvas> loadingPanel;

    void onCreate() override;
    void onFrame() override;

    bool holding() const { return holding_; }

private:
    void follow();

    bool holding_ = false;
    float resumeTimeScale_ = 1.0f;
};

}  // namespace tq
