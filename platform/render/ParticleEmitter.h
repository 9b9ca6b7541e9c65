#pragma once

#include <cstdint>
#include <vector>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "platform/core/RegisteredComponent.h"

namespace tq {

// One particle in world space (it does not follow its emitter once emitted).
struct Particle {
    glm::vec3 position{0.0f};
    glm::vec3 velocity{0.0f};
    float ageSeconds = 0.0f;
};

// Emits soft billboard particles (dust, spray, snow) from its object while playing, simulated on
// game time every frame, headless or windowed; the renderer only draws them. Each emitter's
// random numbers come from the run's seed and the emitter's place in the run, so the same run
// gives the same particles.
class ParticleEmitter : public RegisteredComponent<ParticleEmitter> {
public:
    float particlesPerSecond = 30.0f;
    float lifetimeSeconds = 1.2f;
    float startSizeMeters = 0.4f;
    float endSizeMeters = 1.6f;
    float startSpeedMps = 1.0f;
    glm::vec4 colour{0.62f, 0.52f, 0.40f, 0.55f};
    bool playOnCreate = false;
    // Acceleration in m/s² (world); the default lets warm dust rise a little.
    glm::vec3 gravityMps2{0.0f, 0.25f, 0.0f};
    // Share of the speed lost to the air, per second (exponential).
    float dragPerSecond = 1.5f;
    // Zero: particles burst outwards and upwards from the emitter. Otherwise they appear
    // anywhere in this box (half sizes, world axes) around the emitter, moving at
    // `startVelocityMps` give or take `startSpeedMps` (snow, rain).
    glm::vec3 emitHalfExtentsMeters{0.0f};
    glm::vec3 startVelocityMps{0.0f};
    std::size_t maxParticles = 400;

    void play();
    void stop();
    bool isPlaying() const { return playing_; }
    // How often play() started it from stopped, and stop() stopped it (for tests).
    int playCount() const { return playCount_; }
    int stopCount() const { return stopCount_; }

    const std::vector<Particle>& particles() const { return particles_; }
    // Size and colour of a particle at its age, as drawn.
    float sizeAt(const Particle& p) const;
    glm::vec4 colourAt(const Particle& p) const;

    void onCreate() override;
    void onFrame() override;

private:
    float random01();
    void emitOne();

    bool playing_ = false;
    int playCount_ = 0;
    int stopCount_ = 0;
    std::vector<Particle> particles_;
    float owed_ = 0.0f;  // particles due but not yet emitted
    std::uint64_t random_ = 0;
};

}  // namespace tq
