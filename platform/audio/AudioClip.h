#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace tq {

// A sound: mono 16-bit samples at a sample rate. The game makes its clips at start (engine loop,
// engine start, click, music).
struct AudioClip {
    std::string name;
    int sampleRateHz = 44100;
    std::vector<std::int16_t> samples;

    double durationSeconds() const {
        return sampleRateHz > 0 ? static_cast<double>(samples.size()) / sampleRateHz : 0.0;
    }
};

using AudioClipRef = std::shared_ptr<const AudioClip>;

}  // namespace tq
