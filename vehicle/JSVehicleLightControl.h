#pragma once

#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Handle.h"
#include "platform/core/SceneObject.h"
#include "vehicle/JSInputController.h"

namespace tq {

// Switches a vehicle's light groups: headlights (H or the LIGHTS button), blinking signal lights
// (T or SIGNAL), extra lights (E or EXTRA), and reverse and brake lights that follow the S and
// Space keys. A light is on while its object is active.
class JSVehicleLightControl : public Behaviour {
public:
    std::vector<Handle<SceneObject>> headlightElements;
    std::vector<Handle<SceneObject>> signalElements;
    std::vector<Handle<SceneObject>> extraLightsElements;
    std::vector<Handle<SceneObject>> reverseLightsElements;
    std::vector<Handle<SceneObject>> brakeLightsElements;

    void onFrame() override;

    void ToggleLights();
    void ToggleSignal();
    void ToggleExtraLights();
    void ToggleReverseLights(bool isOn);
    void ToggleBrakeLights(bool isOn);
    void StartFlickering();
    void StopFlickering();
    Routine FlickerCoroutine();

    // Whether the signal lights are blinking.
    bool flickering() const { return isFlickering; }

private:
    static void setActive(const std::vector<Handle<SceneObject>>& elements, bool active);
    static bool clicked(const Handle<JSCustomButton>& button) { return button && button->IsButtonClicked(); }

    bool lightsOn = false;
    bool signalOn = false;
    bool extraLightsOn = false;
    // Seconds between two inversions of the signal lights.
    const float flickerSpeed = 0.5f;
    bool isFlickering = false;
    Handle<JSInputController> mobileInputController;

    RoutineId flickerRoutine_{};
};

}  // namespace tq
