#pragma once
// The one way to start the engine with the game on it, for the window, headless runs, the
// bot, the tests and the benchmarks, and the one reset of every process-wide value.
//
//   app::Boot boot;                 // headless, silent, settings in memory
//   if (!app::startEngine(boot)) …  // platform, renderer, store, tweens, physics, audio, UI, scenes
//   app::resetProcessState(seed);   // before each game of a test, bot or benchmark
//   …
//   app::stopEngine();
#include <cstdint>
#include <filesystem>
#include <optional>

#include "engine/audio/audio.h"

namespace app {

struct Boot {
    enum class Frames {
        None,      // nothing is drawn (tests, the bot, benchmarks)
        Offscreen, // frames are drawn into a surface (screenshots); needs no display
        Window,    // a real window
    };
    Frames frames = Frames::None;
    bool headless = true;  // no display is used (SDL's dummy drivers)
    bool platform = false; // SDL's events and timers, also without frames (always on with them)
    int windowWidth = 450, windowHeight = 800;
    int frameWidth = 720, frameHeight = 1280; // the off-screen frame
    engine::AudioDevice audio = engine::AudioDevice::None;
    // The settings file; none keeps the settings in memory (they are lost at the end).
    std::optional<std::filesystem::path> settingsFile;
    // Texts are laid out every frame; off, only when a picture is drawn (the bot: nobody
    // looks at them in between). Presses are routed to the UI either way.
    bool layoutTextsEveryFrame = true;
    bool log = true;    // the engine's log is on
    bool quiet = false; // log lines are recorded, not written to standard error
};

// Starts what the boot asks for and registers the scenes. False, with a line on standard
// error, when the platform or the window cannot be opened; what was started is stopped.
bool startEngine(const Boot& boot);
// Ends the scene (its behaviours write their stores) and closes what startEngine opened.
void stopEngine();

// Every process-wide value back to its start: the scene ends (without a switch to another),
// clocks, input, scheduled calls and tweens are cleared, random numbers are seeded, and the
// statics of the progress store, the field and the level play are reset. The settings store
// is left as it is.
void resetProcessState(uint64_t seed = 1);

} // namespace app
