#pragma once
#include "engine/audio/AudioClip.h"

// The game's sound effects, made from oscillators, noise and envelopes. Deterministic: the same
// build writes the same samples every time.
namespace SoundSynth {

constexpr int kRate = 48000;

// A short punchy impact: a falling low thump under a bright noise crack, about 0.3 s.
engine::AudioClip MakeHit();
// A short rising jingle: four notes up a major arpeggio, the last one ringing out, about 1.1 s.
engine::AudioClip MakeLevelComplete();

}  // namespace SoundSynth
