#pragma once

#include "platform/core/Behaviour.h"

namespace tq {

// A pointer that turns every frame towards the nearest remaining checkpoint, world up kept up;
// with none left it keeps its last direction.
class arrow : public Behaviour {
public:
    void onFrame() override;
};

}  // namespace tq
