#pragma once

#include "platform/core/Behaviour.h"

namespace tq {

// The start-up loading screen: shows the run's first interstitial if its switch allows and a
// unit is ready, and moves on to the main menu 10 s after its first frame.
class LoadingScene : public Behaviour {
public:
    static constexpr double kLoadDelaySeconds = 10.0;

    bool appopen = false;

    void onFirstFrame() override;
    void onFrame() override;
    void LoadScene();
};

}  // namespace tq
