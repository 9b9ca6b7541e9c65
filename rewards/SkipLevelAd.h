#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Handle.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Controls.h"

namespace tq {

class endScreen;

// The result screen's skip of the level, paid for with an ad; in the free modes the screen
// offers home and retry instead.
class SkipLevelAd : public Behaviour {
public:
    Handle<Text> NointernetAccess;
    Handle<endScreen> SkipBtn;
    Handle<SceneObject> skipAd;
    Handle<SceneObject> Nothanks;
    Handle<SceneObject> Home;
    Handle<SceneObject> Retry;

    void onFirstFrame() override;
    void SkipAdRewarded();

private:
    void showStatus(const char* text);
};

}  // namespace tq
