#pragma once

#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Handle.h"
#include "platform/render/Camera.h"
#include "vehicle/JSCustomButton.h"

namespace tq {

// The gameplay screen's driver input: every frame it turns the driving buttons and the keys
// (W/S/A/D and the arrows, held) into a vertical input of -1, 0 or +1 and a smoothed horizontal
// input between -1 (left) and +1 (right). It also holds the light, siren and brake buttons and the
// cameras the player can switch between.
class JSInputController : public Behaviour {
public:
    Handle<JSCustomButton> accelerateButton;
    Handle<JSCustomButton> revButton;
    Handle<JSCustomButton> leftButton;
    Handle<JSCustomButton> rightButton;
    Handle<JSCustomButton> brakeButton;
    Handle<JSCustomButton> headLightsButton;
    Handle<JSCustomButton> sirenButton;
    Handle<JSCustomButton> signalLightsButton;
    Handle<JSCustomButton> extraLightsButton;
    // Input units per second.
    float steerSpeed = 2.0f;

    std::vector<Handle<Camera>> cameras;

    float GetVerticalInput() const { return verticalInput; }
    float GetHorizontalInput() const { return horizontalInput; }

    void onFrame() override;

private:
    static bool pressed(const Handle<JSCustomButton>& button) { return button && button->IsButtonPressed(); }

    float verticalInput = 0.0f;
    float horizontalInput = 0.0f;
};

}  // namespace tq
