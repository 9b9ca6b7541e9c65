#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Handle.h"
#include "platform/core/Routine.h"
#include "platform/ui/Controls.h"

namespace tq {

// The loading bar: fills at a fixed speed from empty each time it is enabled, with a percentage
// label. Driven by time alone, not by what is loading.
class LoadingBarManager : public Behaviour {
public:
    Handle<Image> fillImage;
    float fillSpeed = 1.0f;  // bar units per second
    float maxValue = 100.0f;
    float currentValue = 0.0f;
    Handle<Text> Percentage;

    void onEnable() override;
    // Sets the bar directly, clamped to 0..maxValue; the label follows on the routine's next step.
    void SetProgress(float progress);
    Routine AnimateLoadingBar();

private:
    void setFill();
};

}  // namespace tq
