/*
 * Polls keys and on-screen buttons once a frame and switches the objects of the light groups
 * active or inactive. Headlights, signals and extra lights keep a flag that a press flips; reverse
 * and brake lights have no flag and follow their key directly. The signal group also has a routine
 * that inverts its lamps at a fixed interval, started and stopped with its flag.
 */
#include "vehicle/JSVehicleLightControl.h"

#include "platform/core/Engine.h"
#include "platform/input/Input.h"

namespace tq {

void JSVehicleLightControl::setActive(const std::vector<Handle<SceneObject>>& elements, bool active) {
    for (const Handle<SceneObject>& element : elements) {
        if (element) element->setActive(active);
    }
}

void JSVehicleLightControl::onFrame() {
    if (!mobileInputController) {
        mobileInputController = Handle<JSInputController>(engine().findObjectOfType<JSInputController>());
    }
    const Input& in = input();
    JSInputController* driver = mobileInputController.get();

    // The button is asked only when the key was not pressed, so a click pending in the same frame
    // as the key toggles again on a later frame.
    if (in.getKeyDown(Key::H) || (driver != nullptr && clicked(driver->headLightsButton))) {
        lightsOn = !lightsOn;
        ToggleLights();
    }
    if (in.getKeyDown(Key::T) || (driver != nullptr && clicked(driver->signalLightsButton))) {
        signalOn = !signalOn;
        ToggleSignal();
    }
    if (in.getKeyDown(Key::E) || (driver != nullptr && clicked(driver->extraLightsButton))) {
        extraLightsOn = !extraLightsOn;
        ToggleExtraLights();
    }
    // A held key sets the group again each frame; the frame of its release is what turns the group
    // off.
    if (in.getKey(Key::S)) ToggleReverseLights(true);
    if (in.getKeyUp(Key::S)) ToggleReverseLights(false);
    if (in.getKey(Key::Space)) ToggleBrakeLights(true);
    if (in.getKeyUp(Key::Space)) ToggleBrakeLights(false);
}

void JSVehicleLightControl::ToggleLights() { setActive(headlightElements, lightsOn); }

void JSVehicleLightControl::ToggleExtraLights() { setActive(extraLightsElements, extraLightsOn); }

void JSVehicleLightControl::ToggleReverseLights(bool isOn) { setActive(reverseLightsElements, isOn); }

void JSVehicleLightControl::ToggleBrakeLights(bool isOn) { setActive(brakeLightsElements, isOn); }

void JSVehicleLightControl::ToggleSignal() {
    if (signalOn) {
        StartFlickering();
    } else {
        StopFlickering();
    }
    // Runs after the start or stop, so a lamp caught lit in mid-blink still goes dark when the
    // signal is switched off.
    setActive(signalElements, signalOn);
}

void JSVehicleLightControl::StartFlickering() {
    // Keeps a second routine from starting, which would invert the lamps twice per interval.
    if (isFlickering) return;
    isFlickering = true;
    flickerRoutine_ = startRoutine(FlickerCoroutine());
}

void JSVehicleLightControl::StopFlickering() {
    if (!isFlickering) return;
    isFlickering = false;
    stopRoutine(flickerRoutine_);
}

Routine JSVehicleLightControl::FlickerCoroutine() {
    while (isFlickering) {
        // Inverts each lamp from its own state, so lamps that start alike stay in step.
        for (const Handle<SceneObject>& element : signalElements) {
            if (element) element->setActive(!element->activeSelf());
        }
        co_await waitSeconds(flickerSpeed);
    }
}

}  // namespace tq
