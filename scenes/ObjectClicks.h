#pragma once

#include <glm/vec2.hpp>

#include "platform/core/Behaviour.h"
#include "platform/core/ObjectClickHandler.h"

namespace tq {

class Engine;

// Turns mouse presses and new touches that reach no on-screen control into clicks on the scene
// object under them: a ray from the main camera through the point, and the object of the first
// collider it hits hears of it through its ObjectClickHandler components.
class ObjectClicks : public Behaviour {
public:
    void onFrame() override;

    // Adds one to the scene unless there is one already.
    static ObjectClicks& ensure(Engine& engine);

private:
    void clickAt(glm::vec2 screenPoint);
};

}  // namespace tq
