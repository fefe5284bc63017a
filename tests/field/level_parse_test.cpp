// The level file reader: key lines, map rows, the colour table and the failures.
#include <gtest/gtest.h>

#include <set>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "field/level_data.h"

using namespace field;

namespace {

// Parsing fills two stores: the static LevelData and the SIZE and limit type in `values`. gtest
// builds a new fixture for each test, so `values` starts fresh by itself, while LevelData outlives
// the test and is reset in SetUp. Neither is cleared between two parses inside one test: a test
// either builds on what the earlier text left behind or clears both stores by hand.
class LevelParse : public ::testing::Test {
  protected:
    void SetUp() override {
        LevelData::reset();
        engine::Log::setQuiet(true);
        // Maps without coloured cells get part of their colours at random, so a fixed seed keeps
        // each run the same.
        engine::Random::seed(7);
    }
    LevelParseResult parse(std::string_view text) { return parseLevelText(text, values); }
    LevelFileValues values;
};

// The first map row has four cells for eleven columns, so it also covers short rows. The 7 in the
// last row matters: mode 1 is Rounded, which is refused without its centre ball.
constexpr const char* kLevel = "MODE 1\n"
                               "SIZE 11/70\n"
                               "LIMIT 0/30\n"
                               "COLOR LIMIT 4\n"
                               "STARS 1000/2500/4000\n"
                               "5 1 5 3\n"
                               "0 0 2 2 2 2 2 2 2 2 4\n"
                               "0 0 0 0 0 7\n";

TEST_F(LevelParse, KeyLinesAndRows) {
    auto r = parse(kLevel);
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(LevelData::mode, ModeGame::Rounded);
    EXPECT_EQ(values.maxCols, 11);
    EXPECT_EQ(values.maxRows, 70);
    EXPECT_EQ(values.limitType, LIMIT::MOVES);
    EXPECT_EQ(LevelData::LimitAmount(), 30.f);
    EXPECT_EQ(LevelData::colors, 4);
    EXPECT_EQ(LevelData::star1, 1000);
    EXPECT_EQ(LevelData::star2, 2500);
    EXPECT_EQ(LevelData::star3, 4000);
    // Column 4 lies past the four cells the row gives and must read as 0, the empty cell.
    EXPECT_EQ((std::vector<int>{LevelData::code(0, 0), LevelData::code(0, 1), LevelData::code(0, 2),
                                LevelData::code(0, 3), LevelData::code(0, 4)}),
              (std::vector<int>{5, 1, 5, 3, 0}));
    EXPECT_EQ(LevelData::code(1, 2), 2);
    EXPECT_EQ(LevelData::code(1, 10), 4);
    // Colours in order of first appearance, top row first, each row from the left.
    EXPECT_EQ(LevelData::colorsDict,
              (std::vector<BallColor>{BallColor::yellow, BallColor::blue, BallColor::red, BallColor::green,
                                      BallColor::violet}));
}

TEST_F(LevelParse, CarriageReturnsRunsOfSpacesAndEmptyLinesChangeNothing) {
    ASSERT_TRUE(parse(kLevel).ok);
    // These are copies, since the reset and the second parse overwrite the statics.
    auto plainMap = LevelData::map;
    auto plainColors = LevelData::colorsDict;
    LevelData::reset();
    // The same level with a byte order mark, mixed line ends, and extra spaces before, between and
    // after the cells. A hex escape takes in every hex digit that follows it; the mark can stand
    // directly before MODE because M is none.
    auto r = parse("\xEF\xBB\xBFMODE 1\r\n\r\nSIZE 11/70\r\nLIMIT 0/30\r\n\nCOLOR LIMIT 4\r\n"
                   "STARS 1000/2500/4000\r\n5   1 5  3\r\n  0 0 2 2 2 2 2 2 2 2 4  \r\n0 0 0 0 0 7\r\n\r\n");
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(LevelData::map, plainMap);
    EXPECT_EQ(LevelData::colorsDict, plainColors);
    EXPECT_EQ(LevelData::mode, ModeGame::Rounded);
    EXPECT_EQ(LevelData::star3, 4000);
}

// A line of spaces is no empty line: it is a map row without cells, so the rows after it
// move down by one, as the format has it.
TEST_F(LevelParse, ALineOfSpacesIsAnEmptyMapRow) {
    // Rows by line: "1 1" is row 0, the spaces row 1, "2 2" row 2, the spaces with a carriage
    // return row 3, and "3" row 4.
    auto r = parse("SIZE 11/70\n1 1\n   \n2 2\n  \r\n3\n");
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(LevelData::code(0, 0), 1);
    EXPECT_EQ(LevelData::code(1, 0), 0);
    EXPECT_EQ(LevelData::code(2, 0), 2);
    EXPECT_EQ(LevelData::code(3, 0), 0);
    EXPECT_EQ(LevelData::code(4, 0), 3);
    // Before the SIZE line it writes nothing, so it is no error there either.
    LevelData::reset();
    // Without this the size from the first text would still be in `values`, and the line of spaces
    // would not truly come before any SIZE.
    values = {};
    r = parse("MODE 0\n    \nSIZE 11/70\n1\n");
    ASSERT_TRUE(r.ok) << r.error;
    // The blank row still counts although no size was known: the 1 lands in row 1, not row 0.
    EXPECT_EQ(LevelData::code(1, 0), 1);
}

TEST_F(LevelParse, OnlyTheFirstCharacterOfATokenCounts) {
    // Each token fills one column whatever its length: 12 reads as 1, 3x as 3, 70 as 7. The 7 adds
    // nothing to the colour table, which ends up with blue and red only.
    ASSERT_TRUE(parse("SIZE 11/70\n12 3x 70 9\n").ok);
    EXPECT_EQ(LevelData::code(0, 0), 1);
    EXPECT_EQ(LevelData::code(0, 1), 3);
    EXPECT_EQ(LevelData::code(0, 2), 7);
    EXPECT_EQ(LevelData::code(0, 3), 0); // 9 names nothing: an empty cell, with a warning
    EXPECT_EQ(LevelData::colorsDict, (std::vector<BallColor>{BallColor::blue, BallColor::red}));
}

// A row of unknown codes is one warning, not one per cell.
TEST_F(LevelParse, UnknownCodesWarnOncePerRow) {
    // The whole list of recent messages is compared below, so older ones must go first. Messages
    // are kept there even though SetUp made the log quiet.
    engine::Log::clearRecent();
    ASSERT_TRUE(parse("SIZE 11/70\n9 9 9 9 9 9 9 9 9 9 9\n1 8 9 8\n").ok);
    EXPECT_EQ(LevelData::code(0, 10), 0);
    EXPECT_EQ(LevelData::code(1, 0), 1);
    EXPECT_EQ(LevelData::code(1, 3), 0);
    EXPECT_EQ(engine::Log::recent(),
              (std::vector<std::string>{
                  "warning: level line 2: map code 9 names no cell content; those cells stay empty",
                  "warning: level line 3: map codes 8, 9 name no cell content; those cells stay empty"}));
}

TEST_F(LevelParse, KeyLinesBetweenRowsDoNotAdvanceTheRowNumber) {
    ASSERT_TRUE(parse("SIZE 11/70\n1 1\nLIMIT 0/12\n2 2\nSTARS 1/2/3\n3\n").ok);
    EXPECT_EQ(LevelData::code(0, 0), 1);
    EXPECT_EQ(LevelData::code(1, 0), 2);
    EXPECT_EQ(LevelData::code(2, 0), 3);
    EXPECT_EQ(LevelData::code(3, 0), 0);
    EXPECT_EQ(LevelData::LimitAmount(), 12.f);
}

TEST_F(LevelParse, NegativeMovesReadAsZero) {
    // A negative count is no parse error; it is raised to 0, and the setter called directly does
    // the same.
    ASSERT_TRUE(parse("SIZE 11/70\nLIMIT 0/-3\n1\n").ok);
    EXPECT_EQ(LevelData::LimitAmount(), 0.f);
    LevelData::setLimitAmount(-1);
    EXPECT_EQ(LevelData::LimitAmount(), 0.f);
}

TEST_F(LevelParse, MapWithoutColoursIsFilledFromColorLimit) {
    struct Case {
        int colors;
        std::size_t expected;
    };
    // The expected size is COLOR LIMIT held between 2 and 5: 0 still gives two colours, and 9
    // gives the five there are.
    for (Case c : {Case{0, 2}, Case{2, 2}, Case{3, 3}, Case{4, 4}, Case{5, 5}, Case{9, 5}}) {
        // Past the first two, the colours are drawn at random. Several seeds make it more likely
        // that a repeated colour shows up.
        for (uint64_t seed : {1u, 2u, 3u, 4u, 5u}) {
            engine::Random::seed(seed);
            LevelData::reset();
            std::string text = "SIZE 11/70\nCOLOR LIMIT " + std::to_string(c.colors) + "\n6 6 0 7\n";
            ASSERT_TRUE(parse(text).ok);
            auto& d = LevelData::colorsDict;
            ASSERT_EQ(d.size(), c.expected) << "COLOR LIMIT " << c.colors;
            EXPECT_EQ(d[0], BallColor::yellow);
            EXPECT_EQ(d[1], BallColor::red);
            std::set<BallColor> distinct(d.begin(), d.end());
            EXPECT_EQ(distinct.size(), d.size());
            for (std::size_t i = 2; i < d.size(); ++i)
                EXPECT_TRUE(d[i] == BallColor::blue || d[i] == BallColor::green || d[i] == BallColor::violet);
        }
    }
    // Filling the colour table must not touch the map: codes 6 and 7 are still in their cells.
    EXPECT_EQ(LevelData::code(0, 0), 6);
    EXPECT_EQ(LevelData::code(0, 3), 7);
}

TEST_F(LevelParse, AFileOverwritesOnlyTheValuesItGivesAndClearsTheMap) {
    ASSERT_TRUE(parse(kLevel).ok);
    // Rounded mode carries over from the first text, so this map needs a centre ball too; its 7 is
    // there for that.
    ASSERT_TRUE(parse("SIZE 11/70\n3 3\n0 7\n").ok);
    EXPECT_EQ(LevelData::mode, ModeGame::Rounded); // no MODE line: the earlier value stays
    EXPECT_EQ(LevelData::star3, 4000);
    EXPECT_EQ(LevelData::code(0, 0), 3);
    EXPECT_EQ(LevelData::code(0, 2), 0);
    EXPECT_EQ(LevelData::code(1, 10), 0); // the earlier level's second row is gone
    EXPECT_EQ(LevelData::colorsDict, (std::vector<BallColor>{BallColor::red}));
}

TEST_F(LevelParse, FailuresStopTheLoadAtTheirLine) {
    struct Case {
        const char* text;
        int line;
        const char* says;
    };
    // A key counts only in its exact form. "COLOR LIMIT " with its space is a key line lacking a
    // number, while without the space, or as " mode 1", the line is taken for a map row and fails
    // on its first letter. 3.5 is refused rather than cut to 3.
    const Case cases[] = {
        {"MODE x\n", 1, "not a whole number"},
        {"MODE 3\n", 1, "mode must be"},
        {"SIZE 11/70\nLIMIT 0\n", 2, "2 numbers"},
        {"SIZE 11/70\nLIMIT 0/3.5\n", 2, "\"3.5\" is not a whole number"},
        {"SIZE 11/70\nSTARS 10/20\n", 2, "3 numbers"},
        {"SIZE 11/70\nCOLOR LIMIT \n", 2, "expected 1 number"},
        {"SIZE 11/70\nCOLOR LIMIT\n", 2, "not a map code"},
        {"SIZE 12/70\n", 1, "11 columns"},
        {"1 2 3\n", 1, "before the SIZE line"},
        {"SIZE 11/70\n1 2 3 4 5 1 2 3 4 5 1 2\n", 2, "12 cells"},
        {"SIZE 11/70\n1 a 3\n", 2, "not a map code"},
        {"SIZE 11/70\n mode 1\n", 2, "not a map code"},
    };
    for (const Case& c : cases) {
        LevelData::reset();
        // The case with a row before SIZE depends on this: the cases ahead of it leave a size in
        // `values`.
        values = {};
        auto r = parse(c.text);
        EXPECT_FALSE(r.ok) << c.text;
        EXPECT_EQ(r.line, c.line) << c.text;
        EXPECT_NE(r.error.find(c.says), std::string::npos) << c.text << " → " << r.error;
    }
}

TEST_F(LevelParse, ValuesBeforeAFailureStayAndTooManyRowsFail) {
    // Lines take effect one by one. MODE and LIMIT are stored before the STARS line fails, and the
    // last line is never reached, so the mode stays Rounded.
    auto r = parse("MODE 1\nLIMIT 0/25\nSTARS 1/x/3\nMODE 0\n");
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(LevelData::mode, ModeGame::Rounded);
    EXPECT_EQ(LevelData::LimitAmount(), 25.f);

    // MODE 0 is needed here: LevelData still holds Rounded from the text above, and a map of 1s
    // has no centre ball.
    std::string text = "MODE 0\nSIZE 11/70\n";
    for (int i = 0; i < 70; ++i) text += "1 1 1 1 1 1 1 1 1 1 1\n";
    ASSERT_TRUE(parse(text).ok);
    EXPECT_EQ(LevelData::code(69, 10), 1);
    r = parse(text + "2\n");
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.line, 73);
    EXPECT_NE(r.error.find("more than 70 map rows"), std::string::npos);
}

// Levels that would be won at once or never, and move counts no counter can hold, are broken
// levels with a message, not a game.
TEST_F(LevelParse, LevelsThatCannotBePlayedAreBroken) {
    struct Case {
        const char* name;
        std::string text;
        const char* says;
    };
    // 33554432 is 2^25. As a float, one less rounds back to the same number, so a count that large
    // would never go down.
    const Case cases[] = {
        {"empty file", "", "the level file is empty"},
        {"blank file", "  \r\n\t\n\n", "the level file is empty"},
        {"byte order mark only", "\xEF\xBB\xBF\n", "the level file is empty"},
        {"header without a map", "MODE 0\nSIZE 11/70\nLIMIT 0/20\n", "has no balls"},
        {"map of empty cells", "MODE 0\nSIZE 11/70\n0 0 0 0\n0 0\n", "has no balls"},
        {"Rounded without its centre ball", "MODE 1\nSIZE 11/70\n1 2 3 4\n", "needs its centre ball"},
        {"moves beyond the counter", "SIZE 11/70\nLIMIT 0/33554432\n1\n", "at most 9999 moves"},
        {"moves at the int limit", "SIZE 11/70\nLIMIT 0/2147483647\n1\n", "at most 9999 moves"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LevelData::reset();
        values = {};
        auto r = parse(c.text);
        EXPECT_FALSE(r.ok);
        EXPECT_NE(r.error.find(c.says), std::string::npos) << r.error;
    }
    // The limit itself is allowed: 9999 loads, as the highest count.
    LevelData::reset();
    ASSERT_TRUE(parse("SIZE 11/70\nLIMIT 0/9999\n1\n").ok);
    EXPECT_EQ(LevelData::LimitAmount(), 9999.f);
}

TEST_F(LevelParse, ErrorsShowControlBytesEscaped) {
    // The mark is dropped only at the start of a file. Inside a row it is shown as a code point,
    // while 0xFF, which is never valid in UTF-8, is shown as a plain byte.
    auto r = parse("SIZE 11/70\n1 \x01\xEF\xBB\xBFx\x7F\xFF 3\n");
    ASSERT_FALSE(r.ok);
    EXPECT_NE(r.error.find("\\x01\\u{FEFF}x\\x7F\\xFF"), std::string::npos) << r.error;
    // Read as unsigned, bytes from 0x80 up keep their value, so the upper bound has a meaning
    // where char is signed.
    for (unsigned char ch : r.error) EXPECT_TRUE(ch >= 0x20 && ch != 0x7F && ch < 0x80) << r.error;
}

} // namespace
