#pragma once
// Records a run as it plays. In the window it always runs, keeping the run's input in memory (a
// few bytes a frame, nothing written) so that F12 can save the last minute of play. The state is
// summed every few frames, so recording costs a run little; a headless run also sums every frame
// that took input (a window's aiming takes some every frame), so a replay names the very frame
// where changed input made the game go another way.
#include <atomic>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "app/recording.h"

union SDL_Event;

namespace app {

struct Options;

// A recording's header for a run started with these options (after the seed is drawn).
Recording recordingHeader(const Options& o);

class Recorder {
  public:
    static constexpr double kKeptSeconds = 60;

    // Starts listening; made before the first scene is built. The header carries the version,
    // seed and start options; the stored settings and the clock are taken now. With a
    // saveDir, F12 saves the last minute of play under saveDir/recordings.
    explicit Recorder(Recording header, std::filesystem::path saveDir = {});
    ~Recorder();
    Recorder(const Recorder&) = delete;
    Recorder& operator=(const Recorder&) = delete;

    // The run so far, ending with the state now (its dump's checksum).
    Recording finish(int64_t watchFrom = 1) const;
    // Writes finish() to a file; false and a log line when it cannot.
    bool write(const std::filesystem::path& file, int64_t watchFrom = 1) const;
    // Saves under saveDir/recordings, marking the last minute; the path, or empty on failure.
    std::filesystem::path saveLastMinute() const;

    // The run so far (without the final dump's checksum).
    Recording recording() const;
    // The state is summed after every this many frames (and after the first).
    static constexpr int64_t kSumEvery = 120;
    // The recorder of this run, if one records.
    static Recorder* active() { return active_; }
    // A comment for the reader before the next outside event ("tap NAME").
    void note(std::string text);

  private:
    // Every frame kept so far as the recording has it, with its events: fn(frame, events).
    template <class Fn> void forEachFrame(Fn&& fn) const;
    void frameStarts();
    void frameDone();

    // The header; the frames are kept apart, a few bytes each (an hour is a few megabytes).
    Recording rec_;
    struct Kept {
        double realtime;
        float dt;
        uint32_t events;
    };
    std::deque<Kept> frames_;
    std::deque<RecordedEvent> events_;
    // What changes seldom, by the index of the frame it changed at.
    std::vector<std::pair<std::size_t, int64_t>> clocks_;
    std::vector<std::pair<std::size_t, float>> scales_;
    struct Sum {
        std::size_t frame;
        uint32_t objects, figures;
    };
    std::vector<Sum> sums_;
    bool sumInputFrames_ = true;
    std::vector<RecordedEvent> pending_; // arrived since the last frame started
    std::filesystem::path saveDir_;
    bool ownsClock_ = false;
    bool inFrame_ = false;
    std::atomic<bool> saveRequested_{false}; // set by SDL's event watch
    bool watching_ = false;

    static int onSdlEvent(void* self, SDL_Event* event);
    static inline Recorder* active_ = nullptr;
};

} // namespace app
