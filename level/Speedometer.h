#pragma once

#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Handle.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Controls.h"

namespace tq {

// The HUD's speed read-out: the active vehicle's speed in whole km/h, and a bar filled up to
// `fullScaleKmh`.
class Speedometer : public Behaviour {
public:
    std::vector<Handle<SceneObject>> vehicles;
    Handle<Text> label;
    Handle<Image> bar;
    float fullScaleKmh = 80.0f;

    void onFrame() override;
};

}  // namespace tq
