#pragma once
// Plays a recording again, headless or in a window, on its own time steps and input, and says
// where the game first went another way.
#include <filesystem>
#include <string>
#include <variant>

#include "app/options.h"
#include "app/recording.h"

namespace app {

// A private directory for the files a recording carries, removed with the object.
class TempDir {
  public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path path_;
};

// Reads and checks a recording; a string is the one-line error.
std::variant<Recording, std::string> loadRecording(const std::string& file);

// The options to start the recorded run with: the recording's start options, the files it
// carries written into dir, and the command line's choices of how to watch (headless, window
// size, dump, screenshot). A string is the one-line error.
std::variant<Options, std::string> replayOptions(const Recording& rec, const Options& commandLine,
                                                 const std::filesystem::path& dir);

// All of the above for a --replay command line: the recording and the options to start it with.
// Notes on standard error when the recording comes from another build.
struct ReplayStart {
    Recording recording;
    Options options;
};
std::variant<ReplayStart, std::string> startReplay(const Options& commandLine, const TempDir& dir);

// Fills the settings store (in memory: the player's profile is never touched) and fixes the
// wall clock as they were when the recording started.
void restoreStart(const Recording& rec);

// Runs every recorded frame after the first scene is built. Returns 0 when the game did exactly
// what it did when recorded, 1 (with one line naming the first frame that differs) when not.
int playRecording(const Recording& rec, const Options& o, const std::string& name);

} // namespace app
