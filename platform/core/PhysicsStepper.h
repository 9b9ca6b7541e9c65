#pragma once

namespace tq {

// The physics world as the frame sees it: one fixed step at a time. The world reports trigger
// enter and exit through Engine::raiseTriggerEnter / raiseTriggerExit during the step.
class PhysicsStepper {
public:
    virtual ~PhysicsStepper() = default;
    virtual void stepPhysics(float fixedDeltaSeconds) = 0;
};

}  // namespace tq
