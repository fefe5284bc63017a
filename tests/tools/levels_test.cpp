// The shipped levels, the generator that makes them and the rules that balance them.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>

#include "field/level_data.h"
#include "tools/levelgen/levelgen.h"
#include "tools/levelgen/shapes.h"
#include "tools/levelreport/balance.h"
#include "tools/levelreport/results.h"

namespace {

namespace fs = std::filesystem;
// Adding levels means changing this together with the files and the manifest; some tests below
// write 300 and 301 out.
constexpr int kShippedLevels = 300;

// A file that cannot be opened gives an empty string, which the format test takes as missing.
// Binary mode keeps line ends as stored, since the text is also compared byte for byte with the
// generator's output.
std::string readText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

fs::path levelFile(int n) {
    return fs::path(QUILLORY_DATA_DIR) / "Levels" / (std::to_string(n) + ".txt");
}

std::vector<std::string> tokens(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> out;
    for (std::string t; in >> t;) out.push_back(t);
    return out;
}

// The format rules every shipped level keeps, checked on its text; "" when it keeps them.
std::string formatProblem(const std::string& text) {
    // Walks the lines once and returns at the first problem. A line that starts with none of the
    // known words is taken as a map row, so an unknown heading is refused as a bad row. Missing
    // lines and the number of centre balls can be judged only after the loop; the mode starts at
    // -1 so that a missing MODE line fails there.
    std::istringstream in(text);
    bool size = false;
    int rows = 0, centre = 0, mode = -1;
    std::set<int> colours;
    std::array<int, 3> stars{};
    bool starsSeen = false, limitSeen = false;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (tokens(line).empty()) continue;
        if (line.rfind("MODE ", 0) == 0) {
            mode = std::stoi(line.substr(5));
        } else if (line.rfind("SIZE ", 0) == 0) {
            if (line.rfind("SIZE 11/", 0) != 0) return "the SIZE line does not give 11 columns: " + line;
            size = true;
        } else if (line.rfind("LIMIT ", 0) == 0) {
            // The moves start after the eight characters of "LIMIT 0/", so "LIMIT 0/26" gives 26.
            // The prefix is tested first, so substr is not reached on a shorter line.
            if (line.rfind("LIMIT 0/", 0) != 0 || std::stoi(line.substr(8)) < 1) return "no moves: " + line;
            limitSeen = true;
        } else if (line.rfind("COLOR LIMIT ", 0) == 0) {
        } else if (line.rfind("STARS ", 0) == 0) {
            if (std::sscanf(line.c_str(), "STARS %d/%d/%d", &stars[0], &stars[1], &stars[2]) != 3)
                return "unreadable stars: " + line;
            starsSeen = true;
        } else {
            if (!size) return "a map row before the SIZE line";
            auto t = tokens(line);
            if (t.size() > 11) return "a row of " + std::to_string(t.size()) + " tokens";
            for (const std::string& token : t) {
                if (token.size() != 1 || token[0] < '0' || token[0] > '7')
                    return "the map code \"" + token + "\"";
                int code = token[0] - '0';
                // Codes 1 to 5 are the colours. 0 is an empty cell, 6 is allowed without counting
                // as a colour, and 7 is the centre ball counted below.
                if (code >= 1 && code <= 5) colours.insert(code);
                centre += code == 7;
            }
            if (++rows > 70) return "more than 70 map rows";
        }
    }
    if (mode != 0 && mode != 1) return "the mode is neither Vertical nor Rounded";
    if (!limitSeen || !starsSeen) return "no LIMIT or no STARS line";
    // Strictly rising from above zero: 500/1000/1500 passes, 500/500/1500 does not.
    if (!(stars[0] > 0 && stars[0] < stars[1] && stars[1] < stars[2])) return "the star scores do not rise";
    if (colours.empty()) return "no colour on the map";
    if (centre != (mode == 1 ? 1 : 0)) return "a turning field has one centre ball, a hanging one none";
    return "";
}

TEST(ShippedLevels, EveryLevelKeepsTheFormatAndLoadsCleanly) {
    int rounded = 0;
    std::set<int> colourCounts;
    for (int n = 1; n <= kShippedLevels; ++n) {
        std::string text = readText(levelFile(n));
        ASSERT_FALSE(text.empty()) << "level " << n << " is missing";
        EXPECT_EQ(formatProblem(text), "") << "level " << n;
        field::LevelFileValues values;
        field::LevelParseResult r = field::parseLevelText(text, values);
        EXPECT_TRUE(r.ok) << "level " << n << ": " << r.error;
        // The parsed level is read from LevelData itself, not from the result, so these checks
        // must come before the next parse replaces it. The comparison adds 1 for each turning
        // field.
        rounded += field::LevelData::mode == field::ModeGame::Rounded;
        colourCounts.insert(static_cast<int>(field::LevelData::colorsDict.size()));
        EXPECT_LE(field::LevelData::LimitAmount(), levelgen::kMostMoves) << "level " << n;
    }
    EXPECT_FALSE(fs::exists(levelFile(kShippedLevels + 1)));
    // About one level in four turns; every colour count from 2 to 5.
    EXPECT_GE(rounded, kShippedLevels / 5);
    // For 300 levels the two bounds are 60 and 90 turning fields.
    EXPECT_LE(rounded, kShippedLevels * 3 / 10);
    // Equality with the whole set also rules out a level of one colour or of more than five.
    EXPECT_EQ(colourCounts, (std::set<int>{2, 3, 4, 5}));
}

TEST(ShippedLevels, EveryLevelIsHandMadeOrRemadeByItsManifestLine) {
    auto parsed =
        levelgen::parseManifest(readText(fs::path(QUILLORY_SOURCE_DIR) / "tools/levelgen/levels.txt"));
    // The message takes the error text out of the variant. gtest evaluates a streamed message only
    // on failure, so std::get does not throw when the manifest parsed.
    ASSERT_TRUE(std::holds_alternative<std::vector<levelgen::ManifestEntry>>(parsed))
        << std::get<std::string>(parsed);
    const auto& entries = std::get<std::vector<levelgen::ManifestEntry>>(parsed);
    std::set<int> listed;
    for (const levelgen::ManifestEntry& e : entries) {
        listed.insert(e.level);
        if (e.handMade) continue;
        auto level = levelgen::generate(e.params);
        ASSERT_TRUE(std::holds_alternative<levelgen::Level>(level))
            << e.level << ": " << std::get<std::string>(level);
        // Whole texts are compared, so one changed character in the file or in the generator's
        // drawing fails. A shipped file edited by hand no longer matches its parameters until its
        // entry is marked hand-made.
        EXPECT_EQ(std::get<levelgen::Level>(level).text(), readText(levelFile(e.level)))
            << "level " << e.level << " differs from: " << levelgen::formatManifestLine(e);
        // The manifest gives moves and stars: what the bot settled, not the generator's guess.
        EXPECT_TRUE(e.params.moves && e.params.stars) << "level " << e.level;
    }
    // A set of 300 distinct numbers whose least is 1 and greatest is 300 can only be 1 to 300,
    // with no gap.
    EXPECT_EQ(listed.size(), static_cast<std::size_t>(kShippedLevels));
    EXPECT_EQ(*listed.begin(), 1);
    EXPECT_EQ(*listed.rbegin(), kShippedLevels);
}

// Whether every ball of a generated map is held: from row 0, or from the centre ball.
bool allHeld(const levelgen::Level& l) {
    // A flood fill: the anchors go on the stack first, then each popped ball marks the balls
    // touching it. A ball left unmarked at the end hangs from nothing.
    const int rows = static_cast<int>(l.map.size());
    std::vector<std::vector<bool>> held(l.map.size(), std::vector<bool>(levelgen::kColumns));
    std::vector<std::pair<int, int>> stack;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < levelgen::kColumns; ++c) {
            int code = l.map[r][c];
            // The conditional binds last, so this reads as the centre code for a turning field and
            // any ball of row 0 for a hanging one. Marking a cell as it is pushed keeps it from
            // being pushed twice, which also ends the loop.
            if (l.mode == levelgen::Mode::Rounded ? code == levelgen::kCentre : r == 0 && code)
                held[r][c] = true, stack.push_back({r, c});
        }
    while (!stack.empty()) {
        auto [r, c] = stack.back();
        stack.pop_back();
        for (int nr = r - 1; nr <= r + 1; ++nr)
            for (int nc = 0; nc < levelgen::kColumns; ++nc) {
                if (nr < 0 || nr >= rows || held[nr][nc] || !l.map[nr][nc]) continue;
                // Rows may be shifted against each other, so neighbours are found by the distance
                // between centres, not by column numbers. That is why whole rows are searched,
                // though just the ball's own and the ones directly above and below.
                double d = std::hypot(levelgen::cellX(nr, nc) - levelgen::cellX(r, c),
                                      levelgen::cellY(nr) - levelgen::cellY(r));
                if (d < 0.9) held[nr][nc] = true, stack.push_back({nr, nc});
            }
    }
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < levelgen::kColumns; ++c)
            if (l.map[r][c] && !held[r][c]) return false;
    return true;
}

TEST(LevelGenerator, EveryFamilyDrawsAHeldFieldOfItsColoursTheSameWayEachTime) {
    for (const levelgen::Family& f : levelgen::families()) {
        std::vector<std::string> shapes;
        if (f.variants.empty()) shapes.push_back(f.name);
        for (const std::string& v : f.variants) shapes.push_back(f.name + ":" + v);
        for (const std::string& shape : shapes) {
            for (int colours = 2; colours <= 5; ++colours) {
                levelgen::Params p;
                p.seed = 7;
                p.mode = f.mode;
                p.shape = shape;
                // Gives 0.4, 0.6 and 0.8 for two to four colours; the same product for five would
                // be 1.0, so 0.9 is set instead.
                p.difficulty = colours == 5 ? 0.9 : 0.2 * colours;
                p.colors = colours;
                // Tries the tallest field, the 70 rows formatProblem still accepts; the next test
                // has 71 refused. The other runs leave the row count unset.
                if (colours == 4 && f.mode == levelgen::Mode::Vertical) p.rows = 70;
                auto made = levelgen::generate(p);
                ASSERT_TRUE(std::holds_alternative<levelgen::Level>(made))
                    << shape << ": " << std::get<std::string>(made);
                const auto& l = std::get<levelgen::Level>(made);
                std::string label = shape + " with " + std::to_string(colours) + " colours";
                EXPECT_EQ(formatProblem(l.text()), "") << label;
                EXPECT_TRUE(allHeld(l)) << label;
                EXPECT_LE(l.moves, levelgen::kMostMoves) << label;
                std::set<int> seen;
                int balls = 0, cells = 0;
                for (const auto& row : l.map)
                    for (int code : row) {
                        if (code >= 1 && code <= 5) seen.insert(code);
                        // The centre ball counts as a ball here though not as a colour. The limit
                        // below then means fewer than 92 balls for every 100 cells of the stored
                        // rows.
                        balls += code != 0;
                        ++cells;
                    }
                EXPECT_LE(static_cast<int>(seen.size()), colours) << label;
                EXPECT_GE(static_cast<int>(seen.size()), 2) << label;
                // A shape with air: no field is a full block.
                EXPECT_LT(balls * 100, cells * 92) << label;
                EXPECT_GE(balls, 12) << label;
                // Generating again from the same parameters must give the same text, which the
                // manifest test relies on. p is new in each round, so the change to seed 8 does
                // not carry over.
                EXPECT_EQ(std::get<levelgen::Level>(levelgen::generate(p)).text(), l.text()) << label;
                p.seed = 8;
                EXPECT_NE(std::get<levelgen::Level>(levelgen::generate(p)).text(), l.text()) << label;
            }
        }
    }
    // A dozen or more shapes around the centre ball.
    auto round = std::find_if(levelgen::families().begin(), levelgen::families().end(),
                              [](const levelgen::Family& f) { return f.mode == levelgen::Mode::Rounded; });
    ASSERT_NE(round, levelgen::families().end());
    EXPECT_GE(round->variants.size(), 12u);
}

TEST(LevelGenerator, RefusesWhatItCannotMake) {
    // Each of these lines gets through parseParams and is refused by generate: unknown shapes and
    // variants, shapes of the other mode, star scores that fall, and values out of range such as 6
    // colours, 71 rows or 101 moves.
    const std::vector<std::vector<std::string>> bad = {
        {"--seed", "1", "--mode", "vertical", "--shape", "blob", "--difficulty", "0.5"},
        {"--seed", "1", "--mode", "vertical", "--shape", "round", "--difficulty", "0.5"},
        {"--seed", "1", "--mode", "rounded", "--shape", "waves", "--difficulty", "0.5"},
        {"--seed", "1", "--mode", "vertical", "--shape", "letter:QUILL", "--difficulty", "0.5"},
        {"--seed", "1", "--mode", "vertical", "--shape", "letter:#", "--difficulty", "0.5"},
        {"--seed", "1", "--mode", "vertical", "--shape", "animal:yeti", "--difficulty", "0.5"},
        {"--seed", "1", "--mode", "rounded", "--shape", "round:square", "--difficulty", "0.5"},
        {"--seed", "1", "--mode", "vertical", "--shape", "frames:tent", "--difficulty", "0.5"},
        {"--seed", "1", "--mode", "vertical", "--shape", "waves", "--difficulty", "0.5", "--colors", "6"},
        {"--seed", "1", "--mode", "vertical", "--shape", "waves", "--difficulty", "0.5", "--rows", "71"},
        {"--seed", "1", "--mode", "vertical", "--shape", "waves", "--difficulty", "0.5", "--stars", "3/2/1"},
        {"--seed", "1", "--mode", "vertical", "--shape", "waves", "--difficulty", "0.5", "--moves", "101"},
    };
    for (const auto& args : bad) {
        auto p = levelgen::parseParams(args);
        ASSERT_TRUE(std::holds_alternative<levelgen::Params>(p)) << args[5];
        auto made = levelgen::generate(std::get<levelgen::Params>(p));
        ASSERT_TRUE(std::holds_alternative<std::string>(made)) << args[5];
        EXPECT_FALSE(std::get<std::string>(made).empty());
    }
    // These fail earlier, in parseParams: an unknown mode, a difficulty of 1.5, no difficulty at
    // all, two star scores in place of three, and a seed that is no number.
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"--seed", "1", "--mode", "sideways", "--shape", "waves", "--difficulty", "0.5"},
             {"--seed", "1", "--mode", "vertical", "--shape", "waves", "--difficulty", "1.5"},
             {"--seed", "1", "--mode", "vertical", "--shape", "waves"},
             {"--seed", "1", "--mode", "vertical", "--shape", "waves", "--difficulty", "0.5", "--stars",
              "1/2"},
             {"--seed", "x", "--mode", "vertical", "--shape", "waves", "--difficulty", "0.5"}})
        EXPECT_TRUE(std::holds_alternative<std::string>(levelgen::parseParams(args)))
            << args[3] << " " << args.size();
}

TEST(LevelGenerator, ManifestLinesReadBackAsWritten) {
    std::string text = "# comment\n\n1 hand-made\n"
                       "2 --seed 9 --mode rounded --shape rings:petals --difficulty 0.35 --moves 21 --stars "
                       "900/1500/2100\n"
                       "3 --seed 3 --mode vertical --shape towers --difficulty 0.80 --colors 4 --rows 66\n";
    auto parsed = levelgen::parseManifest(text);
    ASSERT_TRUE(std::holds_alternative<std::vector<levelgen::ManifestEntry>>(parsed));
    const auto& e = std::get<std::vector<levelgen::ManifestEntry>>(parsed);
    ASSERT_EQ(e.size(), 3u);
    EXPECT_TRUE(e[0].handMade);
    // Comments and blank lines give no entry but still count as lines: the comment is 1, the blank
    // 2, level 1 is on 3 and level 2 on 4.
    EXPECT_EQ(e[1].line, 4);
    EXPECT_EQ(e[1].params.moves, 21);
    EXPECT_EQ(
        levelgen::formatManifestLine(e[1]),
        "2 --seed 9 --mode rounded --shape rings:petals --difficulty 0.35 --moves 21 --stars 900/1500/2100");
    // Options that were not given stay out of the line, and the difficulty keeps two decimals, so
    // 0.80 is not shortened to 0.8.
    EXPECT_EQ(levelgen::formatManifestLine(e[2]),
              "3 --seed 3 --mode vertical --shape towers --difficulty 0.80 --colors 4 --rows 66");
    for (const char* broken : {"1 hand-made\n1 hand-made\n", "x hand-made\n", "4 --seed 1\n"})
        EXPECT_TRUE(std::holds_alternative<std::string>(levelgen::parseManifest(broken))) << broken;
}

// The outlines a manifest entry draws: its shape, and for a word each of its letters.
std::set<std::string> outlines(const levelgen::ManifestEntry& e) {
    // The level number makes this name unique, so a hand-made level shares no outline with another
    // level.
    if (e.handMade) return {"hand-made " + std::to_string(e.level)};
    std::set<std::string> out{e.params.shape};
    // "letter:QU" gives letter:QU, letter:Q and letter:U, so the word clashes with a nearby Q
    // alone and with another word that has a U.
    if (e.params.shape.rfind("letter:", 0) == 0)
        for (char ch : e.params.shape.substr(7)) out.insert(std::string("letter:") + ch);
    return out;
}

// What the plan promises, on the plan and on the shipped manifest: no outline twice within ten
// levels, both modes and more than one colour count in every ten, a showpiece every tenth level.
void expectVaried(const std::vector<levelgen::ManifestEntry>& entries, const std::string& what) {
    int rounded = 0, generated = 0;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const auto& e = entries[i];
        if (e.handMade) continue;
        ++generated;
        rounded += e.params.mode == levelgen::Mode::Rounded;
        // Looks ahead at the next nine entries; looking back is not needed, since each pair is met
        // from its earlier entry. Distance is counted in entries, which equals levels as long as
        // the list is in order without gaps.
        for (std::size_t j = i + 1; j < entries.size() && j < i + 10; ++j) {
            std::set<std::string> a = outlines(e), b = outlines(entries[j]), both;
            std::set_intersection(a.begin(), a.end(), b.begin(), b.end(), std::inserter(both, both.begin()));
            EXPECT_TRUE(both.empty()) << what << ": levels " << e.level << " and " << entries[j].level;
        }
        // A stretch starts at a level ending in 1 and is checked only when ten entries are there,
        // so the loop stays inside the vector.
        if (e.level % 10 == 1 && i + 10 <= entries.size()) {
            std::set<int> modes, colours;
            for (std::size_t j = i; j < i + 10; ++j)
                modes.insert(static_cast<int>(entries[j].params.mode)),
                    colours.insert(entries[j].params.colors.value_or(0));
            EXPECT_EQ(modes.size(), 2u) << what << ": levels " << e.level << " on";
            EXPECT_GE(colours.size(), 2u) << what << ": levels " << e.level << " on";
        }
        if (e.level % 10 == 0) {
            // A showpiece: a word, a tall field, or a turning field of many colours.
            const auto& p = e.params;
            // "letter:" has seven characters, so nine or more means at least two letters.
            bool word = p.shape.rfind("letter:", 0) == 0 && p.shape.size() >= 9;
            bool tall = p.rows && *p.rows >= 22;
            bool bigRound = p.mode == levelgen::Mode::Rounded && p.colors.value_or(0) >= 4;
            EXPECT_TRUE(word || tall || bigRound) << what << ": level " << e.level << " " << p.shape;
        }
    }
    // Turning fields have to make up 20 to 30 per cent of the generated entries, for example 56 to
    // 84 of 280. Multiplying both sides avoids the rounding of a division.
    EXPECT_GE(rounded * 100, generated * 20) << what;
    EXPECT_LE(rounded * 100, generated * 30) << what;
}

TEST(LevelGenerator, ThePlanVariesTheOutlinesAndFallsInStretchesOfTen) {
    expectVaried(levelgen::plan(21, 300), "the plan");
    auto parsed =
        levelgen::parseManifest(readText(fs::path(QUILLORY_SOURCE_DIR) / "tools/levelgen/levels.txt"));
    ASSERT_TRUE(std::holds_alternative<std::vector<levelgen::ManifestEntry>>(parsed));
    expectVaried(std::get<std::vector<levelgen::ManifestEntry>>(parsed), "the manifest");
    EXPECT_NEAR(levelgen::targetWinRate(1), 0.95, 0.03);
    EXPECT_NEAR(levelgen::targetWinRate(300), 0.35, 0.06);
    // The stretches begin at 21, 31 and so on up to 291. The last has no successor within 300
    // levels, hence the inner condition.
    for (int stretch = 21; stretch < 300; stretch += 10) {
        // Harder through the stretch, easier again at the start of the next one.
        EXPECT_GT(levelgen::targetWinRate(stretch), levelgen::targetWinRate(stretch + 9)) << stretch;
        if (stretch + 10 <= 300) {
            EXPECT_GT(levelgen::targetWinRate(stretch + 10), levelgen::targetWinRate(stretch + 9)) << stretch;
        }
    }
}

levelreport::Game game(bool win, int moves, int score = 0) {
    levelreport::Game g;
    g.win = win;
    g.moves = moves;
    g.score = score;
    return g;
}

TEST(LevelBalance, MovesComeFromTheCasualPlayerButNeverStarveThePerfectBot) {
    std::vector<levelreport::Game> casual, perfect;
    for (int m : {12, 10, 14, 11, 13, 15, 16, 17, 18, 19}) casual.push_back(game(true, m));
    for (int m = 0; m < 10; ++m) perfect.push_back(game(true, 8));
    // Sorted, the casual wins take 10 to 19 moves. A target of 0.9 picks the ninth, 18; 0.4 the
    // fourth, 13; 0.01 rounds up to the first, 10; and 0.46 rounds 4.6 up to the fifth, 14. The
    // perfect bot's 8 moves and a fifth more come to 9.6, too few to raise any of these.
    EXPECT_EQ(levelreport::chooseMoves(casual, perfect, 0.9).moves, 18);
    EXPECT_EQ(levelreport::chooseMoves(casual, perfect, 0.4).moves, 13);
    EXPECT_EQ(levelreport::chooseMoves(casual, perfect, 0.01).moves, 10);
    EXPECT_EQ(levelreport::chooseMoves(casual, perfect, 0.46).moves, 14);
    perfect[0] = perfect[1] = game(false, 400);
    // The last win takes 14 + 9 = 23 moves, and 23 * 1.2 = 27.6 rounds up to 28. That is above the
    // casual player's 13, so the perfect bot's need decides.
    for (int i = 2; i < 10; ++i) perfect[i] = game(true, 14 + i);        // 8 wins, the last at 23 moves
    EXPECT_EQ(levelreport::chooseMoves(casual, perfect, 0.4).moves, 28); // and a fifth more
    // Never more than a hundred moves: a perfect bot that needs more is short.
    auto capped = perfect;
    for (int i = 2; i < 10; ++i) capped[i] = game(true, 90 + i);
    EXPECT_EQ(levelreport::chooseMoves(casual, capped, 0.4).moves, 100);
    EXPECT_TRUE(levelreport::chooseMoves(casual, capped, 0.4).perfectShort);
    // A third loss leaves the perfect bot seven wins in ten, which has to count as short.
    perfect[2] = game(false, 400);
    auto starved = levelreport::chooseMoves(casual, perfect, 0.4);
    EXPECT_TRUE(starved.perfectShort);
    for (auto& g : casual) g = game(false, 400);
    EXPECT_TRUE(levelreport::chooseMoves(casual, perfect, 0.4).casualShort);
}

TEST(LevelBalance, StarsAreTidyRisingAndOneStarForAnyWin) {
    EXPECT_FALSE(levelreport::chooseStars({}));
    struct Case {
        std::vector<int> scores;
    };
    // Equal scores and a single score are the hard cases: three different thresholds still have to
    // come out, with the first no higher than the worst win. For {300} that leaves the first a
    // multiple of 50 up to 300.
    for (const Case& c : {Case{{4210, 5120, 6600, 7010, 8800}}, Case{{12345, 12345, 12345}}, Case{{300}},
                          Case{{950, 40000, 61000, 61000, 70000, 90000}}}) {
        auto s = *levelreport::chooseStars(c.scores);
        EXPECT_LT(s[0], s[1]);
        EXPECT_LT(s[1], s[2]);
        EXPECT_LE(s[0], *std::min_element(c.scores.begin(), c.scores.end()));
        for (int v : s) EXPECT_EQ(v % 50, 0) << v;
    }
    auto s = *levelreport::chooseStars({4210, 5120, 6600, 7010, 8800});
    EXPECT_EQ(s[0], 3500);
    EXPECT_EQ(s[2], 7000);
}

TEST(LevelReport, ReadsTheBotsLinesAndTheLevelFiles) {
    auto g = levelreport::parseGameLine(
        "{\"level\": 12, \"player\": \"casual\", \"seed\": 4, \"result\": \"win\", "
        "\"moves\": 17, \"score\": 9300, \"stars\": 2, \"shots\": 17, \"seconds\": 61.5}");
    ASSERT_TRUE(g);
    EXPECT_DOUBLE_EQ(g->seconds, 61.5);
    EXPECT_EQ(g->level, 12);
    EXPECT_TRUE(g->casual);
    EXPECT_TRUE(g->win);
    EXPECT_EQ(g->moves, 17);
    EXPECT_EQ(g->score, 9300);
    auto loss = levelreport::parseGameLine("{\"level\": 3, \"seed\": 1, \"result\": \"loss\", \"moves\": 30, "
                                           "\"score\": 0, \"error\": \"x\"}");
    ASSERT_TRUE(loss);
    EXPECT_FALSE(loss->casual);
    EXPECT_TRUE(loss->error);
    // A summary line and text that is no JSON give no game, so a reader can pass in all the lines
    // of a run and keep those that parse.
    EXPECT_FALSE(levelreport::parseGameLine("{\"summary\": {\"level\": 1, \"games\": 3}}"));
    EXPECT_FALSE(levelreport::parseGameLine("not json"));

    // The figures below are those of the shipped file 10.txt, so rebalancing that level means
    // changing them here too.
    auto info = levelreport::readLevelInfo(levelFile(10), 10);
    ASSERT_TRUE(info.ok);
    EXPECT_EQ(info.mode, 1);
    EXPECT_EQ(info.moves, 26);
    EXPECT_EQ(info.stars, (std::array<int, 3>{1800, 2700, 3600}));
    EXPECT_EQ(info.colors, 4);
    EXPECT_EQ(info.rows, 16);
    EXPECT_FALSE(levelreport::readLevelInfo(levelFile(kShippedLevels + 1), 301).ok);
    EXPECT_FALSE(levelreport::readLevelInfo("/", 1).ok);
}

TEST(LevelReport, BandsAndMedians) {
    auto r = levelreport::wilson(40, 100);
    // The band is not centred on the share: 40 of 100 gives 0.309 to 0.498, which reaches 0.091
    // down and 0.098 up, as the Wilson interval pulls towards one half.
    EXPECT_DOUBLE_EQ(r.share, 0.4);
    EXPECT_NEAR(r.low, 0.309, 0.002);
    EXPECT_NEAR(r.high, 0.498, 0.002);
    // With no wins in 20 the lower end is exactly 0 while the upper stays above 0.1, since so few
    // games do not prove a share of zero. No games at all must give a share of 0, not the result
    // of a division by zero.
    EXPECT_EQ(levelreport::wilson(0, 20).low, 0);
    EXPECT_GT(levelreport::wilson(0, 20).high, 0.1);
    EXPECT_EQ(levelreport::wilson(0, 0).share, 0);
    EXPECT_EQ(levelreport::median({}), 0);
    EXPECT_EQ(levelreport::median({3, 1, 2}), 2);
    // An even count takes the mean of the middle two after sorting, here 2 and 3.
    EXPECT_EQ(levelreport::median({4, 1, 2, 3}), 2.5);
}

} // namespace
