#pragma once
// The master mix: how loud each bus enters it, the limiter at its end, and an offline copy of
// the mixer that renders what the game asked the mixer to play (for checking the mix).
//
// Headroom: every clip is synthesised up to full scale, and a shot, a burst, a combo note and
// the music can all sound at once. So each bus enters the mix below full scale, the mix is
// summed in floating point (no clipping on the way) and a limiter on the master brings any
// peak back under kCeiling: no combination of the game's sounds reaches full scale.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/clips.h"

namespace engine::mix {

// Gain of each bus on the way into the mix.
inline constexpr float kEffectsGain = 0.5f; // about -6 dB
inline constexpr float kMusicGain = 0.35f;  // about -9 dB: the music sits under the effects
float busGain(AudioBus bus);

// The limiter's output never goes above this (about -1 dBFS); it starts bending the level
// down softly from kKnee (about -4 dBFS).
inline constexpr float kCeiling = 0.89f;
inline constexpr float kKnee = 0.63f;

// A soft peak limiter for interleaved stereo: the gain drops at once to keep every sample
// under the ceiling and recovers smoothly (about 150 ms), so a loud moment is turned down,
// not clipped.
class Limiter {
  public:
    explicit Limiter(int sampleRate = clips::kSampleRate);
    void process(float* stereo, std::size_t frames);
    // The gain now applied (1 when nothing is being held down).
    float gain() const { return gain_; }
    // Frames processed with the gain below 1.
    uint64_t limitedFrames() const { return limited_; }
    void reset();

  private:
    float gain_ = 1.f;
    float release_;
    uint64_t limited_ = 0;
};

// What the game told the mixer, in game time: a clip started on a channel, a channel's
// volume changed, a channel stopped.
struct Event {
    enum class Kind { Start, Volume, Halt } kind = Kind::Start;
    double time = 0;
    int channel = 0;
    std::string clip;  // Start only
    bool loop = false; // Start only
    int volume = 0;    // 0 … 128, as the mixer takes it (Start and Volume)
};

struct Rendered {
    std::vector<float> stereo;   // interleaved, at clips::kSampleRate
    float peakBeforeLimiter = 0; // the summed bus signals, before the limiter
    uint64_t limitedFrames = 0;  // frames the limiter turned down
};

// Mixes the events into seconds of stereo, exactly as the live mixer does: each clip at its
// bus gain and channel volume, summed, then limited.
Rendered render(std::span<const Event> events, double seconds);

struct Measure {
    float peak = 0;       // largest absolute sample
    float rms = 0;        // root mean square
    uint64_t clipped = 0; // samples at full scale once written as 16-bit PCM
};
Measure measure(std::span<const float> samples);
float toDbfs(float level); // -inf for 0

// A clip's samples as they enter the mix: synthesised, at its bus's gain (mono).
std::vector<float> clipAtBusGain(std::string_view clip);

} // namespace engine::mix
