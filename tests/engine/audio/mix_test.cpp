#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/audio/mix.h"
#include "tests/support/engine_fixture.h"

using namespace engine;

namespace {

TEST(Limiter, KeepsAnyLevelUnderTheCeilingAndLeavesQuietSoundAlone) {
    struct Case {
        const char* name;
        float amplitude;
    } cases[] = {{"quiet", 0.3f},
                 {"at the knee", mix::kKnee},
                 {"full scale", 1.f},
                 {"many sounds", 12.f},
                 {"absurd", 1e6f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::mt19937 rng(7);
        std::uniform_real_distribution<float> noise(-1.f, 1.f);
        std::vector<float> in(2 * 22050);
        for (std::size_t i = 0; i < in.size(); ++i)
            in[i] = c.amplitude * (i % 200 == 0 ? (i % 400 == 0 ? 1.f : -1.f) : noise(rng));
        std::vector<float> out = in;
        mix::Limiter limiter;
        limiter.process(out.data(), out.size() / 2);
        float peak = 0;
        for (float v : out) peak = std::max(peak, std::fabs(v));
        EXPECT_LE(peak, mix::kCeiling + 1e-6f);
        if (c.amplitude <= mix::kKnee) {
            EXPECT_EQ(out, in);
            EXPECT_EQ(limiter.limitedFrames(), 0u);
        } else {
            EXPECT_GT(limiter.limitedFrames(), 0u);
        }
    }
    float broken[] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(), 0.5f,
                      0.5f};
    mix::Limiter limiter;
    limiter.process(broken, 2);
    EXPECT_EQ(broken[0], 0.f);
    EXPECT_EQ(broken[1], 0.f);
    EXPECT_EQ(limiter.gain(), 1.f); // nothing loud was heard
}

TEST(Limiter, GainComesBackAfterALoudMoment) {
    std::vector<float> buf(2 * 2 * 44100, 0.2f); // two seconds
    for (int i = 0; i < 200; ++i) buf[static_cast<std::size_t>(i)] = 4.f;
    mix::Limiter limiter;
    limiter.process(buf.data(), buf.size() / 2);
    EXPECT_EQ(limiter.gain(), 1.f);
    EXPECT_FLOAT_EQ(buf.back(), 0.2f);
}

// Every sound of the game at once, at full volume, some of them many times over: the mix stays
// under full scale.
TEST(Mix, NoCombinationOfTheGamesSoundsClips) {
    std::vector<mix::Event> events;
    int channel = 0;
    for (double at : {0.0, 0.3, 1.0})
        for (const ClipInfo& c : clips::all())
            for (int copy = 0; copy < 3; ++copy)
                events.push_back({mix::Event::Kind::Start, at, channel++, std::string(c.name), c.loop, 128});
    mix::Rendered r = mix::render(events, 3.0);
    ASSERT_EQ(r.stereo.size(), 2u * 3 * clips::kSampleRate);
    EXPECT_GT(r.peakBeforeLimiter, 1.f); // loud enough that without the limiter it would clip
    mix::Measure m = mix::measure(r.stereo);
    EXPECT_EQ(m.clipped, 0u);
    EXPECT_LE(m.peak, mix::kCeiling + 1e-6f);
    EXPECT_GT(m.rms, 0.05f);
}

TEST(Mix, RenderFollowsVolumesHaltsAndLoops) {
    const int musicLength = clips::sampleCount(clips::kMusic);
    std::vector<mix::Event> events = {
        {mix::Event::Kind::Start, 0.0, 0, std::string(clips::kBurst), false, 128},
        {mix::Event::Kind::Start, 0.0, 1, std::string(clips::kMusic), true, 64},
        {mix::Event::Kind::Volume, 1.0, 1, {}, false, 0},
        {mix::Event::Kind::Volume, 2.0, 1, {}, false, 128},
        {mix::Event::Kind::Halt, 3.0, 1, {}, false, 0},
    };
    double seconds = 4.0 + static_cast<double>(musicLength) / clips::kSampleRate;
    mix::Rendered r = mix::render(events, seconds);
    auto level = [&](double from, double to) {
        auto a = static_cast<std::size_t>(from * clips::kSampleRate) * 2;
        auto b = static_cast<std::size_t>(to * clips::kSampleRate) * 2;
        return mix::measure(std::span(r.stereo).subspan(a, b - a)).peak;
    };
    EXPECT_GT(level(0.3, 0.95), 0.f);  // the music at half volume
    EXPECT_EQ(level(1.05, 1.95), 0.f); // at volume 0
    EXPECT_GT(level(2.05, 2.95), level(0.3, 0.95));
    EXPECT_EQ(level(3.05, 3.95), 0.f); // halted: the loop does not come back
    // A clip enters at its bus gain and the channel volume, on both sides.
    mix::Event alone{mix::Event::Kind::Start, 0.0, 0, std::string(clips::kBurst), false, 64};
    mix::Rendered one = mix::render(std::span(&alone, 1), 0.1);
    std::vector<float> burst = mix::clipAtBusGain(clips::kBurst);
    EXPECT_FLOAT_EQ(one.stereo[200], burst[100] * 0.5f);
    EXPECT_FLOAT_EQ(one.stereo[201], burst[100] * 0.5f);
}

class LiveMixTest : public test::EngineFixture {
  protected:
    void SetUp() override {
        EngineFixture::SetUp();
        if (!Audio::open(AudioDevice::Dummy)) GTEST_SKIP() << "SDL's dummy sound driver is not available";
        Audio::recordMix(true);
    }
    void TearDown() override {
        Audio::recordMix(false);
        Audio::close();
        EngineFixture::TearDown();
    }
};

// A group of balls bursting in one frame: the copies of the clip come in softer, one after the
// other, so together they are less than twice one burst.
TEST_F(LiveMixTest, CopiesOfOneClipStartedTogetherAddUpToLessThanTwice) {
    auto* bank = scene().create("SoundBase")->addComponent<AudioSource>();
    for (int i = 0; i < 12; ++i) bank->playOneShot(clips::kBurst);
    float total = 0;
    int starts = 0;
    for (const mix::Event& e : Audio::mixJournal())
        if (e.kind == mix::Event::Kind::Start) {
            total += static_cast<float>(e.volume) / 128.f;
            ++starts;
        }
    EXPECT_EQ(starts, 12);
    EXPECT_LT(total, 2.f);
    EXPECT_GE(total, 1.5f);
    EXPECT_EQ(Audio::oneShotCount(clips::kBurst), 12);
    // Later copies (once the first has been heard for a moment) play at full volume again.
    steps(6);
    bank->playOneShot(clips::kBurst);
    EXPECT_EQ(Audio::mixJournal().back().volume, 128);
}

// Headless runs go faster than the device plays: a channel is free again when its sound has
// ended on the game clock, so a long run never runs out of channels.
TEST_F(LiveMixTest, ChannelsAreFreedOnTheGameClock) {
    auto* bank = scene().create("SoundBase")->addComponent<AudioSource>();
    int starts = 0;
    for (int i = 0; i < 100; ++i) {
        bank->playOneShot(clips::kSwish0);
        steps(25); // longer than the clip, far quicker than the device plays it
    }
    for (const mix::Event& e : Audio::mixJournal()) starts += e.kind == mix::Event::Kind::Start;
    EXPECT_EQ(starts, 100);
}

} // namespace
