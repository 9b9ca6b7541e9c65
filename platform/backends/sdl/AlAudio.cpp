/*
 * Plays the engine's audio sources through OpenAL, either on a real device or on a loopback device
 * whose mix is pulled with render(). Each update() sets the listener, drops the voices of gone
 * sources, mirrors the live ones onto AL sources of their own, then deletes finished one-shots and
 * stops voices not visited in this pass. Voices are keyed by source address and buffers by clip
 * address. Without a context from open(), update() does nothing and the queries return default
 * values.
 */
#include "platform/backends/sdl/AlAudio.h"

#include <dlfcn.h>

#include <cstdlib>

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <glm/glm.hpp>

#include "platform/audio/AudioListener.h"
#include "platform/core/Engine.h"

namespace tq {

namespace {

// The loopback calls are an OpenAL Soft extension, so they are looked up at run time; the result
// is null where it is missing, and the callers check for that.
LPALCLOOPBACKOPENDEVICESOFT loopbackOpen() {
    return reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
}

LPALCRENDERSAMPLESSOFT renderSamples() {
    return reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
}

void ignoreAlsaMessage(const char*, int, const char*, int, const char*, ...) {}

// Without a sound card OpenAL Soft and alsa-lib print their own complaints on standard error;
// the game says it once in its log instead. A user's own ALSOFT_LOGLEVEL is kept.
void quietSoundLibraries() {
    setenv("ALSOFT_LOGLEVEL", "0", 0);
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    using SetHandler = int (*)(Handler);
    // OpenAL Soft loads alsa-lib itself; loading it first only lets us reach its error hook.
    if (void* alsa = dlopen("libasound.so.2", RTLD_LAZY)) {
        // The library handle is left open, so the hook stays in place. Without the library or this
        // symbol the step is skipped.
        if (auto set = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler")))
            set(&ignoreAlsaMessage);
    }
}

// OpenAL is right-handed; our z forward becomes its -z.
glm::vec3 toOpenAl(const glm::vec3& v) { return {v.x, v.y, -v.z}; }

// OpenAL wants a pitch above zero, so 0 and negative values become 0.01.
ALfloat pitchOf(const AudioSource& s) { return s.pitch > 0.01f ? s.pitch : 0.01f; }
ALfloat gainOf(const AudioSource& s) { return glm::clamp(s.volume, 0.0f, 1.0f); }

// Where the scene is heard from, and how loud.
void hearFrom(const AudioListener* listener) {
    // No ears in the scene: nothing is heard.
    alListenerf(AL_GAIN, listener != nullptr ? AudioListener::volume() : 0.0f);
    // Position and orientation keep their last values here; the zero gain above already mutes
    // everything.
    if (listener == nullptr) return;
    const glm::vec3 p = toOpenAl(listener->node().position());
    const glm::vec3 f = toOpenAl(listener->node().forward());
    const glm::vec3 u = toOpenAl(listener->node().up());
    alListener3f(AL_POSITION, p.x, p.y, p.z);
    // AL_ORIENTATION takes six floats in this order: the forward vector, then the up vector.
    const ALfloat orientation[] = {f.x, f.y, f.z, u.x, u.y, u.z};
    alListenerfv(AL_ORIENTATION, orientation);
}

// The source's pitch, volume, looping and where it sounds from: at its object when positioned
// in 3D, on the listener otherwise.
void copySettings(ALuint src, const AudioSource& s) {
    alSourcef(src, AL_PITCH, pitchOf(s));
    alSourcef(src, AL_GAIN, gainOf(s));
    alSourcei(src, AL_LOOPING, s.loop ? AL_TRUE : AL_FALSE);
    // The blend acts as a switch, not a mix: 0.5 is fully positioned, 0.4 is fully on the
    // listener.
    if (s.spatialBlend >= 0.5f) {
        const glm::vec3 p = toOpenAl(s.node().position());
        alSourcei(src, AL_SOURCE_RELATIVE, AL_FALSE);
        alSource3f(src, AL_POSITION, p.x, p.y, p.z);
        // Under the distance model set in open() and the default rolloff of 1, gain is full up to
        // 5 units and then falls: at 10 units it is 5 / (5 + (10 - 5)) = 0.5.
        alSourcef(src, AL_REFERENCE_DISTANCE, 5.0f);
    } else {
        alSourcei(src, AL_SOURCE_RELATIVE, AL_TRUE);
        alSource3f(src, AL_POSITION, 0.0f, 0.0f, 0.0f);
    }
}

// A one-shot sounds where its source does, with the source's pitch and volume.
void soundLike(ALuint one, ALuint from, const AudioSource& s) {
    ALfloat position[3] = {0.0f, 0.0f, 0.0f};
    ALint relative = AL_TRUE;
    // Read back from the AL source rather than worked out again, so copySettings() must have run
    // on it first. The one-shot keeps this position even if its source moves on.
    alGetSourcefv(from, AL_POSITION, position);
    alGetSourcei(from, AL_SOURCE_RELATIVE, &relative);
    alSourcei(one, AL_SOURCE_RELATIVE, relative);
    alSourcefv(one, AL_POSITION, position);
    alSourcef(one, AL_REFERENCE_DISTANCE, 5.0f);
    alSourcef(one, AL_PITCH, pitchOf(s));
    alSourcef(one, AL_GAIN, gainOf(s));
}

// One-shots that have played are deleted.
void deleteFinished(std::vector<unsigned>& oneShots) {
    for (auto it = oneShots.begin(); it != oneShots.end();) {
        // Starts as stopped, so an entry whose state cannot be read is also removed.
        ALint state = AL_STOPPED;
        alGetSourcei(*it, AL_SOURCE_STATE, &state);
        if (state == AL_STOPPED) {
            alDeleteSources(1, &*it);
            it = oneShots.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace

AlAudio::~AlAudio() { close(); }

void AlAudio::close() {
    if (context_ != nullptr) {
        // AL calls act on the current context, so ours is made current before deleting. Sources go
        // before buffers because a buffer still attached to a source cannot be deleted, and the
        // context is released before it is destroyed.
        alcMakeContextCurrent(context_);
        for (auto& [key, v] : voices_) alDeleteSources(1, &v.alSource);
        for (ALuint one : oneShots_) alDeleteSources(1, &one);
        for (auto& [key, b] : buffers_) alDeleteBuffers(1, &b.second);
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(context_);
    }
    voices_.clear();
    oneShots_.clear();
    buffers_.clear();
    context_ = nullptr;
    if (device_ != nullptr) alcCloseDevice(device_);
    device_ = nullptr;
}

bool AlAudio::open(Engine& engine, Device device) {
    // Opening again starts from nothing: voices, one-shots and buffers belong to the old context.
    close();
    loopback_ = device == Device::Loopback;
    if (loopback_) {
        if (auto open = loopbackOpen()) device_ = open(nullptr);
        if (device_ != nullptr) {
            // A loopback device has no hardware format to follow, so channels, sample type and
            // rate are stated here; they must match the 16-bit stereo that render() fills. The 0
            // ends the list.
            const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT,
                                         ALC_SHORT_SOFT, ALC_FREQUENCY, sampleRateHz(), 0};
            context_ = alcCreateContext(device_, attributes);
        }
    } else {
        quietSoundLibraries();
        device_ = alcOpenDevice(nullptr);
        if (device_ != nullptr) context_ = alcCreateContext(device_, nullptr);
    }
    // A missing extension, device or context all end here, since each leaves context_ null;
    // close() then frees a device that did open.
    if (context_ == nullptr || alcMakeContextCurrent(context_) == ALC_FALSE) {
        close();
        engine.log().warning("No audio device: the game runs without sound");
        return false;
    }
    alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
    return true;
}

// Uploads a clip on first use and returns the same buffer afterwards, so sources and one-shots
// sharing a clip share its samples. The size is in bytes: 1000 samples are 2000 bytes.
unsigned AlAudio::bufferFor(const AudioClipRef& clip) {
    auto it = buffers_.find(clip.get());
    if (it != buffers_.end()) return it->second.second;
    ALuint buffer = 0;
    alGenBuffers(1, &buffer);
    alBufferData(buffer, AL_FORMAT_MONO16, clip->samples.data(),
                 static_cast<ALsizei>(clip->samples.size() * sizeof(std::int16_t)), clip->sampleRateHz);
    buffers_[clip.get()] = {clip, buffer};
    return buffer;
}

void AlAudio::update(Engine& engine) {
    if (context_ == nullptr) return;
    alcMakeContextCurrent(context_);
    hearFrom(AudioListener::active(engine));
    // Must come before mirroring: a new source may sit at the address of a gone one and would
    // otherwise inherit its voice.
    forgetGoneSources();
    // Sources on objects that were deactivated are not found below; they fall silent.
    for (auto& [key, v] : voices_) v.seen = false;
    for (AudioSource* s : engine.liveComponents<AudioSource>()) mirror(*s);
    deleteFinished(oneShots_);
    silenceUnseen();
}

void AlAudio::forgetGoneSources() {
    for (auto it = voices_.begin(); it != voices_.end();) {
        if (!it->second.source) {
            alDeleteSources(1, &it->second.alSource);
            it = voices_.erase(it);
        } else {
            ++it;
        }
    }
}

AlAudio::Voice& AlAudio::voiceFor(AudioSource& s) {
    auto [it, added] = voices_.try_emplace(&s);
    Voice& v = it->second;
    if (added) {
        v.source = &s;
        alGenSources(1, &v.alSource);
    }
    return v;
}

void AlAudio::mirror(AudioSource& s) {
    Voice& v = voiceFor(s);
    const ALuint src = v.alSource;
    const bool wantPlaying = s.isActiveAndEnabled() && s.clip != nullptr && s.isPlaying();
    // The source is stopped first because OpenAL refuses a new buffer on a playing one. Clearing
    // the playing flag makes the code below start the new clip if it is still wanted.
    if (s.clip.get() != v.clip) {
        alSourceStop(src);
        alSourcei(src, AL_BUFFER, s.clip ? static_cast<ALint>(bufferFor(s.clip)) : 0);
        v.clip = s.clip.get();
        v.playing = false;
    }
    copySettings(src, s);
    // A changed generation means play was asked for again, so a sound already running restarts
    // from its beginning.
    const bool playedAgain = s.playGeneration() != v.generation;
    // The flag holds what was last asked for, not what OpenAL reports, so a clip that has run out
    // is not started again each frame.
    if (wantPlaying && (!v.playing || playedAgain)) {
        alSourceRewind(src);
        alSourcePlay(src);
    } else if (!wantPlaying && v.playing) {
        alSourceStop(src);
    }
    v.playing = wantPlaying;
    v.generation = s.playGeneration();
    v.seen = true;
    // Comes after copySettings(), whose position the one-shots copy, and runs even when the
    // source's own clip is not playing.
    playOneShots(s, src);
}

void AlAudio::playOneShots(AudioSource& s, unsigned from) {
    for (const AudioClipRef& shot : s.takeOneShots()) {
        ALuint one = 0;
        alGenSources(1, &one);
        alSourcei(one, AL_BUFFER, static_cast<ALint>(bufferFor(shot)));
        soundLike(one, from, s);
        alSourcePlay(one);
        oneShots_.push_back(one);
    }
}

void AlAudio::silenceUnseen() {
    for (auto& [key, v] : voices_) {
        // Clearing the flag lets a source that becomes active again start its clip from the
        // beginning.
        if (!v.seen && v.playing) {
            alSourceStop(v.alSource);
            v.playing = false;
        }
    }
}

void AlAudio::render(std::vector<std::int16_t>& out, int frames) {
    // Two samples per frame, left and right: 100 frames give 200 values. They start as zeros, so
    // the output is silence when there is no loopback device.
    out.assign(static_cast<std::size_t>(frames) * 2, 0);
    if (!loopback_ || device_ == nullptr) return;
    if (auto renderFn = renderSamples()) renderFn(device_, out.data(), frames);
}

AlAudio::SourceState AlAudio::stateOf(const AudioSource& source) const {
    SourceState st;
    auto it = voices_.find(&source);
    // A source that no update() has mirrored yet has no voice, and gets the default state.
    if (it == voices_.end() || context_ == nullptr) return st;
    alcMakeContextCurrent(context_);
    const ALuint src = it->second.alSource;
    ALint state = 0, looping = 0, offset = 0;
    alGetSourcei(src, AL_SOURCE_STATE, &state);
    alGetSourcei(src, AL_LOOPING, &looping);
    alGetSourcei(src, AL_SAMPLE_OFFSET, &offset);
    alGetSourcef(src, AL_PITCH, &st.pitch);
    alGetSourcef(src, AL_GAIN, &st.gain);
    st.playing = state == AL_PLAYING;
    st.looping = looping == AL_TRUE;
    st.sampleOffset = offset;
    return st;
}

float AlAudio::listenerGain() const {
    if (context_ == nullptr) return 0.0f;
    alcMakeContextCurrent(context_);
    ALfloat gain = 0.0f;
    alGetListenerf(AL_GAIN, &gain);
    return gain;
}

}  // namespace tq
