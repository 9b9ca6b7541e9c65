#pragma once

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "platform/core/Component.h"

namespace tq {

// Emits soft billboard particles (dust, spray) from its object while playing. The scripts only
// start and stop it; the renderer simulates and draws the particles.
class ParticleEmitter : public Component {
public:
    float particlesPerSecond = 30.0f;
    float lifetimeSeconds = 1.2f;
    float startSizeMeters = 0.4f;
    float endSizeMeters = 1.6f;
    float startSpeedMps = 1.0f;
    glm::vec4 colour{0.62f, 0.52f, 0.40f, 0.55f};
    // Particles start within this distance of the emitter, across the ground plane.
    float spawnRadiusMeters = 0.1f;
    // Pull on every particle besides the air's drag: warm dust rises a little, snow falls.
    glm::vec3 accelerationMps2{0.0f, 0.25f, 0.0f};
    bool playOnCreate = false;

    void play();
    void stop();
    bool isPlaying() const { return playing_; }
    // How often play() started it from stopped, and stop() stopped it (for tests).
    int playCount() const { return playCount_; }
    int stopCount() const { return stopCount_; }

    void onCreate() override;

private:
    bool playing_ = false;
    int playCount_ = 0;
    int stopCount_ = 0;
};

}  // namespace tq
