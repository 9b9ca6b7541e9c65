/*
 * Polls the P key and the on-screen button, flips one flag, and brings the sound, the flicker
 * timer and the lamps in line with it. While the flag is set, the timer keeps inverting lamp
 * objects until the next flip cancels it. Empty sound and light handles are skipped.
 */
#include "vehicle/JSPoliceSiren.h"

#include "platform/core/Engine.h"
#include "platform/input/Input.h"

namespace tq {

namespace {
constexpr double kFlickerPeriodSeconds = 0.1;
constexpr float kRedFlipChance = 0.8f;
// Above every value drawn: the blue lights flip on every call, yet each still takes its draw.
constexpr float kBlueFlipLimit = 1.5f;
}  // namespace

void JSPoliceSiren::onFrame() {
    if (!mobileInputController) {
        mobileInputController = Handle<JSInputController>(engine().findObjectOfType<JSInputController>());
    }
    const JSInputController* driver = mobileInputController.get();
    // The button is not asked in a frame where P goes down, so the two together flip the siren
    // once in that frame.
    const bool clicked = !input().getKeyDown(Key::P) && driver != nullptr && driver->sirenButton &&
                         driver->sirenButton->IsButtonClicked();
    if (input().getKeyDown(Key::P) || clicked) {
        isSirenOn = !isSirenOn;
        ToggleSirenLights();
        // The flicker leaves lamps in mixed states, so both groups are set outright after the
        // timer starts or stops; switching off ends with them dark.
        ToggleLightsVisibility(redLights, isSirenOn);
        ToggleLightsVisibility(blueLights, isSirenOn);
    }
}

void JSPoliceSiren::ToggleSirenLights() {
    if (isSirenOn) {
        invokeRepeating("FlickerLights", 0.0, kFlickerPeriodSeconds, &JSPoliceSiren::FlickerLights);
        if (sirenSound) sirenSound->play();
    } else {
        cancelInvoke("FlickerLights");
        if (sirenSound) sirenSound->stop();
    }
}

void JSPoliceSiren::ToggleLightsVisibility(const std::vector<Handle<SceneObject>>& lights, bool isEnabled) {
    for (const Handle<SceneObject>& light : lights) {
        if (light) light->setActive(isEnabled);
    }
}

void JSPoliceSiren::FlickerLights() {
    for (const Handle<SceneObject>& light : redLights) {
        // The draw comes before the handle test, so an empty entry uses up a number too.
        if (random().value() < kRedFlipChance && light) light->setActive(!light->activeSelf());
    }
    for (const Handle<SceneObject>& light : blueLights) {
        if (random().value() < kBlueFlipLimit && light) light->setActive(!light->activeSelf());
    }
}

}  // namespace tq
