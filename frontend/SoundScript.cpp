/*
 * Keeps two sliders, the stored volumes and the volumes in use in step. On creation values go from
 * the store through the sliders to the audio; after that each setter carries its slider's value to
 * the audio and the store.
 */
#include "frontend/SoundScript.h"

#include "platform/audio/AudioListener.h"
#include "platform/core/Engine.h"
#include "progress/ProgressKeys.h"
#include "progress/ProgressStore.h"

namespace tq {

void SoundScript::onCreate() {
    ProgressStore& store = engine().require<ProgressStore>();
    // The starting volumes are written only while NewOne is 0; setting it to 1 keeps later starts
    // from overwriting the player's choice.
    if (store.getInt(ProgressKeys::NewOne) == 0) {
        store.setFloat(ProgressKeys::BkMusic, kFirstRunMusicVolume);
        store.setFloat(ProgressKeys::FullSound, kFirstRunSoundVolume);
        store.setInt(ProgressKeys::NewOne, 1);
    }
    // The slider's own range and rounding decide the value read back.
    MusicSlider->setValueWithoutNotify(store.getFloat(ProgressKeys::BkMusic));
    if (BkMusic) BkMusic->volume = MusicSlider->value();
    SoundSlider->setValueWithoutNotify(store.getFloat(ProgressKeys::FullSound));
    AudioListener::setVolume(SoundSlider->value());
}

void SoundScript::SetMusicVolume() {
    const float value = MusicSlider->value();
    if (BkMusic) BkMusic->volume = value;
    engine().require<ProgressStore>().setFloat(ProgressKeys::BkMusic, value);
}

void SoundScript::SetSoundVolume() {
    const float value = SoundSlider->value();
    AudioListener::setVolume(value);
    engine().require<ProgressStore>().setFloat(ProgressKeys::FullSound, value);
}

}  // namespace tq
