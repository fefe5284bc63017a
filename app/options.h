#pragma once
// The command line of the game.
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "engine/core/command_line.h"

namespace app {

// The longest headless run: a year of game time.
inline constexpr long kMaxSeconds = 365L * 24 * 3600;

struct Options {
    std::optional<std::string> profile;
    std::optional<int> level;
    std::optional<std::string> levelFile;
    std::optional<std::string> scene; // start in this scene instead of the usual one
    std::optional<unsigned long long> seed;
    int windowWidth = 450, windowHeight = 800;
    bool windowSet = false; // --window was given
    bool headless = false;
    std::optional<long> frames;
    std::optional<double> seconds;
    std::optional<std::string> script;
    std::optional<std::string> dump; // "-" is standard output
    std::optional<std::string> screenshot;
    std::optional<std::string> record; // write a recording of the run here
    std::optional<std::string> replay; // play this recording again
    std::optional<std::string> host;   // a scripted host activity: the game takes its Android path
    bool debugPhysics = false;
};

// Parses the arguments after the program name; a stop is the help, the version or the one-line
// mistake (engine::CommandLine::finish prints it).
// Reads a window size "WxH" (90x160 to 16384x16384) into the options, or says what is wrong with it.
std::optional<std::string> takeWindowSize(const std::string& value, Options& o);
std::variant<Options, engine::CommandLineStop> parseOptions(const std::vector<std::string>& args);

} // namespace app
