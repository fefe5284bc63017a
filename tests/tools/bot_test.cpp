// The level-playing bot: its command line, its reading of a field, its prediction of where a
// shot lands, and whole games played through the player's input.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "engine/core/log.h"
#include "tools/bot/bot.h"
#include "tools/bot/casual.h"
#include "tools/bot/options.h"

namespace {

using bot::FieldBall;
using bot::FieldModel;
using engine::Vec2;

TEST(BotOptions, CommandLines) {
    struct Case {
        std::vector<std::string> args;
        bool ok;
        std::vector<int> levels;
        std::size_t seeds;
    };
    const Case cases[] = {
        {{"--level", "5", "--seed", "7"}, true, {5}, 1},
        {{"--levels", "1-3", "--seeds", "10"}, true, {1, 2, 3}, 10},
        {{"--levels", "4"}, true, {4}, 1},
        {{"--level-file", "x.txt"}, true, {}, 1},
        {{"--level", "0"}, false, {}, 0},
        {{"--levels", "5-2"}, false, {}, 0},
        {{"--seed", "-1", "--level", "1"}, false, {}, 0},
        {{"--level"}, false, {}, 0},
        {{"--seeds", "3"}, false, {}, 0}, // no level
        {{"--level", "301"}, false, {}, 0},
        {{"--level", "1", "--level", "2"}, false, {}, 0},
        {{"--level", "1", "--seed", "2", "--seeds", "3"}, false, {}, 0},
        {{"--level=4", "--seeds=2", "--"}, true, {4}, 2},
        {{"--level", "1", "--level-file", "x.txt"}, false, {}, 0},
        {{"--level", "1", "--frobnicate", "1"}, false, {}, 0},
        {{"--level", "2", "--player", "casual", "--moves", "400"}, true, {2}, 1},
        {{"--level", "2", "--player", "clumsy"}, false, {}, 0},
        {{"--level", "2", "--moves", "0"}, false, {}, 0},
    };
    for (const Case& c : cases) {
        auto r = bot::parseOptions(c.args);
        std::string line;
        for (auto& a : c.args) line += a + " ";
        ASSERT_EQ(std::holds_alternative<bot::Options>(r), c.ok) << line;
        if (!c.ok) {
            // The bad cases must all stop with exit code 2 and some text. The continue matters:
            // taking Options out of a variant that holds a CommandLineStop would throw.
            EXPECT_EQ(std::get<engine::CommandLineStop>(r).exitCode, 2) << line;
            EXPECT_FALSE(std::get<engine::CommandLineStop>(r).text.empty());
            continue;
        }
        const auto& o = std::get<bot::Options>(r);
        EXPECT_EQ(o.levels, c.levels) << line;
        EXPECT_EQ(o.seeds.size(), c.seeds) << line;
    }
    // --seed names one seed while --seeds gives a count. The table compares list sizes only, so
    // the value itself is checked here.
    auto seeded = std::get<bot::Options>(bot::parseOptions({"--level", "2", "--seed", "7"}));
    EXPECT_EQ(seeded.seeds, std::vector<uint64_t>{7});
    EXPECT_EQ(seeded.player, bot::Player::Perfect);
    auto casual =
        std::get<bot::Options>(bot::parseOptions({"--level", "2", "--player", "casual", "--moves", "9"}));
    EXPECT_EQ(casual.player, bot::Player::Casual);
    EXPECT_EQ(casual.moves, 9);
}

// Two hands with the same seed are asked in lockstep, aimError and then takesSecondBest in each
// round, so a draw that depends on anything besides the seed shows up as a difference. Keep the
// order of calls equal for both hands.
TEST(BotCasualHand, MissesByAFewDegreesAndSometimesTakesTheSecondBest) {
    bot::CasualHand hand(5), same(5);
    double sum = 0, sumSquares = 0;
    int second = 0;
    const int n = 4000;
    for (int i = 0; i < n; ++i) {
        double e = hand.aimError();
        EXPECT_EQ(e, same.aimError());
        EXPECT_LE(std::abs(e), bot::CasualHand::kMaxErrorDegrees);
        sum += e;
        sumSquares += e * e;
        bool s = hand.takesSecondBest();
        EXPECT_EQ(s, same.takesSecondBest());
        second += s;
    }
    // The root mean square can stand for the spread because the mean is expected near zero. Over
    // 4000 rounds the standard error of a share is at most sqrt(0.25 / 4000), about 0.008, so 0.03
    // is nearly four of them.
    EXPECT_NEAR(sum / n, 0.0, 0.2);
    EXPECT_NEAR(std::sqrt(sumSquares / n), bot::CasualHand::kSpreadDegrees, 0.3);
    EXPECT_NEAR(static_cast<double>(second) / n, bot::CasualHand::kSecondBestShare, 0.03);
    EXPECT_NE(bot::CasualHand(6).aimError(), bot::CasualHand(5).aimError());
}

// Row 0 of a field under a top edge at 5.35: cells 0.67 apart; row 1 shifted by 0.33.
Vec2 cell(int row, int col) {
    // Neighbours come out about equally far apart in all directions: cell(0, 0) is (0, 5) and
    // cell(1, 0) is (0.33, 4.42), hypot(0.33, 0.58) = 0.667 apart against 0.67 along the row.
    return {0.67f * col + (row % 2 ? 0.33f : 0.f), 5.f - 0.58f * row};
}

TEST(BotField, AGroupOfThreeBurstsAndWhatHungFromItFalls) {
    FieldModel f;
    f.topY = 5.35f;
    f.balls = {{cell(0, 0), "red"}, {cell(0, 1), "red"}, {cell(1, 0), "green"}, {cell(0, 5), "blue"}};
    // The shot lands at (1.34, 5), one cell right of the second red, and makes three. The green
    // ball at (0.33, 4.42) touches both reds from below; the blue at (3.35, 5) touches nothing.
    bot::Outcome o = bot::evaluate(f, cell(0, 2), "red");
    EXPECT_EQ(o.group, 3);
    EXPECT_EQ(o.burst, 3);
    EXPECT_EQ(o.dropped, 1); // the green one hung from the two reds only
    EXPECT_EQ(o.left, 1);    // the blue one on the top row
    // The blue ball is three cells away, so the shot is a group of one. It stays on the field and
    // is counted: four balls and the shot make five left.
    bot::Outcome miss = bot::evaluate(f, cell(0, 2), "blue");
    EXPECT_EQ(miss.group, 1);
    EXPECT_EQ(miss.burst, 0);
    EXPECT_EQ(miss.dropped, 0);
    EXPECT_EQ(miss.left, 5);
    // Two of a colour are a pair, not a burst.
    bot::Outcome pair = bot::evaluate(f, cell(1, 1), "green");
    EXPECT_EQ(pair.group, 2);
    EXPECT_EQ(pair.burst, 0);
}

TEST(BotField, ATurningFieldHangsFromItsCentreBall) {
    FieldModel f;
    f.rounded = true;
    Vec2 c{0, 0};
    f.balls = {{c, "centerball"},
               {c + Vec2{0.67f, 0}, "red"},
               {c + Vec2{1.34f, 0}, "red"},
               {c + Vec2{2.01f, 0}, "blue"}};
    // The shot pairs with the blue ball beside it, so nothing bursts. Five balls are then on the
    // field but four are expected, because left does not count the centre ball; that is also why
    // the cut below can end at 0.
    bot::Outcome o = bot::evaluate(f, c + Vec2{2.68f, 0}, "blue");
    EXPECT_EQ(o.burst, 0);
    EXPECT_EQ(o.left, 4);
    // The two reds and the shot burst; the blue one loses its way to the centre.
    bot::Outcome cut = bot::evaluate(f, c + Vec2{1.0f, 0.58f}, "red");
    EXPECT_EQ(cut.burst, 3);
    EXPECT_EQ(cut.dropped, 1);
    EXPECT_EQ(cut.left, 0);
}

// The cases close in on the limit from both sides: 0.55 still touches and 0.56 does not. The
// diagonal ones show that the straight distance counts: (0.38, 0.38) is 0.537 away and (0.4, 0.4)
// is 0.566.
TEST(BotField, TheShotTouchesABallWithinTouchingDistanceWhateverTheTurn) {
    const std::pair<Vec2, bool> cases[] = {
        {{0.54f, 0.f}, true},  {{0.56f, 0.f}, false}, {{0.38f, 0.38f}, true},
        {{0.4f, 0.4f}, false}, {{0.f, -0.55f}, true}, {{0.f, -0.57f}, false},
    };
    for (auto [p, touch] : cases)
        for (float turn : {0.f, 45.f})
            EXPECT_EQ(bot::touchesAt(p, {0, 0}, turn), touch) << p.x << ", " << p.y << " turned " << turn;
}

class BotGame : public ::testing::Test {
  protected:
    // Runs once before the first BotGame test, so the games of all these tests share one engine,
    // and a game must not depend on what an earlier one left behind.
    static void SetUpTestSuite() {
        engine::Log::setQuiet(true);
        bot::setUpEngine(false);
    }
    // The unnamed stream is destroyed at the end of its statement, which flushes and closes the
    // file before playGame reads it. The process id keeps test processes running side by side from
    // overwriting each other's level.
    std::filesystem::path write(const std::string& text) {
        auto p = std::filesystem::path(::testing::TempDir()) /
                 ("quillory_bot_" + std::to_string(::getpid()) + ".txt");
        std::ofstream(p, std::ios::binary) << text;
        return p;
    }
    // Has to build the same name as write. With the error_code overload a failed removal does not
    // throw.
    void TearDown() override {
        std::error_code ec;
        std::filesystem::remove(std::filesystem::path(::testing::TempDir()) /
                                    ("quillory_bot_" + std::to_string(::getpid()) + ".txt"),
                                ec);
    }
};

// Five rows in three colours with the given moves.
std::string fiveRows(int moves) {
    std::string t =
        "MODE 0\nSIZE 11/70\nLIMIT 0/" + std::to_string(moves) + "\nCOLOR LIMIT 3\nSTARS 500/1000/1500\n";
    for (const char* row : {"1 1 1 2 2 2 3 3 3 1 1", "1 1 2 2 2 3 3 3 1 1 1", "3 3 3 1 1 1 2 2 2 3 3",
                            "3 3 1 1 1 2 2 2 3 3 3", "2 2 2 3 3 3 1 1 1 2 2"})
        t += std::string(row) + "\n";
    return t;
}

TEST_F(BotGame, WinsALevelLandingItsShotsWherePredicted) {
    bot::GameSpec spec;
    spec.file = write(fiveRows(25));
    spec.seed = 3;
    bot::GameResult r = bot::playGame(spec);
    EXPECT_TRUE(r.error.empty()) << r.error;
    EXPECT_TRUE(r.win);
    EXPECT_GT(r.moves, 0);
    EXPECT_LE(r.moves, 25);
    EXPECT_EQ(r.shots, r.moves);
    EXPECT_GT(r.score, 0);
    // One shot may be missing from the landed count. The prediction is held to nine in ten with
    // integer division, so of 15 landed shots 13 must match, as 135 / 10 gives 13.
    EXPECT_GE(r.landed, r.shots - 1);
    EXPECT_GE(r.predicted, r.landed * 9 / 10) << r.predicted << " of " << r.landed;
    std::string json = bot::toJson(r);
    for (const char* key :
         {"\"level\": null", "\"seed\": 3", "\"result\": \"win\"", "\"moves\": ", "\"stars\": "})
        EXPECT_NE(json.find(key), std::string::npos) << key << " in " << json;
    // The same seed plays the same game.
    bot::GameResult again = bot::playGame(spec);
    EXPECT_EQ(again.moves, r.moves);
    EXPECT_EQ(again.score, r.score);
}

TEST_F(BotGame, TheCasualPlayerPlaysItsOwnReproducibleGameWithinTheGivenMoves) {
    bot::GameSpec spec;
    spec.file = write(fiveRows(40));
    spec.seed = 2;
    spec.player = bot::Player::Casual;
    bot::GameResult r = bot::playGame(spec);
    EXPECT_TRUE(r.error.empty()) << r.error;
    EXPECT_TRUE(r.win);
    EXPECT_NE(bot::toJson(r).find("\"player\": \"casual\""), std::string::npos) << bot::toJson(r);
    bot::GameResult again = bot::playGame(spec);
    EXPECT_EQ(again.moves, r.moves);
    EXPECT_EQ(again.score, r.score);
    // Two moves in place of forty: the field cannot be cleared, and the game ends after them.
    spec.moves = 2;
    bot::GameResult cut = bot::playGame(spec);
    EXPECT_TRUE(cut.error.empty()) << cut.error;
    EXPECT_FALSE(cut.win);
    EXPECT_EQ(cut.moves, 2);
}

TEST_F(BotGame, ALevelThatCannotBeReadIsAnErrorNotAGame) {
    bot::GameSpec spec;
    // The x after the slash on the second line is no number of moves, and the message has to name
    // that line.
    spec.file = write("SIZE 11/70\nLIMIT 0/x\n1 1\n");
    bot::GameResult r = bot::playGame(spec);
    EXPECT_FALSE(r.win);
    EXPECT_NE(r.error.find("line 2"), std::string::npos) << r.error;
    EXPECT_NE(bot::toJson(r).find("\"error\": "), std::string::npos);
}

} // namespace
