#pragma once

#include <utility>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/core/RegisteredComponent.h"

namespace tq {

// A sound emitter on a scene object. It keeps the state the scripts set (clip, pitch, volume,
// looping, playing); the audio backend reads that state every frame and mixes it, positioned at
// the object. Without a backend (headless) a non-looping clip counts as playing for its length
// divided by the pitch, in game time.
class AudioSource : public RegisteredComponent<AudioSource> {
public:
    AudioClipRef clip;
    float pitch = 1.0f;
    float volume = 1.0f;
    bool loop = false;
    bool playOnCreate = false;
    // 0: plain stereo; 1: fully positioned in 3D.
    float spatialBlend = 0.0f;

    void play();
    void stop();
    bool isPlaying() const;
    // Plays `clip` once over whatever the source plays, with its pitch, volume and position;
    // several one-shots may overlap. Nothing for an empty clip or an inactive source.
    void playOneShot(AudioClipRef oneShot);
    int oneShotCount() const { return oneShotCount_; }
    // For the backend: the one-shots begun since it last asked.
    std::vector<AudioClipRef> takeOneShots() { return std::exchange(pendingOneShots_, {}); }

    // For tests and the backend: how many times play() was called and stop() stopped it.
    int playCount() const { return playCount_; }
    int stopCount() const { return stopCount_; }
    // Incremented on every play(), so a backend can restart a source that was playing already.
    unsigned playGeneration() const { return playGeneration_; }

    void onCreate() override;
    void onDisable() override;

private:
    bool playing_ = false;
    double startedAtSeconds_ = 0.0;
    int playCount_ = 0;
    int stopCount_ = 0;
    unsigned playGeneration_ = 0;
    int oneShotCount_ = 0;
    std::vector<AudioClipRef> pendingOneShots_;
};

}  // namespace tq
