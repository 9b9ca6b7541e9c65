#pragma once

#include "platform/core/Behaviour.h"

namespace tq {

// Hides its own object `seconds` after it is shown, unless something hid it before (the
// instructions of a run give way to the road by themselves).
class AutoHide : public Behaviour {
public:
    float seconds = 8.0f;

    void onEnable() override;
    void Hide();
};

}  // namespace tq
