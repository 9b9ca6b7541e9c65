#pragma once

#include "platform/core/RegisteredComponent.h"

namespace tq {

class Engine;

// The ears of the scene, at its object (usually on the camera). Only one listener hears at a
// time: the most recently enabled one of those that are active and enabled.
// The global listener volume scales all sound, music included; it is process-wide, as the
// settings scripts treat it, and starts each run at 1.
class AudioListener : public RegisteredComponent<AudioListener> {
public:
    static float volume() { return volume_; }
    // Clamped to [0, 1].
    static void setVolume(float volume);

    // The listener that hears now; null when none is active and enabled.
    static AudioListener* active(const Engine& engine);

    void onEnable() override;

private:
    friend struct AudioListenerReset;
    static inline float volume_ = 1.0f;
    static inline unsigned long enableCounter_ = 0;
    unsigned long enabledAt_ = 0;
};

}  // namespace tq
