// quillory-bot: plays levels headless and reports each game as one JSON line.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "engine/core/json.h"
#include "tools/bot/bot.h"
#include "tools/bot/options.h"

// The exit code is 3 when a game reports an error or its picture could not be written, 2 for an
// unreadable level file, 1 when the wins fall short of --min-wins, and 0 otherwise. A parser stop
// takes its code from CommandLine::finish.
int main(int argc, char** argv) {
    auto parsed = bot::parseOptions(std::vector<std::string>(argv + 1, argv + argc));
    if (auto* stop = std::get_if<engine::CommandLineStop>(&parsed)) return engine::CommandLine::finish(*stop);
    const bot::Options& o = std::get<bot::Options>(parsed);
    // Checked before the engine is set up, so this early return has nothing to tear down.
    if (o.file && !std::filesystem::is_regular_file(*o.file)) {
        std::fprintf(stderr, "quillory-bot: cannot read the level file %s\n",
                     engine::quoteInput(o.file->string()).c_str());
        return 2;
    }
    bot::setUpEngine(o.screenshot.has_value());

    struct Tally {
        int games = 0, wins = 0, errors = 0;
        // Sums are doubles so that the averages keep their fraction: 7 moves over 2 games give
        // 3.5, not 3.
        double moves = 0, score = 0, stars = 0;
    };
    std::map<int, Tally> perLevel;
    Tally all;
    bool anyError = false;
    // The clock starts after the engine's set-up, so times_real_time measures the games alone.
    auto wall0 = std::chrono::steady_clock::now();
    double gameSeconds = 0;
    // A level file becomes one entry without a number, so the same loops play it once per seed.
    std::vector<std::optional<int>> levels;
    if (o.file)
        levels.push_back(std::nullopt);
    else
        for (int n : o.levels) levels.push_back(n);
    for (const auto& level : levels) {
        for (uint64_t seed : o.seeds) {
            bot::GameSpec spec;
            spec.level = level;
            spec.file = o.file;
            spec.seed = seed;
            spec.player = o.player;
            spec.moves = o.moves;
            spec.verbose = o.verbose;
            // One picture, from the first game.
            if (o.screenshot && all.games == 0) {
                spec.screenshot = o.screenshot;
                spec.screenshotShot = o.screenshotShot;
            }
            bot::GameResult r = bot::playGame(spec);
            std::printf("%s\n", bot::toJson(r).c_str());
            // Flushed after each game, so that a reader on a pipe gets the line at once.
            std::fflush(stdout);
            // Each game counts in its level's tally and in the total. A level file uses key 0,
            // which is free because shipped levels start at 1.
            for (Tally* t : {&perLevel[level.value_or(0)], &all}) {
                ++t->games;
                t->wins += r.win;
                t->errors += !r.error.empty();
                t->moves += r.moves;
                t->score += r.score;
                t->stars += r.stars;
            }
            anyError |= !r.error.empty() || r.screenshotFailed;
            gameSeconds += r.simulatedSeconds;
        }
    }
    double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall0).count();
    bool belowMin = false;
    if (all.games > 1) {
        // An entry exists only once a game was counted in it, so the averages never divide by
        // zero. The --min-wins limit applies to each level: with a limit of 4, wins of 5, 5 and 3
        // fail.
        for (auto& [level, t] : perLevel) {
            engine::JsonObject summary;
            summary.add("level", level ? std::optional<int>(level) : std::nullopt)
                .add("games", t.games)
                .add("wins", t.wins)
                .add("errors", t.errors)
                .addRaw("average_moves", engine::json::fixed(t.moves / t.games, 1))
                .addRaw("average_score", engine::json::fixed(t.score / t.games, 0))
                .addRaw("average_stars", engine::json::fixed(t.stars / t.games, 2));
            std::printf("%s\n", engine::JsonObject().add("summary", summary).str().c_str());
            if (o.minWins && t.wins < *o.minWins) belowMin = true;
        }
        engine::JsonObject summary;
        summary.add("games", all.games)
            .add("wins", all.wins)
            .add("errors", all.errors)
            .addRaw("simulated_seconds", engine::json::fixed(gameSeconds, 0))
            .addRaw("wall_seconds", engine::json::fixed(wall, 2))
            .addRaw("times_real_time", engine::json::fixed(wall > 0 ? gameSeconds / wall : 0.0, 0));
        std::printf("%s\n", engine::JsonObject().add("summary", summary).str().c_str());
    } else if (o.minWins && all.wins < *o.minWins) {
        belowMin = true;
    }
    bot::tearDownEngine();
    // Errors come before the win limit, since a game that could not be played says nothing about
    // the level.
    if (anyError) return 3;
    return belowMin ? 1 : 0;
}
