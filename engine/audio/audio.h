#pragma once
// Sound output: the mixer device and the AudioSource component.
//
// Every clip is synthesised (engine/audio/synth.h) and played through SDL_mixer when a
// device is open. Without one (headless runs, no sound hardware, a device that failed to
// open) the game is silent but behaves the same: sources keep a virtual play position on
// the game clock, so isPlaying() and the play counts mean the same thing either way.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/clips.h"
#include "engine/audio/mix.h"
#include "engine/core/gameobject.h"

namespace engine {

class AudioSource;

enum class AudioDevice {
    None,   // silent: nothing is opened
    Dummy,  // SDL's dummy driver: the whole mixer runs, nothing is heard (tests)
    System, // the machine's sound output, when it has one
};

class Audio {
  public:
    // Opens the mixer. System quietly stays silent when the machine shows no sound output
    // (no sound server and no sound card), so no driver gets to complain on stderr.
    // Returns whether a device is open; opening again first closes the previous device.
    static bool open(AudioDevice device);
    // The device the engine should use: none when headless, the system's otherwise.
    static AudioDevice deviceFor(bool headless);
    static void close();
    static bool deviceOpen();
    static AudioDevice device();

    // Synthesises every clip now rather than at its first play (start-up, loading screen).
    static void preload();

    // Global levels, applied on top of every source's own volume.
    static void setMasterVolume(float v); // clamped to 0 … 1
    static float masterVolume();
    static void setMuted(bool muted); // everything
    static bool muted();
    static void setMuted(AudioBus bus, bool muted); // music or effects alone
    static bool muted(AudioBus bus);
    // Stops or resumes all output at once (the app going to the background).
    static void setPaused(bool paused);

    // The loudness a source's sound is mixed at: source volume × scale × master, or 0 when
    // its bus or everything is muted.
    static float effectiveVolume(AudioBus bus, float volume);

    // How often each clip was started (play and one-shot) and started as a one-shot, since
    // the last reset. Muted and silent plays count: they are what the game asked for.
    static int playCount(std::string_view clip);
    static int oneShotCount(std::string_view clip);
    static int totalPlays();
    static void resetCounts();

    // Mixer channels in use by sounds of the game (0 without a device).
    static int channelsPlaying();

    // Keeps a journal of what the mixer is told (clips started, volumes, stops) in game time,
    // so a run's sound can be rendered offline (engine/audio/mix.h). Switching it on clears it.
    static void recordMix(bool on);
    static const std::vector<mix::Event>& mixJournal();

  private:
    friend class AudioSource;
    static uint64_t newSerial();
    // Starts a clip on a free mixer channel for src; the channel, or -1 when silent.
    static int start(AudioSource& src, std::string_view clip, bool loop, float scale, uint64_t serial);
    static void halt(int channel, uint64_t serial);
    static void refresh(int channel, uint64_t serial, AudioBus bus, float volume);
    static void refreshAll();
    static void count(std::string_view clip, bool oneShot);
};

// A sound emitter on an object: one main clip (play, stop, loop) plus any number of
// overlapping one-shots. Stops when its object is hidden or destroyed.
class AudioSource : public Component {
  public:
    explicit AudioSource(std::string clip = {}, AudioBus bus = AudioBus::Effects);
    ~AudioSource() override;

    const std::string& clip() const { return clip_; }
    // A different clip stops the one that is playing.
    void setClip(std::string name);
    float volume() const { return volume_; }
    void setVolume(float v); // clamped to 0 … 1; reaches the sounds already playing
    bool loop() const { return loop_; }
    void setLoop(bool on) { loop_ = on; }
    AudioBus bus() const { return bus_; }
    void setBus(AudioBus b);
    // Starts the clip each time the source is switched on (set it before the object is
    // switched on, as scenes do when they build a muted or looping source).
    bool playOnAwake = false;

    // Starts the main clip from its beginning (a playing one restarts).
    void play();
    // Stops the main clip and every one-shot of this source.
    void stop();
    // Plays a clip over whatever is playing, at volume × volumeScale.
    void playOneShot(std::string_view clip, float volumeScale = 1.f);

    // The main clip is playing: started, not stopped, and either looping or not yet past
    // its length on the game clock.
    bool isPlaying() const;
    // Seconds into the main clip (wrapped for a loop); 0 when not playing.
    double time() const;
    // One-shots of this source that have not yet ended.
    int oneShotsPlaying() const;

    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

  private:
    friend class Audio;
    struct Voice {
        int channel = -1; // mixer channel, -1 when silent
        uint64_t serial = 0;
        double start = 0, length = 0;
        float scale = 1;
        bool looping = false;
    };
    void haltVoice(Voice& v);
    void prune() const;

    std::string clip_;
    AudioBus bus_;
    float volume_ = 1.f;
    bool loop_ = false;
    bool playing_ = false;
    Voice main_;
    mutable std::vector<Voice> shots_;
};

} // namespace engine
