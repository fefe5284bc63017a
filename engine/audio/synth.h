#pragma once
// Sound synthesis: every clip of engine/audio/clips.h is made here from oscillators,
// envelopes, filtered noise and a small room reverb. Pure and deterministic: the same name
// always gives the same samples, with no device and no files involved.
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace engine::synth {

// Mono samples in [-1, 1] at clips::kSampleRate, exactly clips::sampleCount(name) long.
// Empty (and a log line) for a name that is not a clip of the game.
std::vector<float> render(std::string_view name);

// Rounds to signed 16-bit samples; values outside [-1, 1] are clamped, never wrapped.
std::vector<int16_t> toPcm16(std::span<const float> samples);

// A complete RIFF/WAVE file image (PCM, 16-bit) of the samples; more than one channel are
// interleaved.
std::vector<uint8_t> encodeWav(std::span<const int16_t> pcm, int sampleRate, int channels = 1);

struct Level {
    float peak = 0; // largest absolute sample
    float rms = 0;  // root mean square over the whole buffer
};
Level measure(std::span<const float> samples);

} // namespace engine::synth
