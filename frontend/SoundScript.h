#pragma once

#include "platform/audio/AudioSource.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Handle.h"
#include "platform/ui/Button.h"

namespace tq {

// The music and the overall volume sliders of the settings panel; the stored volumes are
// applied again whenever the script is created.
class SoundScript : public Behaviour {
public:
    static constexpr float kFirstRunMusicVolume = 0.25f;
    static constexpr float kFirstRunSoundVolume = 0.5f;

    Handle<Slider> SoundSlider;
    Handle<Slider> MusicSlider;
    Handle<AudioSource> BkMusic;

    void onCreate() override;

    void SetMusicVolume();
    void SetSoundVolume();
};

}  // namespace tq
