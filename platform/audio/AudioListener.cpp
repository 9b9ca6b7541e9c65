/*
 * Picks the hearing listener by comparing stamps from a shared counter, which is reset together
 * with the volume through RunStatics.
 */
#include "platform/audio/AudioListener.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/RunStatics.h"

namespace tq {

struct AudioListenerReset {
    static void reset() {
        AudioListener::volume_ = 1.0f;
        AudioListener::enableCounter_ = 0;
    }
};

namespace {
const bool kListenerReset = RunStatics::add(&AudioListenerReset::reset);
}  // namespace

void AudioListener::setVolume(float volume) {
    // Any non-finite value gives full volume, even minus infinity; clamp alone would let NaN
    // through.
    volume_ = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 1.0f;
}

// Enabling a listener again gives it a newer stamp, so it takes over.
void AudioListener::onEnable() { enabledAt_ = ++enableCounter_; }

AudioListener* AudioListener::active(const Engine& engine) {
    AudioListener* best = nullptr;
    for (AudioListener* l : engine.liveComponents<AudioListener>()) {
        if (best == nullptr || l->enabledAt_ > best->enabledAt_) best = l;
    }
    return best;
}

}  // namespace tq
