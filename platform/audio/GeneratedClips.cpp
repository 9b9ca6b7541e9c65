#include "platform/audio/GeneratedClips.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include <glm/gtc/constants.hpp>

namespace tq {

namespace {

constexpr double kTwoPi = 2.0 * glm::pi<double>();

std::int16_t toSample(double v) {
    return static_cast<std::int16_t>(std::lround(std::clamp(v, -1.0, 1.0) * 32767.0));
}

AudioClipRef makeClip(const char* name, std::vector<double> wave) {
    auto clip = std::make_shared<AudioClip>();
    clip->name = name;
    clip->sampleRateHz = GeneratedClips::kSampleRateHz;
    clip->samples.reserve(wave.size());
    for (double v : wave) clip->samples.push_back(toSample(v));
    return clip;
}

// One firing pulse of the engine lasting `length` seconds: a decaying thump with some rasp, `t`
// seconds after ignition. It rises from and falls back to silence, so pulses join without clicks.
double pulse(double t, double length, double noise) {
    const double attack = std::min(t / 0.002, 1.0);
    const double tail = std::max(1.0 - t / length, 0.0);
    return attack * tail * tail * std::exp(-t * 60.0) * (std::sin(kTwoPi * 70.0 * t) * 0.8 + noise * 0.25);
}

// Noise that repeats the same way every run.
struct Noise {
    std::uint32_t state = 0x9E3779B9u;
    double next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return static_cast<double>(state) / 2147483648.0 - 1.0;
    }
};

}  // namespace

AudioClipRef GeneratedClips::engineLoop() {
    // A whole number of pulses in the loop, so it repeats seamlessly.
    constexpr int kPulses = 15;
    constexpr double kPulseSeconds = 1.0 / 30.0;
    const int length = static_cast<int>(std::lround(kPulses * kPulseSeconds * kSampleRateHz));
    const int pulseLength = length / kPulses;
    std::vector<double> wave(static_cast<std::size_t>(pulseLength * kPulses));
    Noise noise;
    for (int i = 0; i < static_cast<int>(wave.size()); ++i) {
        const double t = static_cast<double>(i % pulseLength) / kSampleRateHz;
        // The pulses differ a little in strength, as a real engine's do.
        const double strength = 0.85 + 0.15 * std::sin(kTwoPi * (i / pulseLength) / kPulses * 3.0);
        wave[static_cast<std::size_t>(i)] = 0.7 * strength * pulse(t, kPulseSeconds, noise.next());
    }
    return makeClip("EngineLoop", std::move(wave));
}

AudioClipRef GeneratedClips::engineStart() {
    const int length = static_cast<int>(1.2 * kSampleRateHz);
    std::vector<double> wave(static_cast<std::size_t>(length));
    Noise noise;
    double phase = 0.0;
    double sinceFiring = 1.0;
    for (int i = 0; i < length; ++i) {
        const double t = static_cast<double>(i) / kSampleRateHz;
        // The starter motor whines up for half a second, then the engine catches.
        const double whineHz = 90.0 + 160.0 * std::min(t / 0.5, 1.0);
        phase += whineHz / kSampleRateHz;
        const double whine = t < 0.6 ? 0.3 * std::sin(kTwoPi * phase) * (1.0 - std::max(0.0, t - 0.5) * 10.0) : 0.0;
        double engine = 0.0;
        if (t >= 0.5) {
            const double rate = 18.0 + 20.0 * std::min((t - 0.5) / 0.4, 1.0);
            sinceFiring += 1.0 / kSampleRateHz;
            if (sinceFiring >= 1.0 / rate) sinceFiring = 0.0;
            engine = 0.7 * pulse(sinceFiring, 1.0 / rate, noise.next());
        }
        const double fadeOut = std::min(1.0, (1.2 - t) / 0.05);
        wave[static_cast<std::size_t>(i)] = (whine + engine) * fadeOut;
    }
    return makeClip("EngineStart", std::move(wave));
}

AudioClipRef GeneratedClips::click() {
    const int length = static_cast<int>(0.05 * kSampleRateHz);
    std::vector<double> wave(static_cast<std::size_t>(length));
    for (int i = 0; i < length; ++i) {
        const double t = static_cast<double>(i) / kSampleRateHz;
        wave[static_cast<std::size_t>(i)] = 0.6 * std::exp(-t * 120.0) * std::sin(kTwoPi * 1800.0 * t);
    }
    return makeClip("Click", std::move(wave));
}

AudioClipRef GeneratedClips::checkpoint() {
    const int length = static_cast<int>(0.45 * kSampleRateHz);
    std::vector<double> wave(static_cast<std::size_t>(length));
    for (int i = 0; i < length; ++i) {
        const double t = static_cast<double>(i) / kSampleRateHz;
        // E6 then B6, each ringing out; the second starts 0.12 s in.
        const double first = std::exp(-t * 9.0) * std::sin(kTwoPi * 1318.5 * t);
        const double t2 = t - 0.12;
        const double second = t2 > 0.0 ? std::exp(-t2 * 7.0) * std::sin(kTwoPi * 1975.5 * t2) : 0.0;
        const double attack = std::min(t / 0.004, 1.0);
        wave[static_cast<std::size_t>(i)] = 0.45 * attack * (first + second) * std::min((0.45 - t) / 0.05, 1.0);
    }
    return makeClip("Checkpoint", std::move(wave));
}

AudioClipRef GeneratedClips::musicLoop() {
    constexpr double kSeconds = 8.0;
    // I - vi - IV - V in C, two seconds each, as root frequencies of soft triads.
    const double roots[] = {261.63, 220.00, 174.61, 196.00};
    const int length = static_cast<int>(kSeconds * kSampleRateHz);
    std::vector<double> wave(static_cast<std::size_t>(length));
    for (int i = 0; i < length; ++i) {
        const double t = static_cast<double>(i) / kSampleRateHz;
        const int chord = std::min(static_cast<int>(t / 2.0), 3);
        const double inChord = t - chord * 2.0;
        const double envelope = std::min(inChord / 0.3, 1.0) * std::min((2.0 - inChord) / 0.3, 1.0);
        const double root = roots[chord];
        const bool minor = chord == 1;
        const double third = root * (minor ? 1.1892 : 1.2599);
        const double fifth = root * 1.4983;
        const double tone = std::sin(kTwoPi * root * t) + 0.7 * std::sin(kTwoPi * third * t) +
                            0.6 * std::sin(kTwoPi * fifth * t) + 0.3 * std::sin(kTwoPi * root * 0.5 * t);
        wave[static_cast<std::size_t>(i)] = 0.16 * envelope * tone;
    }
    return makeClip("MusicLoop", std::move(wave));
}

AudioClipRef GeneratedClips::siren() {
    // The pitch follows 650 + 700 * (1 - cos) / 2 over the period, so the phase gains exactly
    // period * 1000 cycles and the loop joins without a click.
    constexpr double kPeriod = 2.0;
    const int length = static_cast<int>(kPeriod * kSampleRateHz);
    std::vector<double> wave(static_cast<std::size_t>(length));
    double phase = 0.0;
    for (int i = 0; i < length; ++i) {
        const double t = static_cast<double>(i) / kSampleRateHz;
        const double hz = 650.0 + 700.0 * (1.0 - std::cos(kTwoPi * t / kPeriod)) * 0.5;
        const double a = kTwoPi * phase;
        // Cosines: the wave is flat where the loop joins.
        wave[static_cast<std::size_t>(i)] = 0.45 * (std::cos(a) + 0.3 * std::cos(2.0 * a) + 0.12 * std::cos(3.0 * a));
        phase += hz / kSampleRateHz;
    }
    return makeClip("Siren", std::move(wave));
}

AudioClipRef GeneratedClips::doorOpen() {
    const int length = static_cast<int>(0.6 * kSampleRateHz);
    std::vector<double> wave(static_cast<std::size_t>(length));
    Noise noise;
    double phase = 0.0;
    for (int i = 0; i < length; ++i) {
        const double t = static_cast<double>(i) / kSampleRateHz;
        // A hinge creak: a wavering tone with rasp, then the latch's click at the end.
        phase += (320.0 + 90.0 * std::sin(kTwoPi * 7.0 * t) + 60.0 * t) / kSampleRateHz;
        const double envelope = std::min(t / 0.03, 1.0) * std::max(0.0, 1.0 - t / 0.5);
        const double creak = envelope * (0.35 * std::sin(kTwoPi * phase) + 0.08 * noise.next());
        const double latchT = t - 0.5;
        const double latch = latchT >= 0.0 ? 0.5 * std::exp(-latchT * 90.0) * std::sin(kTwoPi * 2400.0 * latchT) : 0.0;
        wave[static_cast<std::size_t>(i)] = creak + latch;
    }
    return makeClip("DoorOpen", std::move(wave));
}

AudioClipRef GeneratedClips::doorClose() {
    const int length = static_cast<int>(0.35 * kSampleRateHz);
    std::vector<double> wave(static_cast<std::size_t>(length));
    Noise noise;
    for (int i = 0; i < length; ++i) {
        const double t = static_cast<double>(i) / kSampleRateHz;
        const double thud = std::exp(-t * 25.0) * (0.7 * std::sin(kTwoPi * 95.0 * t) + 0.2 * noise.next() * std::exp(-t * 60.0));
        wave[static_cast<std::size_t>(i)] = std::min(t / 0.002, 1.0) * thud;
    }
    return makeClip("DoorClose", std::move(wave));
}

}  // namespace tq
