#pragma once
// The bot's command line.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "tools/bot/bot.h"

namespace bot {

struct Options {
    std::vector<int> levels;                   // shipped levels to play, in order
    std::optional<std::filesystem::path> file; // or one level file
    std::vector<uint64_t> seeds{1};
    Player player = Player::Perfect;
    std::optional<int> moves; // in place of each level's move limit
    std::optional<std::filesystem::path> screenshot;
    int screenshotShot = 3;
    std::optional<int> minWins; // fail (exit 1) when a level wins fewer games than this
    bool verbose = false;
    bool help = false;
};

inline constexpr const char* kUsage =
    "usage: quillory-bot (--level N | --levels A-B | --level-file FILE) [--seed S | --seeds K]\n"
    "                    [--player perfect|casual] [--moves M] [--min-wins W]\n"
    "                    [--screenshot FILE.png [--screenshot-shot K]] [--verbose]\n"
    "Plays levels headless and prints one JSON line per game; with several games, a summary\n"
    "per level and one for all. --seeds K plays the seeds 1 to K. --player casual aims with a\n"
    "spread of a few degrees and sometimes takes the second-best target; --moves M plays every\n"
    "level with M moves instead of its own limit.\n";

// The options, or the one line that says what is wrong.
std::variant<Options, std::string> parseOptions(const std::vector<std::string>& args);

} // namespace bot
