#pragma once

#include <glm/vec2.hpp>

#include "platform/audio/AudioSource.h"
#include "platform/core/Animator.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Handle.h"
#include "platform/core/ObjectClickHandler.h"

namespace tq {

// A door that opens and closes when the player clicks or taps it: each click on the door's own
// collider flips the animator's "IsOpen" and plays the open or the close sound. The animator
// stays off until the first click, so the door keeps its modelled pose until then.
class JSVehicleDoor : public Behaviour, public ObjectClickHandler {
public:
    Handle<Animator> doorAnimator;
    Handle<AudioSource> openSound;
    Handle<AudioSource> closeSound;

    void onCreate() override;
    void onObjectClicked(glm::vec2 screenPoint) override;

    // Whether the ray from the main camera through the click first hits this object's collider.
    bool IsClickOnDoor();

    bool open() const { return isOpen; }

private:
    bool isOpen = false;
    glm::vec2 clickPoint_{0.0f};
};

}  // namespace tq
