#pragma once

#include <map>
#include <memory>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Handle.h"

struct ALCdevice_struct;
struct ALCcontext_struct;

namespace tq {

class Engine;

// Mixes the scene's audio sources with OpenAL Soft. Every frame it mirrors each source's state
// (clip, pitch, volume, looping, playing, position) into an OpenAL source and the active
// listener and global volume into the OpenAL listener. Without a device the game runs silent.
class AlAudio {
public:
    enum class Device {
        Default,   // the system's sound output
        Loopback,  // rendered on request only (tests)
    };

    AlAudio() = default;
    AlAudio(const AlAudio&) = delete;
    AlAudio& operator=(const AlAudio&) = delete;
    ~AlAudio();

    // False (and one log line) when there is no device: the game then goes on silent.
    bool open(Engine& engine, Device device = Device::Default);
    bool isOpen() const { return context_ != nullptr; }
    // Mirrors the scene into OpenAL; call once a frame after the scripts ran.
    void update(Engine& engine);
    // Loopback only: mixes `frames` stereo frames into `out` (16-bit, interleaved).
    void render(std::vector<std::int16_t>& out, int frames);

    // What OpenAL has for a source, for tests: state, pitch, gain, sample offset.
    struct SourceState {
        bool playing = false;
        float pitch = 0.0f;
        float gain = 0.0f;
        bool looping = false;
        int sampleOffset = 0;
    };
    SourceState stateOf(const AudioSource& source) const;
    float listenerGain() const;
    int sampleRateHz() const { return 44100; }

private:
    struct Voice {
        Handle<AudioSource> source;
        unsigned alSource = 0;
        const AudioClip* clip = nullptr;
        unsigned generation = 0;
        bool playing = false;
        bool seen = false;  // found in the scene this frame
    };
    unsigned bufferFor(const AudioClipRef& clip);
    void close();
    // The steps of update.
    void forgetGoneSources();
    Voice& voiceFor(AudioSource& source);
    void mirror(AudioSource& source);
    void playOneShots(AudioSource& source, unsigned from);
    void silenceUnseen();

    ALCdevice_struct* device_ = nullptr;
    ALCcontext_struct* context_ = nullptr;
    bool loopback_ = false;
    std::map<const AudioSource*, Voice> voices_;
    // OpenAL sources of one-shots still sounding; each is deleted once it has played.
    std::vector<unsigned> oneShots_;
    // Clips stay alive as long as their buffer does.
    std::map<const AudioClip*, std::pair<AudioClipRef, unsigned>> buffers_;
};

}  // namespace tq
