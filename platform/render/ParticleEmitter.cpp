#include "platform/render/ParticleEmitter.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include <glm/geometric.hpp>

#include "platform/core/Engine.h"

namespace tq {

namespace {
constexpr float kShortestLifeSeconds = 0.05f;
}  // namespace

void ParticleEmitter::onCreate() {
    // SplitMix64 of the run's seed and the emitter's creation place: one stream per emitter that
    // neither takes numbers from the game's scripts nor depends on where it sits in memory.
    random_ = engine().config().seed ^ (creationSequence() * 0x9E3779B97F4A7C15ull);
    if (playOnCreate) play();
}

float ParticleEmitter::random01() {
    std::uint64_t z = (random_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    return static_cast<float>(z >> 40) / static_cast<float>(1ull << 24);
}

void ParticleEmitter::play() {
    if (!playing_) ++playCount_;
    playing_ = true;
}

void ParticleEmitter::stop() {
    if (playing_) ++stopCount_;
    playing_ = false;
}

float ParticleEmitter::sizeAt(const Particle& p) const {
    const float t = p.ageSeconds / std::max(lifetimeSeconds, kShortestLifeSeconds);
    return startSizeMeters + (endSizeMeters - startSizeMeters) * t;
}

glm::vec4 ParticleEmitter::colourAt(const Particle& p) const {
    const float t = p.ageSeconds / std::max(lifetimeSeconds, kShortestLifeSeconds);
    glm::vec4 c = colour;
    // A quick fade in and a slow fade out, so particles neither pop in nor vanish.
    c.a *= (1.0f - t) * std::min(1.0f, t * 8.0f);
    return c;
}

void ParticleEmitter::emitOne() {
    const glm::vec3 origin = node().position();
    if (emitHalfExtentsMeters == glm::vec3(0.0f)) {
        const float a = random01() * 2.0f * std::numbers::pi_v<float>;
        const float up = 0.3f + 0.7f * random01();
        const glm::vec3 direction = glm::normalize(glm::vec3(std::cos(a), up, std::sin(a)));
        particles_.push_back({origin + glm::vec3(std::cos(a), 0.0f, std::sin(a)) * 0.1f,
                              direction * startSpeedMps * (0.5f + random01()), 0.0f});
        return;
    }
    const glm::vec3 spread(random01() * 2.0f - 1.0f, random01() * 2.0f - 1.0f, random01() * 2.0f - 1.0f);
    const glm::vec3 jitter(random01() * 2.0f - 1.0f, random01() * 2.0f - 1.0f, random01() * 2.0f - 1.0f);
    particles_.push_back({origin + spread * emitHalfExtentsMeters, startVelocityMps + jitter * startSpeedMps, 0.0f});
}

void ParticleEmitter::onFrame() {
    const float dt = engine().time().deltaSeconds;
    const float life = std::max(lifetimeSeconds, kShortestLifeSeconds);
    const float keep = std::exp(-dragPerSecond * dt);
    for (Particle& p : particles_) {
        p.ageSeconds += dt;
        p.position += p.velocity * dt;
        p.velocity *= keep;
        p.velocity += gravityMps2 * dt;
    }
    // Particles are kept oldest first and all age alike (float addition keeps the order), so those
    // past their life are the front of the list.
    const auto firstYoung = std::find_if(particles_.begin(), particles_.end(),
                                         [life](const Particle& p) { return p.ageSeconds < life; });
    particles_.erase(particles_.begin(), firstYoung);
    if (!playing_) {
        owed_ = 0.0f;
        return;
    }
    owed_ += particlesPerSecond * dt;
    while (owed_ >= 1.0f && particles_.size() < maxParticles) {
        owed_ -= 1.0f;
        emitOne();
    }
    owed_ = std::min(owed_, 1.0f);
}

}  // namespace tq
