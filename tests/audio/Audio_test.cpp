/*
 * Tests sound from the generated clips up to the mixer's output. Clip and listener tests need just
 * the clips or a Harness; the OpenAL tests are compiled in when TQ_HAS_OPENAL is defined and, but
 * for the one without a device, use a LoopbackScene. There a change to a source or listener
 * reaches the mixer through frame(), which runs the engine and then updates the audio, and
 * playback moves on as mix() asks for samples. A test that expects silence therefore changes the
 * state, calls frame(), mixes away the fade and measures the next block.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>

#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/GeneratedClips.h"
#include "platform/backends/headless/Harness.h"
#ifdef TQ_HAS_OPENAL
#include "platform/backends/sdl/AlAudio.h"
#endif

namespace tq {
namespace {

// Widening to int lets -32768 count as 32768, which an int16_t cannot hold. An empty clip gives 0.
int peak(const AudioClip& clip) {
    int p = 0;
    for (std::int16_t s : clip.samples) p = std::max(p, std::abs(static_cast<int>(s)));
    return p;
}

TEST(GeneratedClips, EachClipIsAudibleAndAsLongAsItSays) {
    struct Case {
        const char* name;
        std::function<AudioClipRef()> make;
        double seconds;
        bool loops;
    };
    const Case cases[] = {
        {"EngineLoop", &GeneratedClips::engineLoop, 0.5, true},
        {"EngineStart", &GeneratedClips::engineStart, 1.2, false},
        {"Click", &GeneratedClips::click, 0.05, false},
        {"MusicLoop", &GeneratedClips::musicLoop, 8.0, true},
        {"Siren", &GeneratedClips::siren, 2.0, true},
        {"DoorOpen", &GeneratedClips::doorOpen, 0.6, false},
        {"DoorClose", &GeneratedClips::doorClose, 0.35, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const AudioClipRef clip = c.make();
        EXPECT_EQ(clip->name, c.name);
        EXPECT_NEAR(clip->durationSeconds(), c.seconds, 0.01);
        EXPECT_GT(peak(*clip), 3000) << "clearly audible";
        EXPECT_LT(peak(*clip), 32767) << "not clipped";
        if (c.loops) {
            // The loop point does not jump: the last sample leads smoothly into the first.
            const int jump = std::abs(clip->samples.back() - clip->samples.front());
            EXPECT_LT(jump, 2000);
        }
    }
}

TEST(Listeners, OnlyTheLatestEnabledListenerHears) {
    Harness h;
    AudioListener& a = h.engine().createObject("A").addComponent<AudioListener>();
    AudioListener& b = h.engine().createObject("B").addComponent<AudioListener>();
    EXPECT_EQ(AudioListener::active(h.engine()), &b);
    b.setEnabled(false);
    EXPECT_EQ(AudioListener::active(h.engine()), &a);
    b.setEnabled(true);
    EXPECT_EQ(AudioListener::active(h.engine()), &b);
    // Deactivating the object, with the component still enabled, must take a listener out as well.
    a.object().setActive(false);
    b.object().setActive(false);
    EXPECT_EQ(AudioListener::active(h.engine()), nullptr);
}

TEST(Listeners, GlobalVolumeIsClampedAndResetEachRun) {
    {
        Harness h;
        const struct {
            float in, out;
        } cases[] = {{0.3f, 0.3f}, {-1.0f, 0.0f}, {4.0f, 1.0f}};
        for (const auto& c : cases) {
            SCOPED_TRACE(c.in);
            AudioListener::setVolume(c.in);
            EXPECT_FLOAT_EQ(AudioListener::volume(), c.out);
        }
        // Leaves a value other than the default behind. The last case ended at 1.0, so without
        // this line the check below would pass even if nothing were reset.
        AudioListener::setVolume(0.2f);
    }
    Harness next;
    EXPECT_FLOAT_EQ(AudioListener::volume(), 1.0f);
}

#ifdef TQ_HAS_OPENAL

// A listener and one source on the loopback device, mixed only when the test asks.
struct LoopbackScene {
    // Declared before audio, so it is destroyed after it: the engine outlives the audio that was
    // opened on it.
    Harness h;
    AlAudio audio;
    AudioSource* source = nullptr;
    AudioListener* listener = nullptr;

    explicit LoopbackScene(AudioClipRef clip) {
        listener = &h.engine().createObject("Ears").addComponent<AudioListener>();
        source = &h.engine().createObject("Engine").addComponent<AudioSource>();
        source->clip = std::move(clip);
        // EXPECT rather than ASSERT, because ASSERT returns from the function and cannot be used
        // in a constructor. A failed open is recorded and the test goes on.
        EXPECT_TRUE(audio.open(h.engine(), AlAudio::Device::Loopback));
    }
    // The engine runs first, so that update() sees the state the sources have after this frame.
    void frame() {
        h.runFrames(1);
        audio.update(h.engine());
    }
    std::vector<std::int16_t> mix(int frames) {
        std::vector<std::int16_t> out;
        audio.render(out, frames);
        return out;
    }
};

// The mixer's filters can leave a last bit of rounding after a voice ends.
constexpr int kSilence = 2;

int loudest(const std::vector<std::int16_t>& samples) {
    int p = 0;
    for (std::int16_t s : samples) p = std::max(p, std::abs(static_cast<int>(s)));
    return p;
}

TEST(OpenAlAudio, SourceStateReachesTheMixer) {
    LoopbackScene s(GeneratedClips::engineLoop());
    s.source->loop = true;
    s.source->pitch = 1.5f;
    s.source->volume = 0.4f;
    s.source->play();
    s.frame();
    AlAudio::SourceState st = s.audio.stateOf(*s.source);
    EXPECT_TRUE(st.playing);
    EXPECT_TRUE(st.looping);
    EXPECT_FLOAT_EQ(st.pitch, 1.5f);
    EXPECT_FLOAT_EQ(st.gain, 0.4f);
    EXPECT_GT(loudest(s.mix(1024)), 500);
    EXPECT_EQ(s.audio.stateOf(*s.source).sampleOffset, 1536) << "1024 frames at pitch 1.5";

    s.source->pitch = 0.8f;
    s.source->volume = 1.0f;
    s.frame();
    st = s.audio.stateOf(*s.source);
    EXPECT_FLOAT_EQ(st.pitch, 0.8f);
    EXPECT_FLOAT_EQ(st.gain, 1.0f);

    s.source->stop();
    s.frame();
    EXPECT_FALSE(s.audio.stateOf(*s.source).playing);
    s.mix(1024);  // the mixer fades a stopped voice out instead of cutting it
    EXPECT_LE(loudest(s.mix(1024)), kSilence);
}

TEST(OpenAlAudio, OneShotEndsAndPlayRestartsIt) {
    LoopbackScene s(GeneratedClips::click());
    s.source->play();
    s.frame();
    EXPECT_TRUE(s.audio.stateOf(*s.source).playing);
    s.mix(44100 / 10);  // twice the click's length
    // No frame() comes between: mixing alone must bring the voice to its end.
    EXPECT_FALSE(s.audio.stateOf(*s.source).playing);
    s.source->play();
    s.frame();
    EXPECT_TRUE(s.audio.stateOf(*s.source).playing);
    // Nothing has been mixed since play(), so 0 shows a start from the beginning.
    EXPECT_EQ(s.audio.stateOf(*s.source).sampleOffset, 0);
}

TEST(OpenAlAudio, ListenerVolumeScalesEverythingAndNoListenerHearsNothing) {
    LoopbackScene s(GeneratedClips::musicLoop());
    s.source->loop = true;
    s.source->play();
    AudioListener::setVolume(0.25f);
    s.frame();
    EXPECT_FLOAT_EQ(s.audio.listenerGain(), 0.25f);
    const int quiet = loudest(s.mix(2048));
    AudioListener::setVolume(1.0f);
    s.frame();
    const int full = loudest(s.mix(2048));
    // The gains differ by 1.0 / 0.25 = 4. The test asks for just over 3, as the two blocks are
    // different stretches of the music and need not peak alike.
    EXPECT_GT(full, quiet * 3);

    s.listener->setEnabled(false);
    s.frame();
    EXPECT_FLOAT_EQ(s.audio.listenerGain(), 0.0f);
    s.mix(8192);  // the gain glides down over the first mixes
    EXPECT_LE(loudest(s.mix(1024)), kSilence);
}

TEST(OpenAlAudio, DestroyedSourcesFallSilent) {
    LoopbackScene s(GeneratedClips::engineLoop());
    s.source->loop = true;
    s.source->play();
    s.frame();
    EXPECT_GT(loudest(s.mix(512)), 0);
    // The source goes with its object, so s.source is not used from here on.
    s.h.engine().destroy(s.source->object());
    s.frame();
    s.frame();
    s.mix(1024);
    EXPECT_LE(loudest(s.mix(512)), kSilence);
}

TEST(OpenAlAudio, SourcesThatStopBeingActiveFallSilent) {
    struct Case {
        const char* name;
        std::function<void(AudioSource&)> change;
    };
    const Case cases[] = {
        {"its object deactivated", [](AudioSource& s) { s.object().setActive(false); }},
        {"its parent deactivated",
         [](AudioSource& s) {
             // The source's own object is not switched off itself; its new parent is, while the
             // source is already playing.
             SceneObject& parent = s.engine().createObject("Parent");
             s.object().setParent(&parent);
             parent.setActive(false);
         }},
        {"the source disabled", [](AudioSource& s) { s.setEnabled(false); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LoopbackScene s(GeneratedClips::engineLoop());
        s.source->loop = true;
        s.source->play();
        s.frame();
        // Shows that the source was heard before the change; silence afterwards would mean nothing
        // otherwise.
        EXPECT_GT(loudest(s.mix(512)), 0);
        c.change(*s.source);
        s.frame();
        s.mix(1024);
        EXPECT_LE(loudest(s.mix(512)), kSilence);
    }
}

TEST(OpenAlAudio, NoDeviceRunsSilentWithOneLogLine) {
    Harness h;
    AudioSource& source = h.engine().createObject("Engine").addComponent<AudioSource>();
    source.clip = GeneratedClips::engineStart();
    AlAudio audio;
    EXPECT_FALSE(audio.open(h.engine()));
    source.play();
    // The clip lasts 1.2 s, so it is still playing after 30 frames if a frame is shorter than 0.04
    // s. The repeated updates also show that the warning is not logged once per frame.
    for (int i = 0; i < 30; ++i) {
        h.runFrames(1);
        audio.update(h.engine());
    }
    EXPECT_FALSE(audio.isOpen());
    EXPECT_EQ(h.log().count(LogLevel::Warning, "No audio device: the game runs without sound"), 1);
    EXPECT_EQ(h.log().lines().size(), 1u);
    // The scripts still see the clip playing for its length.
    EXPECT_TRUE(source.isPlaying());
}

#endif

}  // namespace
}  // namespace tq
