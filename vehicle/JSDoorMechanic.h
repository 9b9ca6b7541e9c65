#pragma once

#include <glm/gtc/quaternion.hpp>

#include "platform/audio/AudioSource.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Handle.h"
#include "platform/input/Key.h"

namespace tq {

// A door that swings about its local up axis by `angle` degrees when `toggleKey` is pressed, and
// back on the next press, from wherever it is at the time.
class JSDoorMechanic : public Behaviour {
public:
    // Opening angle about the local up axis, degrees.
    float angle = 90.0f;
    // Progress of the swing per second: it takes 1 / speed seconds.
    float speed = 90.0f;
    Key toggleKey = Key::Space;
    // Either may be empty: the door then swings silently.
    Handle<AudioSource> openSound;
    Handle<AudioSource> closeSound;

    void onFirstFrame() override;
    void onFrame() override;

    Routine RotateDoor(glm::quat startRotation, glm::quat targetRotation);
    void PlaySound(const Handle<AudioSource>& sound);

    bool open() const { return isOpen; }

private:
    bool isOpen = false;
    glm::quat closedRotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::quat initialRotation{1.0f, 0.0f, 0.0f, 0.0f};
};

}  // namespace tq
