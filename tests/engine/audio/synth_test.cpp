/*
 * Renders the sound clips by name with synth::render and checks the float samples for level,
 * length, silent edges, loop seam and pitch. clips::all() drives the general checks, so a clip
 * added there is tested without a change here. The last tests follow the samples onward through
 * toPcm16 and encodeWav into SDL's own WAV reader.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/audio/clips.h"
#include "engine/audio/synth.h"
#include "engine/core/log.h"

using namespace engine;

namespace {

// Fundamental of the opening of a clip by autocorrelation: the shortest lag whose
// correlation comes close to the best one between 200 Hz and 2 kHz.
double pitchOf(const std::vector<float>& b, double fromSeconds, double seconds) {
    const int from = static_cast<int>(fromSeconds * clips::kSampleRate);
    const int n = static_cast<int>(seconds * clips::kSampleRate);
    // Lags count samples, so the high pitch gives the short lag. The sums read b up to from + n +
    // maxLag, so the clip must reach 5 ms past the measured window.
    const int minLag = clips::kSampleRate / 2000, maxLag = clips::kSampleRate / 200;
    std::vector<double> r(maxLag + 1, 0.0);
    for (int lag = minLag; lag <= maxLag; ++lag)
        for (int i = from; i < from + n; ++i) r[lag] += double(b[i]) * b[i + lag];
    // A tone correlates almost as well at two or three periods as at one, so taking the best lag
    // outright could report an octave too low.
    double best = *std::max_element(r.begin() + minLag, r.end());
    for (int lag = minLag; lag <= maxLag; ++lag)
        if (r[lag] >= 0.9 * best && r[lag] >= r[lag - 1] && r[lag] >= r[lag + 1])
            return double(clips::kSampleRate) / lag;
    return 0;
}

TEST(Synth, EveryClipIsAudibleUnclippedDeterministicAndOfItsLength) {
    ASSERT_GE(clips::all().size(), 21u);
    for (const ClipInfo& c : clips::all()) {
        SCOPED_TRACE(std::string(c.name));
        std::vector<float> b = synth::render(c.name);
        ASSERT_EQ(b.size(), static_cast<std::size_t>(std::lround(c.seconds * clips::kSampleRate)));
        // NaN never equals itself, so one would also break the comparison of two renders below.
        ASSERT_TRUE(std::all_of(b.begin(), b.end(), [](float v) { return std::isfinite(v); }));
        synth::Level l = synth::measure(b);
        EXPECT_GE(l.peak, 0.3f);
        EXPECT_LT(l.peak, 0.95f); // headroom: several clips play at once
        EXPECT_GT(l.rms, 0.02f);
        EXPECT_EQ(b, synth::render(c.name));
    }
}

TEST(Synth, OneShotClipsStartAndEndAtSilence) {
    for (const ClipInfo& c : clips::all()) {
        if (c.loop) continue;
        SCOPED_TRACE(std::string(c.name));
        std::vector<float> b = synth::render(c.name);
        EXPECT_LT(std::fabs(b.front()), 1e-3f);
        EXPECT_LT(std::fabs(b.back()), 1e-3f);
    }
}

TEST(Synth, MusicLoopsWithoutASeamAndStaysSoft) {
    const ClipInfo* info = clips::find(clips::kMusic);
    ASSERT_NE(info, nullptr);
    EXPECT_TRUE(info->loop);
    EXPECT_EQ(info->bus, AudioBus::Music);
    std::vector<float> b = synth::render(clips::kMusic);
    float largestStep = 0;
    for (std::size_t i = 1; i < b.size(); ++i)
        largestStep = std::max(largestStep, std::fabs(b[i] - b[i - 1]));
    // Wrapping from the last sample to the first is no bigger a step than the music makes.
    EXPECT_LE(std::fabs(b.front() - b.back()), largestStep);
    // The closing second leads into the opening one: both carry sound (nothing stops dead).
    auto rmsOf = [&](std::size_t from, std::size_t n) {
        return synth::measure(std::span<const float>(b).subspan(from, n)).rms;
    };
    // b.size() - second is unsigned, so the clip must last at least one second.
    std::size_t second = clips::kSampleRate;
    EXPECT_GT(rmsOf(b.size() - second, second), 0.02f);
    EXPECT_GT(rmsOf(0, second), 0.02f);
    synth::Level l = synth::measure(b);
    EXPECT_LE(l.peak, 0.45f);
    EXPECT_LT(l.rms, 0.15f);
}

TEST(Synth, ComboNotesRiseStepByStep) {
    double previous = 0;
    for (int step = 0; step < clips::kComboSteps; ++step) {
        SCOPED_TRACE(step);
        double f = pitchOf(synth::render(clips::combo(step)), 0.005, 0.06);
        // Each step must rise by over 5 percent, a little under a semitone; the first note only
        // has to have a measurable pitch.
        EXPECT_GT(f, previous * 1.05);
        previous = f;
    }
    EXPECT_EQ(clips::combo(-3), "combo_0");
    EXPECT_EQ(clips::combo(9), "combo_5");
    EXPECT_EQ(clips::swish(1), "swish_1");
}

TEST(Synth, UnknownClipGivesNothingAndSaysSo) {
    Log::setQuiet(true);
    // Emptied so that back() below can only be a message logged after this point.
    Log::clearRecent();
    EXPECT_TRUE(synth::render("trumpet").empty());
    EXPECT_EQ(clips::sampleCount("trumpet"), 0);
    ASSERT_FALSE(Log::recent().empty());
    EXPECT_NE(Log::recent().back().find("trumpet"), std::string::npos);
}

TEST(Synth, Pcm16ClampsInsteadOfWrapping) {
    const std::vector<float> in{1.5f, -2.f, 0.5f, NAN, 0.f, -1.f};
    // The scale is 32767 on both sides: 0.5 gives 16383.5, rounded to 16384, and -1 gives -32767,
    // not -32768. NaN becomes silence.
    EXPECT_EQ(synth::toPcm16(in), (std::vector<int16_t>{32767, -32767, 16384, 0, 0, -32767}));
}

TEST(Synth, WavImageReadsBackThroughSdl) {
    std::vector<int16_t> pcm = synth::toPcm16(synth::render(clips::kClick));
    std::vector<uint8_t> wav = synth::encodeWav(pcm, clips::kSampleRate);
    SDL_AudioSpec spec;
    Uint8* data = nullptr;
    Uint32 len = 0;
    // The 1 lets SDL close the reader. It reads wav in place, so wav must outlive the load.
    ASSERT_NE(
        SDL_LoadWAV_RW(SDL_RWFromConstMem(wav.data(), static_cast<int>(wav.size())), 1, &spec, &data, &len),
        nullptr)
        << SDL_GetError();
    EXPECT_EQ(spec.freq, clips::kSampleRate);
    EXPECT_EQ(spec.format, AUDIO_S16LSB);
    EXPECT_EQ(spec.channels, 1);
    // len counts bytes, two per sample; the memcmp below reads that many from both buffers, hence
    // the ASSERT.
    ASSERT_EQ(len, pcm.size() * 2);
    EXPECT_EQ(std::memcmp(data, pcm.data(), len), 0);
    SDL_FreeWAV(data);
}

} // namespace
