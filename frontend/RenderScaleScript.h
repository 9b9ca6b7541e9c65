#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Handle.h"
#include "platform/ui/Controls.h"

namespace tq {

// The render scale button next to the graphics quality buttons: each press takes the next of
// automatic, 100, 85, 70 and 50 %, applies it at once and stores it for the next start.
class RenderScaleScript : public Behaviour {
public:
    Handle<Text> ScaleLabel;

    // Shows the scale the run has now (the start of the game applied the stored one, or the
    // command line's).
    void onCreate() override;

    void NextScale();

private:
    void show();
};

}  // namespace tq
