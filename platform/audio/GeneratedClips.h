#pragma once

#include "platform/audio/AudioClip.h"

namespace tq {

// The game's sounds, made in code at start so the game ships no sound files. Loops end where
// they begin, so they repeat without a click.
struct GeneratedClips {
    static constexpr int kSampleRateHz = 44100;

    // A single-cylinder engine at idle (about 30 firing pulses a second); the vehicle raises the
    // pitch with the revs. "EngineLoop", looping.
    static AudioClipRef engineLoop();
    // A starter whine running up into the idle. "EngineStart", 1.2 s.
    static AudioClipRef engineStart();
    // A short button click. "Click", 0.05 s.
    static AudioClipRef click();
    // A calm four-chord loop for the menus. "MusicLoop", 8 s, looping.
    static AudioClipRef musicLoop();
    // An emergency siren rising and falling between 650 and 1350 Hz every 2 s. "Siren", 2 s,
    // looping.
    static AudioClipRef siren();
    // A door swinging open: a short creak and a latch. "DoorOpen", 0.6 s.
    static AudioClipRef doorOpen();
    // A door shutting: a dull thud. "DoorClose", 0.35 s.
    static AudioClipRef doorClose();
    // A bright two-note chime for a collected checkpoint. "Checkpoint", 0.45 s.
    static AudioClipRef checkpoint();
};

}  // namespace tq
