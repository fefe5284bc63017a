/*
 * Checks how the audio layer tracks playing sounds, first with no device open and then with the
 * mixer running on SDL's dummy driver. Each test makes a source, plays clips on it and steps
 * frames to move the game clock. It then compares the source's own view (playing, time, one-shots)
 * with the static counters, volumes and mixer channels in Audio. The source's view has to hold
 * with or without a device, so just the tests that look at mixer channels open one, and they skip
 * when it can't be opened.
 */
#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <cmath>

#include "engine/audio/audio.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "tests/support/engine_fixture.h"

using namespace engine;

namespace {

class AudioTest : public test::EngineFixture {
  protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // Audio's state is static, so a device, count, volume or mute left by an earlier test
        // would carry over into this one.
        Audio::close();
        Audio::resetCounts();
        Audio::setMasterVolume(1);
        Audio::setMuted(false);
        Audio::setMuted(AudioBus::Effects, false);
        Audio::setMuted(AudioBus::Music, false);
        Audio::setPaused(false);
    }
    void TearDown() override {
        EngineFixture::TearDown();
        Audio::close();
    }
    AudioSource* source(const std::string& clip = {}, AudioBus bus = AudioBus::Effects) {
        return scene().create("SoundBase")->addComponent<AudioSource>(clip, bus);
    }
    // Rounds up to whole frames, so the clock can run past the requested time by about a frame.
    // Time checks therefore need a tolerance.
    void advance(double seconds) { steps(static_cast<int>(std::ceil(seconds / kFrame))); }
    // Opens SDL's dummy driver: the whole mixer runs, nothing is heard.
    bool openDummy() { return Audio::open(AudioDevice::Dummy); }
    // Volume (0 … 128) of the one mixer channel in use, -1 when not exactly one plays.
    static int onlyChannelVolume() {
        // Passing -1 makes both mixer calls report the current value without changing it. The last
        // playing channel found is meaningful just when the count is exactly one.
        int found = -1, n = 0;
        for (int ch = 0; ch < Mix_AllocateChannels(-1); ++ch)
            if (Mix_Playing(ch)) found = ch, ++n;
        return n == 1 ? Mix_Volume(found, -1) : -1;
    }
};

TEST_F(AudioTest, HeadlessRunsStaySilentWithoutTouchingTheSoundSystem) {
    EXPECT_EQ(Audio::deviceFor(true), AudioDevice::None);
    EXPECT_EQ(Audio::deviceFor(false), AudioDevice::System);
    // Capture starts before the open, so a complaint from either the refused device or the plays
    // after it fails the test.
    testing::internal::CaptureStderr();
    EXPECT_FALSE(Audio::open(Audio::deviceFor(true)));
    AudioSource* music = source(std::string(clips::kMusic), AudioBus::Music);
    music->setLoop(true);
    music->play();
    music->playOneShot(clips::kPops);
    step();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_FALSE(Audio::deviceOpen());
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
    EXPECT_EQ(Audio::channelsPlaying(), 0);
    EXPECT_TRUE(music->isPlaying());
    EXPECT_EQ(music->oneShotsPlaying(), 1);
}

TEST_F(AudioTest, MainClipPlaysForItsLengthOnTheGameClock) {
    AudioSource* s = source(std::string(clips::kPops)); // 0.30 s
    EXPECT_FALSE(s->isPlaying());
    s->play();
    EXPECT_TRUE(s->isPlaying());
    advance(0.25);
    EXPECT_TRUE(s->isPlaying());
    EXPECT_NEAR(s->time(), 0.25, 0.02);
    // 0.25 + 0.1 s is past the 0.30 s clip, so it has ended and its time is back at 0.
    advance(0.1);
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(s->time(), 0);

    // Playing again restarts from the beginning; stop ends it at once.
    s->play();
    // The two advances add up to 0.4 s, longer than the clip. It still plays afterwards because
    // the second play started it from zero.
    advance(0.2);
    s->play();
    advance(0.2);
    EXPECT_TRUE(s->isPlaying());
    s->stop();
    EXPECT_FALSE(s->isPlaying());

    // Another clip replaces the playing one without starting it.
    s->play();
    s->setClip(std::string(clips::kAlert));
    EXPECT_FALSE(s->isPlaying());
    // Four calls to play, restarts included; changing the clip adds none.
    EXPECT_EQ(Audio::playCount(clips::kPops), 4);
}

TEST_F(AudioTest, LoopPlaysUntilStoppedAndItsTimeWraps) {
    AudioSource* s = source(std::string(clips::kMusic), AudioBus::Music);
    s->setLoop(true);
    s->play();
    // The time is the position within the clip, not the total played: 20 s reads as about 4, the
    // other 16 being whole passes. A music clip of another length would need new bounds here.
    advance(20);
    EXPECT_TRUE(s->isPlaying());
    EXPECT_GE(s->time(), 3.9);
    EXPECT_LT(s->time(), 4.1);
    s->stop();
    EXPECT_FALSE(s->isPlaying());
}

TEST_F(AudioTest, OneShotsOverlapAndAreCountedPerClip) {
    AudioSource* s = source(std::string(clips::kMusic), AudioBus::Music);
    s->setLoop(true);
    s->play();
    for (int i = 0; i < 3; ++i) s->playOneShot(clips::kPops, 0.5f);
    s->playOneShot(clips::kClick);
    // Three pops and one click. The looping main clip is not a one-shot, but it does count in the
    // total of 5 plays.
    EXPECT_EQ(s->oneShotsPlaying(), 4);
    EXPECT_EQ(Audio::playCount(clips::kPops), 3);
    EXPECT_EQ(Audio::oneShotCount(clips::kPops), 3);
    EXPECT_EQ(Audio::oneShotCount(clips::kClick), 1);
    EXPECT_EQ(Audio::playCount(clips::kMusic), 1);
    EXPECT_EQ(Audio::oneShotCount(clips::kMusic), 0);
    EXPECT_EQ(Audio::totalPlays(), 5);

    advance(0.1); // the click is over, the pops are not
    EXPECT_EQ(s->oneShotsPlaying(), 3);
    advance(0.3);
    EXPECT_EQ(s->oneShotsPlaying(), 0);
    EXPECT_TRUE(s->isPlaying()); // one-shots do not touch the main clip

    // Muted plays still count: they are what the game asked for.
    Audio::setMuted(true);
    s->playOneShot(clips::kPops);
    EXPECT_EQ(Audio::playCount(clips::kPops), 4);
    Audio::resetCounts();
    EXPECT_EQ(Audio::playCount(clips::kPops), 0);
    EXPECT_EQ(Audio::totalPlays(), 0);
}

TEST_F(AudioTest, BadClipNamesAreReportedOnceAndNotPlayed) {
    AudioSource* s = source();
    s->play(); // no clip at all
    s->playOneShot("kazoo");
    s->playOneShot("kazoo");
    s->setClip("kazoo");
    s->play();
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(s->oneShotsPlaying(), 0);
    EXPECT_EQ(Audio::totalPlays(), 0);
    // The unknown name is used by two one-shots and by the main clip, yet it may appear in one log
    // line only.
    int kazooLines = 0;
    for (const std::string& line : Log::recent())
        if (line.find("kazoo") != std::string::npos) ++kazooLines;
    EXPECT_EQ(kazooLines, 1);
}

TEST_F(AudioTest, HiddenOrDestroyedSourceFallsSilent) {
    AudioSource* s = source(std::string(clips::kAplauds));
    s->play();
    s->playOneShot(clips::kWinSound);
    s->gameObject().setActive(false);
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(s->oneShotsPlaying(), 0);
    s->play(); // refused while hidden
    s->playOneShot(clips::kClick);
    EXPECT_FALSE(s->isPlaying());
    // The two plays before hiding; the refused ones are not counted.
    EXPECT_EQ(Audio::totalPlays(), 2);

    // Set before reactivation, because becoming active is what starts the main clip here.
    s->playOnAwake = true;
    s->gameObject().setActive(true);
    EXPECT_TRUE(s->isPlaying());
    EXPECT_EQ(Audio::playCount(clips::kAplauds), 2);
}

TEST_F(AudioTest, EffectiveVolumeFollowsMasterMutesAndClamps) {
    struct Case {
        float master;
        bool all, effects, music;
        AudioBus bus;
        float volume, expected;
    } cases[] = {
        {1.0f, false, false, false, AudioBus::Effects, 0.8f, 0.8f},
        {0.5f, false, false, false, AudioBus::Effects, 0.8f, 0.4f},
        {1.0f, false, true, false, AudioBus::Effects, 1.0f, 0.0f},
        {1.0f, false, true, false, AudioBus::Music, 1.0f, 1.0f},
        {1.0f, false, false, true, AudioBus::Music, 1.0f, 0.0f},
        {1.0f, true, false, false, AudioBus::Music, 1.0f, 0.0f},
        {1.0f, false, false, false, AudioBus::Effects, 3.0f, 1.0f},
        {2.0f, false, false, false, AudioBus::Effects, 1.0f, 1.0f},
        {-1.f, false, false, false, AudioBus::Effects, 1.0f, 0.0f},
        {1.0f, false, false, false, AudioBus::Effects, NAN, 0.0f},
    };
    // All four settings are written for each row, so no row depends on the one before. The result
    // is master times volume, as in 0.5 * 0.8 = 0.4, held within 0 to 1; a mute or NaN gives 0.
    for (const Case& c : cases) {
        Audio::setMasterVolume(c.master);
        Audio::setMuted(c.all);
        Audio::setMuted(AudioBus::Effects, c.effects);
        Audio::setMuted(AudioBus::Music, c.music);
        EXPECT_FLOAT_EQ(Audio::effectiveVolume(c.bus, c.volume), c.expected)
            << "master " << c.master << " volume " << c.volume;
    }
    AudioSource* s = source();
    s->setVolume(1.7f);
    EXPECT_EQ(s->volume(), 1.f);
    s->setVolume(-0.2f);
    EXPECT_EQ(s->volume(), 0.f);
}

// The same bookkeeping with the real mixer running on SDL's dummy driver.
TEST_F(AudioTest, MixerChannelsFollowSourcesVolumesAndMutes) {
    if (!openDummy()) GTEST_SKIP() << "SDL's dummy sound driver is not available";
    EXPECT_EQ(Audio::device(), AudioDevice::Dummy);
    AudioSource* s = source(std::string(clips::kAplauds));
    s->setVolume(0.5f);
    s->play();
    EXPECT_EQ(Audio::channelsPlaying(), 1);
    // Half of the mixer's full 128.
    EXPECT_EQ(onlyChannelVolume(), 64);

    s->setVolume(1.f); // reaches the sound already playing
    EXPECT_EQ(onlyChannelVolume(), 128);
    // A mute drops the channel to volume 0 but does not halt it, so unmuting finds the clip still
    // playing.
    Audio::setMuted(AudioBus::Effects, true);
    EXPECT_EQ(onlyChannelVolume(), 0);
    EXPECT_TRUE(s->isPlaying());
    Audio::setMuted(AudioBus::Effects, false);
    Audio::setMasterVolume(0.25f);
    // 0.25 * 1.0 * 128 = 32.
    EXPECT_EQ(onlyChannelVolume(), 32);
    Audio::setMasterVolume(1);

    s->playOneShot(clips::kWinSound, 0.5f);
    EXPECT_EQ(Audio::channelsPlaying(), 2);
    // Stop ends the source's one-shots along with its main clip, so both channels come free.
    s->stop();
    EXPECT_EQ(Audio::channelsPlaying(), 0);

    s->play();
    destroy(&s->gameObject());
    step();
    EXPECT_EQ(Audio::channelsPlaying(), 0);
}

TEST_F(AudioTest, DeviceCanCloseUnderPlayingSourcesAndReopen) {
    if (!openDummy()) GTEST_SKIP() << "SDL's dummy sound driver is not available";
    AudioSource* s = source(std::string(clips::kMusic), AudioBus::Music);
    s->setLoop(true);
    s->play();
    Audio::close();
    EXPECT_FALSE(Audio::deviceOpen());
    EXPECT_TRUE(s->isPlaying()); // the game's view does not change
    // Stopped while no device is open, so the one channel counted after reopening comes from the
    // new play alone.
    s->stop();
    ASSERT_TRUE(openDummy());
    Log::clearRecent();
    Audio::preload();
    // The front line is read only if the check fails, when the log can't be empty.
    EXPECT_TRUE(Log::recent().empty()) << Log::recent().front();
    s->play();
    EXPECT_EQ(Audio::channelsPlaying(), 1);
    Audio::close();
    // Closing also shuts down SDL's audio subsystem, not just the mixer.
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
}

} // namespace
