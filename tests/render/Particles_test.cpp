/*
 * Runs particle emitters in the headless harness and checks the particle lists they leave behind.
 * Each test sets an emitter's fields, calls `play`, advances the harness by frames or game seconds
 * and reads `particles()`. The first two tests are about the random numbers: repeatable from the
 * run's seed, yet different between emitters. The others check motion, ageing and order, with
 * fixed frame times so that the expected values can be worked out by hand.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/backends/headless/Harness.h"
#include "platform/render/ParticleEmitter.h"

namespace tq {
namespace {

// Returns a copy of the list, because the harness the emitter lives in ends with this call.
std::vector<Particle> dustAfter(std::uint64_t seed, float seconds) {
    HarnessOptions options;
    options.seed = seed;
    Harness h(options);
    ParticleEmitter& dust = h.engine().createObject("dust").addComponent<ParticleEmitter>();
    dust.particlesPerSecond = 120.0f;
    dust.play();
    h.runGameSeconds(seconds);
    return dust.particles();
}

// Compares exactly, with no tolerance, since equal seeds must repeat to the last bit. Ages and
// velocities are not looked at.
bool samePositions(const std::vector<Particle>& a, const std::vector<Particle>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i].position != b[i].position) return false;
    }
    return true;
}

TEST(Particles, SimulateHeadlessTheSameForTheSameSeedAndOtherwiseForAnother) {
    const auto first = dustAfter(7, 1.0);
    // Two empty lists would count as the same, so this first makes sure there is something to
    // compare. At 120 a second about 120 are expected.
    EXPECT_GT(first.size(), 60u);
    EXPECT_TRUE(samePositions(first, dustAfter(7, 1.0)));
    EXPECT_FALSE(samePositions(first, dustAfter(8, 1.0)));
}

TEST(Particles, EachEmitterOfARunHasItsOwnRandomNumbers) {
    Harness h;
    ParticleEmitter& left = h.engine().createObject("left").addComponent<ParticleEmitter>();
    ParticleEmitter& right = h.engine().createObject("right").addComponent<ParticleEmitter>();
    for (ParticleEmitter* e : {&left, &right}) {
        e->particlesPerSecond = 120.0f;
        e->play();
    }
    h.runGameSeconds(0.5);
    // Lists of different length would differ in `samePositions` without saying anything about the
    // random numbers, so equal length is required first.
    ASSERT_EQ(left.particles().size(), right.particles().size());
    EXPECT_FALSE(samePositions(left.particles(), right.particles()));
}

TEST(Particles, TheAirSlowsThemBySpeedShareEachSecondAndGravityPulls) {
    struct Case {
        const char* name;
        float drag;
        glm::vec3 gravity;
        // Drag takes a share of the speed, so it decays as e^(-drag * t): after one second at 1.5
        // the 4 m/s has become 4 * e^-1.5 = 4 * 0.22313, about 0.89 m/s.
        glm::vec3 velocityAfterOneSecond;
    };
    const Case cases[] = {
        {"drag alone", 1.5f, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 4.0f * 0.22313f}},
        {"gravity alone", 0.0f, {0.0f, -9.81f, 0.0f}, {0.0f, -9.81f, 4.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Harness h;
        h.setFrameSeconds(0.01f);
        ParticleEmitter& e = h.engine().createObject("jet").addComponent<ParticleEmitter>();
        e.emitHalfExtentsMeters = {0.001f, 0.001f, 0.001f};
        e.startVelocityMps = {0.0f, 0.0f, 4.0f};
        e.startSpeedMps = 0.0f;
        e.dragPerSecond = c.drag;
        e.gravityMps2 = c.gravity;
        // Longer than the 1.01 seconds simulated, so the particle cannot age out before it is
        // measured.
        e.lifetimeSeconds = 5.0f;
        e.particlesPerSecond = 100.0f;  // one in the first frame
        e.play();
        h.runFrames(1);
        // Stopping after one frame keeps the list at a single particle, so `front()` is still the
        // same one 100 frames later.
        e.stop();
        ASSERT_EQ(e.particles().size(), 1u);
        h.runFrames(100);
        const glm::vec3 v = e.particles().front().velocity;
        // The tolerance leaves room for one frame of gravity more or less, 9.81 * 0.01 = 0.098
        // m/s.
        EXPECT_NEAR(v.y, c.velocityAfterOneSecond.y, 0.1f);
        EXPECT_NEAR(v.z, c.velocityAfterOneSecond.z, 0.05f);
    }
}

TEST(Particles, AgeOutMoveWithTheirVelocityAndStopComingWhenStopped) {
    Harness h;
    h.setFrameSeconds(0.05f);
    SceneObject& o = h.engine().createObject("snow");
    o.node().setPosition({0.0f, 20.0f, 0.0f});
    ParticleEmitter& snow = o.addComponent<ParticleEmitter>();
    snow.emitHalfExtentsMeters = {10.0f, 1.0f, 10.0f};
    snow.startVelocityMps = {0.0f, -2.0f, 0.0f};
    snow.startSpeedMps = 0.0f;
    snow.gravityMps2 = {0.0f, 0.0f, 0.0f};
    snow.dragPerSecond = 0.0f;
    snow.lifetimeSeconds = 2.0f;
    snow.particlesPerSecond = 100.0f;
    snow.play();
    h.runFrames(20);  // one second
    ASSERT_FALSE(snow.particles().empty());
    for (const Particle& p : snow.particles()) {
        EXPECT_LE(std::abs(p.position.x), 10.0f);
        EXPECT_LE(std::abs(p.position.z), 10.0f);
        // Falling at 2 m/s from the box: lower by twice its age, within the box's height.
        EXPECT_NEAR(p.position.y, 20.0f - 2.0f * p.ageSeconds, 1.0f + 1e-4f);
    }
    snow.stop();
    // One second after the stop, the particles born in the last second before it are still under
    // their 2 second lifetime.
    h.runFrames(20);
    EXPECT_FALSE(snow.particles().empty());  // the last ones still falling
    // Now 41 frames, or 2.05 seconds, have passed since the stop, so even the youngest is past its
    // lifetime.
    h.runFrames(21);
    EXPECT_TRUE(snow.particles().empty());

    // An inactive emitter's particles stay as they were: nothing simulates or draws them.
    snow.play();
    h.runFrames(10);
    // A copy, so that later changes to the emitter's list cannot reach it.
    const auto frozen = snow.particles();
    o.setActive(false);
    h.runFrames(10);
    EXPECT_TRUE(samePositions(frozen, snow.particles()));
}

// Whatever the frame times, and with the lifetime cut short on the way, exactly the particles
// younger than their lifetime stay, oldest first.
TEST(Particles, OnlyThoseYoungerThanTheirLifetimeStayOldestFirst) {
    Harness h;
    SceneObject& o = h.engine().createObject("dust");
    ParticleEmitter& dust = o.addComponent<ParticleEmitter>();
    dust.particlesPerSecond = 90.0f;
    dust.lifetimeSeconds = 1.3f;
    dust.play();
    // From 0.3 ms to 100 ms, so some frames bring several particles and others may bring none.
    const float frames[] = {1.0f / 60.0f, 0.1f, 0.0003f, 1.0f / 30.0f, 0.07f, 1.0f / 144.0f};
    for (int f = 0; f < 300; ++f) {
        // The six frame times add up to about 0.23 seconds, so by now the run is well past 1.3
        // seconds and holds particles of many ages. Those already older than 0.4 must go in this
        // very frame.
        if (f == 150) dust.lifetimeSeconds = 0.4f;
        h.setFrameSeconds(frames[f % 6]);
        h.runFrames(1);
        const std::vector<Particle>& all = dust.particles();
        ASSERT_FALSE(all.empty()) << "frame " << f;
        for (std::size_t i = 0; i < all.size(); ++i) {
            ASSERT_LT(all[i].ageSeconds, dust.lifetimeSeconds) << "frame " << f << ", particle " << i;
            if (i > 0) {
                // Equal ages pass, since a 0.1 second frame at 90 a second brings about nine
                // particles.
                ASSERT_LE(all[i].ageSeconds, all[i - 1].ageSeconds) << "frame " << f << ", particle " << i;
            }
        }
    }
}

}  // namespace
}  // namespace tq
