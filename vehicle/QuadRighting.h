#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Handle.h"
#include "platform/physics/PhysicsBody.h"

namespace tq {

// Puts a quad that lies on its roof or side back on its wheels: by itself once it has stood still
// that way for `secondsBeforeRighting`, and at once when the player presses R. It sits on the
// quad's root object, next to its PhysicsBody.
class QuadRighting : public Behaviour {
public:
    float secondsBeforeRighting = 3.0f;
    // Below this the quad counts as standing still, m/s.
    float stillSpeedMps = 0.5f;
    // How far above where it lay the quad is set down, metres.
    float liftMeters = 1.0f;

    void onFirstFrame() override;
    void onFrame() override;

    // The quad's up axis points less than 60 degrees above the horizon.
    bool isUpsideDownOrOnItsSide() const;
    void RightQuad();

private:
    Handle<PhysicsBody> body;
    float stillUpsideDownSeconds = 0.0f;
};

}  // namespace tq
