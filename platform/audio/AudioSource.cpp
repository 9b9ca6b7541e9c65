#include "platform/audio/AudioSource.h"

#include "platform/core/Engine.h"

namespace tq {

void AudioSource::onCreate() {
    if (playOnCreate) play();
}

void AudioSource::onDisable() { playing_ = false; }

void AudioSource::play() {
    playing_ = true;
    startedAtSeconds_ = engine().time().timeSeconds;
    ++playCount_;
    ++playGeneration_;
}

void AudioSource::stop() {
    if (playing_) ++stopCount_;
    playing_ = false;
}

bool AudioSource::isPlaying() const {
    if (!playing_ || clip == nullptr) return false;
    if (loop) return true;
    const double length = clip->durationSeconds() / (pitch > 0.0f ? pitch : 1.0f);
    return engine().time().timeSeconds - startedAtSeconds_ < length;
}

}  // namespace tq
