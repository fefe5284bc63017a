/*
 * Replays a list of mixer events into a stereo buffer, one frame at a time, and then runs the
 * limiter over the whole result. Bus gain is baked into each clip's samples when it is first
 * needed, so a playing voice carries only its channel volume. The limiter keeps its gain between
 * calls, which lets a stream be processed in consecutive blocks. The level helpers at the end only
 * inspect finished samples.
 */
#include "engine/audio/mix.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>

#include "engine/audio/synth.h"

namespace engine::mix {

float busGain(AudioBus bus) {
    return bus == AudioBus::Music ? kMusicGain : kEffectsGain;
}

std::vector<float> clipAtBusGain(std::string_view clip) {
    std::vector<float> samples = synth::render(clip);
    const ClipInfo* info = clips::find(clip);
    // An unknown name yields no samples, so the fallback bus only avoids a null dereference.
    float gain = busGain(info ? info->bus : AudioBus::Effects);
    for (float& v : samples) v *= gain;
    return samples;
}

// ---- Limiter ----

Limiter::Limiter(int sampleRate) {
    // The gain climbs back with a time constant of about 150 ms.
    release_ = 1.f - std::exp(-1.f / (0.15f * static_cast<float>(std::max(sampleRate, 1))));
}

// Leaves release_ alone, as it depends only on the sample rate.
void Limiter::reset() {
    gain_ = 1.f;
    limited_ = 0;
}

void Limiter::process(float* stereo, std::size_t frames) {
    for (std::size_t f = 0; f < frames; ++f) {
        float& l = stereo[2 * f];
        float& r = stereo[2 * f + 1];
        // Silenced before the peak is taken: an infinite peak would bring the gain to 0, and
        // infinity × 0 is NaN.
        if (!std::isfinite(l)) l = 0;
        if (!std::isfinite(r)) r = 0;
        float peak = std::max(std::fabs(l), std::fabs(r));
        // A soft knee: up to kKnee the level passes as it is; above, it bends towards the
        // ceiling and never reaches it.
        float needed = 1.f;
        // A peak of 1.0 becomes 0.63 + 0.26 × tanh(1.42), about 0.86, so the gain needed is 0.86.
        if (peak > kKnee) {
            constexpr float span = kCeiling - kKnee;
            needed = (kKnee + span * std::tanh((peak - kKnee) / span)) / peak;
        }
        // Down at once (the sample must fit), back up slowly.
        gain_ = needed < gain_ ? needed : gain_ + (needed - gain_) * release_;
        // Recovery slows as it nears 1, so without this snap limited_ would go on counting frames
        // that are barely changed.
        if (gain_ > 0.999f) gain_ = 1.f; // within a hundredth of a decibel
        if (gain_ < 1.f) ++limited_;
        l *= gain_;
        r *= gain_;
    }
}

// ---- Offline mixer ----

namespace {

// Borrows its samples from the cache in render(); map entries stay put when others are added, so
// the pointer holds.
struct Voice {
    const std::vector<float>* samples = nullptr;
    std::size_t position = 0;
    bool loop = false;
    float volume = 0;
};

float mixVolume(int v) {
    return static_cast<float>(std::clamp(v, 0, 128)) / 128.f;
}

} // namespace

Rendered render(std::span<const Event> events, double seconds) {
    Rendered out;
    const auto frames = static_cast<std::size_t>(std::max(0.0, std::ceil(seconds * clips::kSampleRate)));
    out.stereo.assign(frames * 2, 0.f);
    std::map<std::string, std::vector<float>, std::less<>> cache;
    std::map<int, Voice> voices; // by channel
    std::size_t next = 0;
    auto frameOf = [](double t) {
        return static_cast<std::size_t>(std::max(0.0, std::floor(t * clips::kSampleRate + 0.5)));
    };
    for (std::size_t f = 0; f < frames; ++f) {
        // Events must be in ascending time, because a late one holds back those listed after it.
        // Events on the same frame apply in list order.
        while (next < events.size() && frameOf(events[next].time) <= f) {
            const Event& e = events[next++];
            switch (e.kind) {
            case Event::Kind::Start: {
                auto it = cache.find(e.clip);
                if (it == cache.end()) it = cache.emplace(e.clip, clipAtBusGain(e.clip)).first;
                // Replaces whatever the channel was playing and begins at the first sample.
                voices[e.channel] = {&it->second, 0, e.loop, mixVolume(e.volume)};
                break;
            }
            case Event::Kind::Volume:
                if (auto v = voices.find(e.channel); v != voices.end())
                    v->second.volume = mixVolume(e.volume);
                break;
            case Event::Kind::Halt:
                voices.erase(e.channel);
                break;
            }
        }
        float sum = 0;
        for (auto it = voices.begin(); it != voices.end();) {
            Voice& v = it->second;
            // Tested before the read, so an empty clip is dropped even when looping.
            if (v.position >= v.samples->size()) {
                if (!v.loop || v.samples->empty()) {
                    it = voices.erase(it);
                    continue;
                }
                v.position = 0;
            }
            sum += (*v.samples)[v.position++] * v.volume;
            ++it;
        }
        out.stereo[2 * f] = out.stereo[2 * f + 1] = sum; // mono clips sound on both sides
        out.peakBeforeLimiter = std::max(out.peakBeforeLimiter, std::fabs(sum));
    }
    Limiter limiter;
    limiter.process(out.stereo.data(), frames);
    out.limitedFrames = limiter.limitedFrames();
    return out;
}

Measure measure(std::span<const float> samples) {
    synth::Level level = synth::measure(samples);
    Measure m{level.peak, level.rms, 0};
    for (float v : samples)
        if (std::fabs(v) >= 1.f) ++m.clipped;
    return m;
}

float toDbfs(float level) {
    // A level of 0.5 gives about -6 dB; negative input also yields minus infinity.
    return level > 0 ? 20.f * std::log10(level) : -std::numeric_limits<float>::infinity();
}

} // namespace engine::mix
