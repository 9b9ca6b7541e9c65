#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Handle.h"
#include "platform/ui/Controls.h"

namespace tq {

// Fails the run when the vehicle leaves the play volume: a red message, and 2 s later the
// result scene, with no loading screen and no ad.
class loser : public Behaviour {
public:
    Handle<Text> Winfailtxt;
    bool Ads = false;

    static constexpr const char* kFailText = "OPPS! Level Failed. You\nbetter Luck next time.";
    static constexpr double kLoseDelaySeconds = 2.0;

    void onTriggerExit(SceneObject& other) override;
    void Lose();
};

}  // namespace tq
