#pragma once
// The bot's command line.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "engine/core/command_line.h"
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
};

// The options, or why the program stops first (the help, the version, a mistake).
std::variant<Options, engine::CommandLineStop> parseOptions(const std::vector<std::string>& args);

} // namespace bot
