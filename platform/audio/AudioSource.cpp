/*
 * Tracks playback as a flag and a start time; whether a clip has run out is worked out only when
 * asked.
 */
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
    // The flag outlasts a finished clip, so stopping that late still counts.
    if (playing_) ++stopCount_;
    playing_ = false;
}

void AudioSource::playOneShot(AudioClipRef oneShot) {
    if (oneShot == nullptr || !isActiveAndEnabled()) return;
    ++oneShotCount_;
    // Without a backend nobody takes them: keep only the latest few.
    constexpr std::size_t kMaxPending = 8;
    // The oldest entry is dropped, so a ninth pending sound pushes out the first.
    if (pendingOneShots_.size() >= kMaxPending) pendingOneShots_.erase(pendingOneShots_.begin());
    pendingOneShots_.push_back(std::move(oneShot));
}

bool AudioSource::isPlaying() const {
    if (!playing_ || clip == nullptr) return false;
    if (loop) return true;
    // A 2 s clip at pitch 2 lasts 1 s; zero or negative pitch counts as 1.
    const double length = clip->durationSeconds() / (pitch > 0.0f ? pitch : 1.0f);
    return engine().time().timeSeconds - startedAtSeconds_ < length;
}

}  // namespace tq
