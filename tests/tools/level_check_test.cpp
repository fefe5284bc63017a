// The level report's check of one level file (what the editor's Check runs): its figures are
// the balance rules' on the bot's own games of the same seeds, and a failure is one error line.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/run_command.h"
#include "tools/levelgen/levelgen.h"
#include "tools/levelreport/balance.h"
#include "tools/levelreport/check.h"
#include "tools/levelreport/results.h"

namespace {

namespace fs = std::filesystem;

struct ToolRun {
    int rc = -1;
    std::vector<std::string> lines; // standard output
};

ToolRun run(const std::string& command) {
    test::CommandRun run = test::runCommand(command + " 2>/dev/null");
    ToolRun r;
    r.rc = run.rc;
    std::istringstream in(run.out);
    for (std::string line; std::getline(in, line);) r.lines.push_back(line);
    return r;
}

// The bot's games of the file on the seeds 1 … seeds, as balance plays them (one run, --seeds).
std::vector<levelreport::Game> botGames(const fs::path& file, bool casual, int seeds, int moves) {
    ToolRun r = run(std::string(QUILLORY_BOT) + " --level-file " + file.string() + " --seeds " +
                    std::to_string(seeds) + " --player " + (casual ? "casual" : "perfect") + " --moves " +
                    std::to_string(moves));
    std::vector<levelreport::Game> games;
    for (const std::string& line : r.lines)
        if (auto g = levelreport::parseGameLine(line)) games.push_back(*g);
    return games;
}

TEST(LevelCheck, FiguresAreTheBalanceRulesOnTheSameSeeds) {
    const fs::path file = fs::path(QUILLORY_DATA_DIR) / "Levels" / "7.txt";
    const int seeds = 4, level = 7;
    ToolRun check =
        run(std::string(QUILLORY_LEVELREPORT) + " check --level-file " + file.string() + " --seeds " +
            std::to_string(seeds) + " --level " + std::to_string(level) + " --jobs 2");
    ASSERT_EQ(check.rc, 0);
    ASSERT_EQ(check.lines.size(), 3u * seeds + 1);
    // A progress line for every game, counting up.
    for (int i = 0; i < 3 * seeds; ++i)
        EXPECT_EQ(check.lines[static_cast<std::size_t>(i)],
                  "{\"done\": " + std::to_string(i + 1) + ", \"total\": " + std::to_string(3 * seeds) + "}");

    // The same figures from the bot's games, worked out here with the balance functions.
    auto casualFree = botGames(file, true, seeds, 400);
    auto perfectFree = botGames(file, false, seeds, 400);
    ASSERT_EQ(casualFree.size(), static_cast<std::size_t>(seeds));
    ASSERT_EQ(perfectFree.size(), static_cast<std::size_t>(seeds));
    levelreport::MovesChoice moves = levelreport::chooseMoves(
        casualFree, perfectFree, levelgen::targetWinRate(level), (seeds * 9 + 9) / 10);
    auto atLimit = botGames(file, true, seeds, moves.moves);
    levelreport::CheckFigures expected =
        levelreport::checkFigures(casualFree, perfectFree, atLimit, seeds, level);
    EXPECT_EQ(expected.moves.moves, moves.moves);
    std::vector<int> scores;
    for (const auto& g : atLimit)
        if (g.win) scores.push_back(g.score);
    EXPECT_EQ(expected.stars, levelreport::chooseStars(scores));
    EXPECT_EQ(check.lines.back(), levelreport::checkLine(expected));
}

TEST(LevelCheck, AFailureIsOneErrorLine) {
    fs::path level = fs::path(QUILLORY_DATA_DIR) / "Levels" / "1.txt";
    struct Case {
        const char* name;
        std::string args, says;
    } cases[] = {
        {"no level file", "check --level-file /nonexistent/level.txt", "/nonexistent/level.txt"},
        {"no bot", "check --level-file " + level.string() + " --bot /nonexistent/bot", "no bot at"},
        {"a bot that fails", "check --level-file " + level.string() + " --bot /bin/false", "gave no game"},
        {"seeds out of range", "check --level-file " + level.string() + " --seeds 0", "--seeds"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ToolRun r = run(std::string(QUILLORY_LEVELREPORT) + " " + c.args);
        EXPECT_EQ(r.rc, 2);
        ASSERT_EQ(r.lines.size(), 1u);
        EXPECT_EQ(r.lines[0].rfind("{\"error\": ", 0), 0u) << r.lines[0];
        EXPECT_NE(r.lines[0].find(c.says), std::string::npos) << r.lines[0];
    }
}

} // namespace
