#pragma once

#include "platform/audio/AudioListener.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Handle.h"
#include "platform/render/Camera.h"
#include "vehicle/JSInputController.h"

namespace tq {

// Cycles the player through the cameras of the driver input, one camera and one audio listener
// enabled at a time. Only rendering and hearing switch; the behaviours on the cameras keep running.
class JSCameraSwitcher : public Behaviour {
public:
    Handle<JSInputController> inputController;

    void onFirstFrame() override;
    // Bound to a button of the gameplay screen.
    void SwitchCamera();

    int index() const { return currentIndex; }

private:
    Handle<Camera> currentCamera;
    Handle<AudioListener> currentAudioListener;
    int currentIndex = 0;
};

}  // namespace tq
