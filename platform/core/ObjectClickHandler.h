#pragma once

#include <glm/vec2.hpp>

namespace tq {

// A component that answers the player pressing the mouse button or touching the screen over its
// object's collider, seen through the main camera (the scene's object clicks find it).
class ObjectClickHandler {
public:
    virtual ~ObjectClickHandler() = default;
    // `screenPoint`: pixels, origin at the lower left.
    virtual void onObjectClicked(glm::vec2 screenPoint) = 0;
};

}  // namespace tq
