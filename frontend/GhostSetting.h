#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Handle.h"
#include "platform/ui/Controls.h"

namespace tq {

// The GHOST button of the settings: each press shows or hides the ghost of the best run in the
// next levels played, and stores the choice.
class GhostSetting : public Behaviour {
public:
    Handle<Text> GhostLabel;

    void onCreate() override;
    void Toggle();

private:
    void show();
};

}  // namespace tq
