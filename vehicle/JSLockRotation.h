#pragma once

#include <glm/vec3.hpp>

#include "platform/core/Behaviour.h"
#include "platform/core/Handle.h"
#include "platform/core/SceneObject.h"

namespace tq {

// Keeps its object at the wheel, moved along the wheel's forward axis by the object's own local
// z on its first frame, without taking the wheel's turn: a mudguard that rides the suspension
// but does not spin.
class JSLockRotation : public Behaviour {
public:
    Handle<SceneObject> wheel;

    void onFirstFrame() override;
    void onFrame() override;

private:
    // Local position on the first frame; only z is used.
    glm::vec3 initialPosition{0.0f};
};

}  // namespace tq
