/*
 * Turns the argument list into an Options value, or into the reason the program stops first. Each
 * option is registered with the variable it fills, the parse then runs, and only afterwards are
 * the options that depend on each other compared. Values whose presence matters go into optional
 * locals first, because a default in Options would hide whether the user gave them.
 */
#include "tools/bot/options.h"

#include <charconv>

#include "progress/keys.h"
#include "tools/common/command_line.h"

namespace bot {

namespace {

// The whole text must be the number: "12" gives 12, while "12x", an empty text or a value too
// large for T gives none.
template <class T> std::optional<T> number(const std::string& s) {
    T v{};
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
    return v;
}

} // namespace

std::variant<Options, engine::CommandLineStop> parseOptions(const std::vector<std::string>& args) {
    using engine::CommandLine;
    Options o;
    std::optional<int> level;
    std::optional<std::string> file, screenshot, player;
    std::optional<unsigned long long> seed;
    std::optional<int> seeds;
    bool levelRange = false;
    CommandLine cli = tools::commandLine(
        "quillory-bot",
        "Plays levels headless and prints one JSON line per game; with several games, a summary "
        "per level and one for all.");
    cli.number<int>("--level", level, 1, progress::kLevelCount, "N", "play the shipped level N");
    cli.custom("--levels", "A-B", "play the shipped levels A to B",
               [&](const std::string& v) -> std::optional<std::string> {
                   // Without a dash both ends are the same number, so "5" plays level 5 alone.
                   // "3-6" plays 3, 4, 5 and 6, while "-5" fails on its empty first half and
                   // "1-2-3" on the rest "2-3".
                   auto dash = v.find('-');
                   auto first = number<int>(v.substr(0, dash));
                   auto last = dash == std::string::npos ? first : number<int>(v.substr(dash + 1));
                   if (!first || !last || *first < 1 || *last < *first || *last > progress::kLevelCount)
                       return "--levels needs a range such as 1-20 within 1-" +
                              std::to_string(progress::kLevelCount) + ", not " + CommandLine::quote(v);
                   // Reached only when the range is valid, so a refused one leaves no levels
                   // behind.
                   for (int n = *first; n <= *last; ++n) o.levels.push_back(n);
                   levelRange = true;
                   return std::nullopt;
               });
    cli.text("--level-file", file, "FILE", "play the level in FILE");
    cli.number<unsigned long long>("--seed", seed, 0, ~0ull, "S", "play with the seed S (default 1)");
    cli.number<int>("--seeds", seeds, 1, 10000, "K", "play the seeds 1 to K");
    cli.custom("--player", "perfect|casual",
               "perfect aims true; casual spreads the aim and sometimes takes the second-best target",
               [&](const std::string& v) -> std::optional<std::string> {
                   if (v == "perfect")
                       o.player = Player::Perfect;
                   else if (v == "casual")
                       o.player = Player::Casual;
                   else
                       return "--player is perfect or casual, not " + CommandLine::quote(v);
                   return std::nullopt;
               });
    cli.number<int>("--moves", o.moves, 1, 9999, "M",
                    "play every level with M moves instead of its own limit");
    cli.number<int>("--min-wins", o.minWins, 0, 10000, "W",
                    "exit with 1 when a level wins fewer than W games");
    cli.text("--screenshot", screenshot, "FILE",
             "save the frame after a shot of the first game as a PNG picture");
    cli.number<int>("--screenshot-shot", o.screenshotShot, 1, 9999, "K",
                    "the shot --screenshot shows (default 3)");
    cli.flag("--verbose", o.verbose, "say what every shot does");
    // The parse writes through the references registered above, so the locals hold their values
    // only from here on.
    if (auto stop = cli.parse(args)) return *stop;

    if (level) o.levels = {*level};
    if (file) o.file = *file;
    if (screenshot) o.screenshot = *screenshot;
    if (seed && seeds) return cli.mistake("give --seed or --seeds, not both");
    if (seed) o.seeds = {static_cast<uint64_t>(*seed)};
    if (seeds) {
        // Drops the default seed 1, or --seeds 3 would play 1, 1, 2, 3.
        o.seeds.clear();
        for (int s = 1; s <= *seeds; ++s) o.seeds.push_back(static_cast<uint64_t>(s));
    }
    // Counts the ways the user named a level. The flag levelRange is needed because o.levels is
    // also filled by --level and could not tell the two apart.
    int levelWays = (level ? 1 : 0) + (levelRange ? 1 : 0) + (file ? 1 : 0);
    if (levelWays > 1) return cli.mistake("give one of --level, --levels and --level-file");
    if (levelWays == 0)
        return cli.mistake("no level to play: give --level N, --levels A-B or --level-file FILE");
    // From here exactly one of o.levels and o.file is set, which main relies on when it builds its
    // list of games.
    return o;
}

} // namespace bot
