#pragma once
// What the level report reads: the bot's game lines, the level files, and the bot runs it starts.
#include <array>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <sys/types.h>
#include <variant>
#include <vector>

namespace levelreport {

// One game as quillory-bot reports it.
struct Game {
    int level = 0;
    uint64_t seed = 0;
    bool casual = false;
    bool win = false;
    int moves = 0;
    int score = 0;
    int stars = 0;
    double seconds = 0; // game time until the level was decided
    bool error = false;
};

// A game from one JSON line of the bot, or nothing for a summary or a line it cannot read.
std::optional<Game> parseGameLine(const std::string& line);

// What a level file says, as far as the report shows it.
struct LevelInfo {
    int level = 0;
    int mode = 0;
    int colors = 0; // distinct colours on the map (COLOR LIMIT when it names none)
    int rows = 0;   // map rows down to the last one with a ball
    int balls = 0;
    int moves = 0;
    std::array<int, 3> stars{};
    bool ok = false;
};
// Level files are small; anything larger than this is not one.
inline constexpr std::size_t kLevelFileLimit = 64 * 1024;
LevelInfo readLevelInfo(const std::filesystem::path& file, int level);

// Plays the levels with quillory-bot in up to `jobs` processes at once and gathers the games; ends
// the program when a bot run could not be started or failed, since its games would be missing.
struct BotRun {
    std::filesystem::path bot;
    std::vector<int> levels;
    bool casual = false;
    int seeds = 10;
    std::optional<int> moves; // in place of the levels' own limits
    int jobs = 4;
    uint64_t firstSeed = 1; // the seeds played are firstSeed … firstSeed + seeds − 1
};
std::vector<Game> runBot(const BotRun& run);

// Starts one bot run, its standard output going to the file `out`; none when it cannot start.
std::optional<pid_t> startBot(std::vector<std::string> args, const std::filesystem::path& out);

// `v` as a whole number from lo to hi, or none (a command line's value).
std::optional<int> wholeNumber(const std::string& v, int lo, int hi);

// The games of each level.
std::map<int, std::vector<Game>> byLevel(const std::vector<Game>& games);

} // namespace levelreport
