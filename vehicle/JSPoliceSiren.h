#pragma once

#include <vector>

#include "platform/audio/AudioSource.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Handle.h"
#include "platform/core/SceneObject.h"
#include "vehicle/JSInputController.h"

namespace tq {

// The siren: P or the SIREN button switches its sound and its red and blue lights; while it is
// on the lights flicker every 0.1 s, each red one flipping with a chance of 0.8, each blue one
// every time.
class JSPoliceSiren : public Behaviour {
public:
    void onFrame() override;

    void ToggleSirenLights();
    void ToggleLightsVisibility(const std::vector<Handle<SceneObject>>& lights, bool isEnabled);
    void FlickerLights();

    bool sirenOn() const { return isSirenOn; }

private:
    bool isSirenOn = false;

public:
    Handle<AudioSource> sirenSound;
    std::vector<Handle<SceneObject>> redLights;
    std::vector<Handle<SceneObject>> blueLights;

private:
    Handle<JSInputController> mobileInputController;
};

}  // namespace tq
