/*
 * Turns parameters into a playable field and plans whole runs of such parameters. generate draws a
 * shape in colour roles, maps the roles to a shuffled palette, ties or clears balls that nothing
 * holds, and then estimates moves and star scores from the balls left. One Rng seeded from the
 * parameters feeds the colour, height and noise draws, so adding, dropping or reordering a draw
 * changes the levels that existing seeds give. The parse and format functions carry parameters
 * between text and Params, and plan fills in the same Params from the level number and the
 * outlines used shortly before.
 */
#include "tools/levelgen/levelgen.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <map>
#include <sstream>

#include "engine/core/report.h"
#include "tools/levelgen/shapes.h"

namespace levelgen {

namespace {

// A value from the command line or a manifest, as a message repeats it.
std::string quoted(const std::string& v) {
    return "\"" + engine::quoteInput(v) + "\"";
}

using Row = std::array<int, kColumns>;

// Rounds a score to a number a player reads at a glance.
int tidy(double v) {
    // The step grows with the score: 1234 has step 100 and gives 1200. The lower bound of one step
    // keeps a tiny score from rounding to 0, so 20 gives 50.
    int step = v < 1000 ? 50 : v < 10000 ? 100 : 500;
    return std::max(step, static_cast<int>(std::lround(v / step)) * step);
}

// Which of the level's colours a picture role takes when there are fewer colours than roles:
// the picture keeps its main role apart from its ground.
int paletteIndex(int role, int colors) {
    // The row is the colour count (2 to 5), the column the role less one. With three colours role
    // 4 takes index 2 and role 5 index 1. An entry stays below its row's colour count, so only
    // that many palette colours are used.
    static constexpr int fold[6][5] = {
        {}, {}, {0, 1, 1, 1, 0}, {0, 1, 2, 2, 1}, {0, 1, 2, 3, 1}, {0, 1, 2, 3, 4},
    };
    return fold[colors][role - 1];
}

// The hex neighbours of a cell (odd rows are shifted right).
template <class F> void neighbours(int row, int col, int rows, F&& f) {
    // The bounds are checked here, so a callback may index the map without a check of its own.
    auto visit = [&](int r, int c) {
        if (r >= 0 && r < rows && c >= 0 && c < kColumns) f(r, c);
    };
    visit(row, col - 1);
    visit(row, col + 1);
    // In the rows above and below, a cell touches two columns: from (3, 4) they are 4 and 5, from
    // the even row (2, 4) they are 3 and 4.
    int left = row % 2 ? col : col - 1;
    for (int r : {row - 1, row + 1}) {
        visit(r, left);
        visit(r, left + 1);
    }
}

using Marks = std::vector<std::array<char, kColumns>>;

// The balls something holds: in a hanging field those that reach row 0, in a turning field those
// that reach the centre ball.
Marks heldBalls(const std::vector<Row>& map, Mode mode) {
    const int rows = static_cast<int>(map.size());
    auto code = [&](int r, int c) { return map[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)]; };
    Marks held(map.size(), std::array<char, kColumns>{});
    std::vector<std::pair<int, int>> stack;
    // The seeds of the flood fill. A turning field without a centre ball has no seed, so nothing
    // in it counts as held.
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < kColumns; ++c)
            if (mode == Mode::Rounded ? code(r, c) == kCentre : r == 0 && code(r, c) != kEmpty)
                held[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)] = 1, stack.push_back({r, c});
    // Spreads from ball to ball. A cell is marked when it is pushed, not when it is popped, so it
    // enters the stack only once.
    while (!stack.empty()) {
        auto [r, c] = stack.back();
        stack.pop_back();
        neighbours(r, c, rows, [&](int nr, int nc) {
            auto& h = held[static_cast<std::size_t>(nr)][static_cast<std::size_t>(nc)];
            if (!h && code(nr, nc) != kEmpty) h = 1, stack.push_back({nr, nc});
        });
    }
    return held;
}

// Empties every ball that nothing holds: such balls would only fall at the first shot.
void dropLoose(std::vector<Row>& map, Mode mode) {
    // One pass is enough: a ball next to a held one is held too, so clearing the loose ones cannot
    // loosen another.
    Marks held = heldBalls(map, mode);
    for (std::size_t r = 0; r < map.size(); ++r)
        for (std::size_t c = 0; c < static_cast<std::size_t>(kColumns); ++c)
            if (!held[r][c]) map[r][c] = kEmpty;
}

// Ties every loose part of a field (balls that nothing holds) to the held field by the shortest
// path of at most `reach` empty cells, filled in the part's own colour: thin strokes on the
// hexagonal grid come apart where a picture's pixels meet only at a corner. A part further
// away than that is left loose (dropLoose clears it).
void holdLoose(std::vector<Row>& map, Mode mode, int reach = 4) {
    const int rows = static_cast<int>(map.size());
    auto code = [&](int r, int c) -> int& {
        return map[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)];
    };
    Marks given(map.size(), std::array<char, kColumns>{}); // parts too far to tie
    // A round ties or gives up one part. The held balls are worked out afresh each time, because a
    // new tie may hold other parts as well. The count bounds the work; parts still loose after it
    // are left as they are.
    for (int round = 0; round < 200; ++round) {
        Marks held = heldBalls(map, mode);
        // The first loose ball not yet given up, and its part.
        int sr = -1, sc = -1;
        for (int r = 0; r < rows && sr < 0; ++r)
            for (int c = 0; c < kColumns && sr < 0; ++c)
                if (code(r, c) != kEmpty && !held[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)] &&
                    !given[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)])
                    sr = r, sc = c;
        if (sr < 0) return;
        std::vector<std::pair<int, int>> part{{sr, sc}};
        Marks inPart(map.size(), std::array<char, kColumns>{});
        inPart[static_cast<std::size_t>(sr)][static_cast<std::size_t>(sc)] = 1;
        // The list grows while it is walked, so it goes by index: push_back may move the elements
        // and would invalidate an iterator.
        for (std::size_t i = 0; i < part.size(); ++i)
            neighbours(part[i].first, part[i].second, rows, [&](int nr, int nc) {
                auto& in = inPart[static_cast<std::size_t>(nr)][static_cast<std::size_t>(nc)];
                if (!in && code(nr, nc) != kEmpty) in = 1, part.push_back({nr, nc});
            });
        // Breadth first from the part through empty cells, up to `reach` of them.
        std::map<std::pair<int, int>, std::pair<int, int>> from;
        // The search starts from all balls of the part at once, so the first link found is a
        // shortest one for the whole part, not just for its first ball.
        std::vector<std::pair<int, int>> layer = part;
        std::optional<std::pair<int, int>> end;
        // Step 0 reaches paths of one empty cell, step 3 paths of four, which is the limit with
        // the default reach.
        for (int step = 0; step < reach && !end && !layer.empty(); ++step) {
            std::vector<std::pair<int, int>> nextLayer;
            for (auto [r, c] : layer) {
                neighbours(r, c, rows, [&](int nr, int nc) {
                    // neighbours cannot be stopped midway, so once an end is found the remaining
                    // visits return here. A cell already in `from` keeps its first, shortest way
                    // back.
                    if (end || code(nr, nc) != kEmpty || from.count({nr, nc})) return;
                    from[{nr, nc}] = {r, c};
                    bool touches = false;
                    // The path is complete when its newest cell lies beside a held ball.
                    neighbours(nr, nc, rows, [&](int ar, int ac) {
                        touches = touches || held[static_cast<std::size_t>(ar)][static_cast<std::size_t>(ac)];
                    });
                    if (touches) end = std::pair<int, int>{nr, nc};
                    nextLayer.push_back({nr, nc});
                });
                if (end) break;
            }
            layer = nextLayer;
        }
        if (!end) {
            // The whole part is marked, not only its first ball, or the next round would start
            // from another ball of the same part.
            for (auto [r, c] : part) given[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)] = 1;
            continue;
        }
        const int colour = code(sr, sc);
        // Walks back from the held side to the part. The part's own balls have no entry in `from`,
        // so the walk has to stop on reaching one. The path takes the colour of the part's first
        // ball in reading order.
        for (std::pair<int, int> at = *end;
             !inPart[static_cast<std::size_t>(at.first)][static_cast<std::size_t>(at.second)]; at = from[at])
            code(at.first, at.second) = colour;
    }
}

std::optional<double> toNumber(const std::string& s) {
    // The whole string must be the number: "12x" fails because parsing stops early, and an empty
    // string fails too. from_chars also reads "inf" and "nan", which the finite check turns away.
    double v = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc{} || end != s.data() + s.size() || !std::isfinite(v)) return std::nullopt;
    return v;
}

std::optional<int> toInt(const std::string& s) {
    // A value too large for int is refused rather than cut. A minus sign is accepted, so callers
    // must check the range themselves.
    int v = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc{} || end != s.data() + s.size() || s.empty()) return std::nullopt;
    return v;
}

std::vector<std::string> words(const std::string& line) {
    // Splits at white space and knows no quoting, so a manifest value cannot contain a blank.
    std::istringstream in(line);
    std::vector<std::string> out;
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

std::string difficultyText(double d) {
    // Two decimals match the hundredths to which plan rounds a difficulty, so planned values come
    // through the text unchanged.
    char buf[16];
    std::snprintf(buf, sizeof buf, "%.2f", d);
    return buf;
}

} // namespace

std::string Level::text() const {
    std::string out;
    // The enum's numeric value goes into the file, so renumbering Mode changes the format.
    out += "MODE " + std::to_string(static_cast<int>(mode)) + "\n";
    out += "SIZE 11/70\n";
    out += "LIMIT 0/" + std::to_string(moves) + "\n";
    out += "COLOR LIMIT " + std::to_string(colors) + "\n";
    out += "STARS " + std::to_string(stars[0]) + "/" + std::to_string(stars[1]) + "/" +
           std::to_string(stars[2]) + "\n";
    for (const Row& row : map) {
        for (int c = 0; c < kColumns; ++c) {
            if (c) out += ' ';
            // One character per cell works because the map codes run from 0 to 7.
            out += static_cast<char>('0' + row[static_cast<std::size_t>(c)]);
        }
        out += '\n';
    }
    return out;
}

int Level::balls() const {
    // Balls of random colour count like the others; generate bases its move and star estimates on
    // this number.
    int n = 0;
    for (const Row& row : map)
        for (int code : row) n += code != kEmpty && code != kCentre;
    return n;
}

std::variant<Level, std::string> generate(const Params& p) {
    // Written as a negated range so that NaN, which fails every comparison, is refused as well.
    if (!(p.difficulty >= 0 && p.difficulty <= 1)) return std::string("the difficulty runs from 0 to 1");
    if (p.colors && (*p.colors < 2 || *p.colors > 5)) return std::string("a level has 2 to 5 colours");
    if (p.rows && (*p.rows < 3 || *p.rows > kMaxRows)) return std::string("a field has 3 to 70 rows");
    if (p.moves && (*p.moves < 1 || *p.moves > kMostMoves))
        return "the moves run from 1 to " + std::to_string(kMostMoves);
    if (p.stars && !((*p.stars)[0] > 0 && (*p.stars)[0] < (*p.stars)[1] && (*p.stars)[1] < (*p.stars)[2]))
        return std::string("the star scores must rise: one star < two stars < three stars");
    // Splits at the first colon: "letter:Q" becomes family "letter" and variant "Q". Without a
    // colon the variant stays empty.
    std::string family = p.shape, variant;
    if (auto colon = family.find(':'); colon != std::string::npos) {
        variant = family.substr(colon + 1);
        family.resize(colon);
    }
    auto fam =
        std::find_if(families().begin(), families().end(), [&](const Family& f) { return f.name == family; });
    if (fam == families().end()) return "there is no shape family \"" + family + "\"";
    if (fam->mode != p.mode)
        return "the family \"" + family + "\" makes " + (fam->mode == Mode::Rounded ? "turning" : "hanging") +
               " fields; give the matching --mode";

    // The draws come in a fixed order, so that the same parameters give the same level.
    Rng rng(p.seed);
    const double d = p.difficulty;
    // Drawn even when the colour count is given, as is the row jitter below, so that setting an
    // option does not shift the draws after it.
    double colorDraw = rng.unit();
    Level level;
    level.mode = p.mode;
    // The default rises with the difficulty: at 0.5 with a draw of 0.5 the sum is 1.9, its floor
    // 1, and the level gets 3 colours.
    level.colors =
        p.colors.value_or(std::clamp(2 + static_cast<int>(std::floor(3.2 * d + 0.6 * colorDraw)), 2, 5));
    std::array<int, 5> palette{1, 2, 3, 4, 5};
    // A Fisher-Yates shuffle. Since roles map to the first few entries only, it also decides which
    // colours a level with fewer than five uses.
    for (int i = 4; i > 0; --i)
        std::swap(palette[static_cast<std::size_t>(i)], palette[static_cast<std::size_t>(rng.range(0, i))]);
    int rowJitter = rng.range(-1, 2);
    // Without a given height, difficulty 0.5 and jitter 1 ask for 6 + 10 + 1 = 17 rows.
    ShapeRequest req{
        family, variant,
        p.rows.value_or(std::clamp(6 + static_cast<int>(std::lround(20 * d)) + rowJitter, 3, kMaxRows)),
        level.colors, d};
    auto drawn = drawShape(req, rng);
    if (auto* err = std::get_if<std::string>(&drawn)) return *err;
    const Design& design = std::get<Design>(drawn);
    if (design.cells.empty() || static_cast<int>(design.cells.size()) > kMaxRows)
        return std::string("the shape does not fit the field's 70 rows");

    // Roles to colours, with some of the ground's balls left to chance.
    const double randomShare = 0.04 + 0.16 * d;
    for (const Row& roles : design.cells) {
        Row row{};
        for (int c = 0; c < kColumns; ++c) {
            // Role 6 shares the colour of role 5, but keeps its own entry in `noisy`. A role
            // outside 1 to 7 leaves the cell empty.
            int role = roles[static_cast<std::size_t>(c)];
            int code = kEmpty;
            if (role == kCentre)
                code = kCentre;
            else if (role >= 1 && role <= 6)
                code = palette[static_cast<std::size_t>(paletteIndex(std::min(role, 5), level.colors))];
            // Drawn for empty cells too, so that a cell's draw depends on its position and not on
            // how many balls came before it.
            double draw = rng.unit();
            if (code != kEmpty && code != kCentre && design.noisy[static_cast<std::size_t>(role)] &&
                draw < randomShare)
                code = kRandom;
            row[static_cast<std::size_t>(c)] = code;
        }
        level.map.push_back(row);
    }
    // Tying must come before dropping, which would otherwise clear the very parts that a short
    // path could save.
    holdLoose(level.map, p.mode);
    dropLoose(level.map, p.mode);
    // Dropping can leave the lowest rows empty; they are cut so that the map ends at its last
    // ball. A map emptied altogether is caught by the colour check below.
    while (!level.map.empty() &&
           std::all_of(level.map.back().begin(), level.map.back().end(), [](int c) { return c == kEmpty; }))
        level.map.pop_back();
    // Random balls and the centre ball do not count here: at least one ball must have a fixed
    // colour.
    bool anyColour = false;
    for (const Row& row : level.map)
        for (int code : row) anyColour = anyColour || (code >= 1 && code <= 5);
    if (!anyColour) return std::string("the field came out without a coloured ball");

    // Moves and stars before the bot has played the level: a first guess from the field.
    const int balls = level.balls();
    // Fewer colours mean more balls reckoned per move: 96 balls in three colours give 96 / 2.4 + 8
    // = 48 moves, in five colours 96 / 1.2 + 8 = 88.
    level.moves = p.moves.value_or(std::clamp(
        static_cast<int>(std::lround(balls / (1.2 + 0.6 * (5 - level.colors)))) + 8, 10, kMostMoves));
    // For 96 balls the raw scores 2880, 4320 and 5760 become 2900, 4300 and 5800.
    level.stars =
        p.stars.value_or(std::array<int, 3>{tidy(balls * 30.0), tidy(balls * 45.0), tidy(balls * 60.0)});
    // Rounding can make the scores of a tiny field equal: one ball gives 50, 50, 50, which becomes
    // 50, 150, 250. Scores from the parameters were checked to rise and pass unchanged.
    if (!(level.stars[0] < level.stars[1] && level.stars[1] < level.stars[2]))
        level.stars = {level.stars[0], level.stars[0] + 100, level.stars[0] + 200};
    return level;
}

std::variant<Params, std::string> parseParams(const std::vector<std::string>& args) {
    Params p;
    bool seed = false, mode = false, shape = false, difficulty = false;
    // Arguments are taken in pairs of option and value. When an option is repeated, the last one
    // counts.
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (i + 1 >= args.size()) return a + " needs a value";
        const std::string& v = args[++i];
        if (a == "--seed") {
            auto n = toNumber(v);
            // The number passes through a double, and the bound of 1e15 keeps it where doubles
            // hold every whole number exactly.
            if (!n || *n < 0 || *n != std::floor(*n) || *n > 1e15)
                return "--seed wants a whole number, not " + quoted(v);
            p.seed = static_cast<uint64_t>(*n);
            seed = true;
        } else if (a == "--mode") {
            if (v == "vertical")
                p.mode = Mode::Vertical;
            else if (v == "rounded")
                p.mode = Mode::Rounded;
            else
                return "--mode is vertical or rounded, not " + quoted(v);
            mode = true;
        } else if (a == "--shape") {
            p.shape = v;
            shape = true;
        } else if (a == "--difficulty") {
            auto n = toNumber(v);
            if (!n || *n < 0 || *n > 1) return "--difficulty wants a number from 0 to 1, not " + quoted(v);
            p.difficulty = *n;
            difficulty = true;
        } else if (a == "--colors" || a == "--rows" || a == "--moves") {
            // Only the form is checked here; generate checks the ranges.
            auto n = toInt(v);
            if (!n) return a + " wants a whole number, not " + quoted(v);
            (a == "--colors" ? p.colors : a == "--rows" ? p.rows : p.moves) = *n;
        } else if (a == "--stars") {
            std::array<int, 3> s{};
            std::size_t from = 0;
            for (int k = 0; k < 3; ++k) {
                std::size_t slash = v.find('/', from);
                // The first two numbers must be followed by a slash and the third must not:
                // "100/200" fails at the second number, "1/2/3/4" at the third.
                if ((k < 2) == (slash == std::string::npos)) return "--stars wants A/B/C, not " + quoted(v);
                auto n = toInt(v.substr(from, slash == std::string::npos ? std::string::npos : slash - from));
                if (!n) return "--stars wants A/B/C, not " + quoted(v);
                s[static_cast<std::size_t>(k)] = *n;
                from = slash + 1;
            }
            p.stars = s;
        } else {
            return "unknown option " + quoted(a);
        }
    }
    // Params has defaults for these four, but a command must name them, so that it describes its
    // level by itself.
    if (!seed || !mode || !shape || !difficulty)
        return std::string("a level needs --seed, --mode, --shape and --difficulty");
    return p;
}

std::string formatParams(const Params& p) {
    std::string out = "--seed " + std::to_string(p.seed) + " --mode " +
                      (p.mode == Mode::Rounded ? "rounded" : "vertical") + " --shape " + p.shape +
                      " --difficulty " + difficultyText(p.difficulty);
    // Options that are not set are left out, and generate then derives them again from the seed,
    // the difficulty and the field.
    if (p.colors) out += " --colors " + std::to_string(*p.colors);
    if (p.rows) out += " --rows " + std::to_string(*p.rows);
    if (p.moves) out += " --moves " + std::to_string(*p.moves);
    if (p.stars)
        out += " --stars " + std::to_string((*p.stars)[0]) + "/" + std::to_string((*p.stars)[1]) + "/" +
               std::to_string((*p.stars)[2]);
    return out;
}

std::variant<std::vector<ManifestEntry>, std::string> parseManifest(const std::string& text) {
    std::vector<ManifestEntry> out;
    std::istringstream in(text);
    int number = 0;
    for (std::string line; std::getline(in, line);) {
        ++number;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::vector<std::string> w = words(line);
        // words returns no empty strings, so the first character can be read once the list is
        // known to be filled.
        if (w.empty() || w[0][0] == '#') continue;
        auto where = [&] { return "manifest line " + std::to_string(number) + ": "; };
        auto level = toInt(w[0]);
        if (!level || *level < 1) return where() + "\"" + w[0] + "\" is not a level number";
        for (const ManifestEntry& e : out)
            if (e.level == *level) return where() + "level " + w[0] + " is already listed";
        ManifestEntry e;
        e.level = *level;
        e.line = number;
        // Anything but exactly these two words goes to parseParams, so "5 hand-made x" is reported
        // as an unknown option.
        if (w.size() == 2 && w[1] == "hand-made") {
            e.handMade = true;
        } else {
            // The shape is stored unchecked; whether its family exists comes out only in generate.
            auto parsed = parseParams({w.begin() + 1, w.end()});
            if (auto* err = std::get_if<std::string>(&parsed)) return where() + *err;
            e.params = std::get<Params>(parsed);
        }
        out.push_back(e);
    }
    return out;
}

std::string formatManifestLine(const ManifestEntry& e) {
    return std::to_string(e.level) + " " + (e.handMade ? std::string("hand-made") : formatParams(e.params));
}

double targetWinRate(int level) {
    // Levels past 300 stay at the end of the slope. Level 10 aims at about 0.83, level 11 at about
    // 0.95, and level 300 at 0.31.
    double x = std::clamp((level - 1) / 299.0, 0.0, 1.0);
    double k = ((level - 1) % 10) / 9.0;
    return std::clamp(0.97 - 0.54 * x - 0.12 * k, 0.25, 0.97);
}

namespace {

// One thing the plan can draw: a family with its variant, or a word of letters.
struct Outline {
    Mode mode;
    std::string shape;
    int rows = 0; // 0: the family's own height
};

// Takes the next outline of `pool` (round robin from `next`) that none of `recent` names.
Outline nextOf(const std::vector<Outline>& pool, std::size_t& next, const std::vector<std::string>& recent) {
    // The counter also moves past skipped outlines, which then wait until the pool comes round
    // again. If all are recent, the next one is taken regardless. The pool must not be empty,
    // because its size is the divisor.
    for (std::size_t tries = 0; tries < pool.size(); ++tries) {
        const Outline& o = pool[next++ % pool.size()];
        if (std::find(recent.begin(), recent.end(), o.shape) == recent.end()) return o;
    }
    return pool[next++ % pool.size()];
}

std::vector<Outline> variantsOf(const std::string& family) {
    std::vector<Outline> out;
    for (const Family& f : families())
        if (f.name == family) {
            // A family without variants still gives one outline, its bare name; an unknown family
            // gives an empty list.
            if (f.variants.empty()) out.push_back({f.mode, f.name});
            for (const std::string& v : f.variants) out.push_back({f.mode, f.name + ":" + v});
        }
    return out;
}

} // namespace

std::vector<ManifestEntry> plan(int first, int last) {
    static const char* kLetters = "QUILORYBSPHAMEKTWZDGNCVXJF";
    static const char* kShortWords[] = {"GO", "HI", "UP", "OK"};
    static const char* kWords[] = {"WOW", "YAY", "FUN", "JOY", "ZAP", "HOP", "SKY", "POP"};
    std::vector<Outline> letters, animals = variantsOf("animal"), objects = variantsOf("object"),
                                  towers = variantsOf("towers"), frames = variantsOf("frames"),
                                  round = variantsOf("round"), waves = variantsOf("waves");
    for (const char* l = kLetters; *l; ++l) letters.push_back({Mode::Vertical, std::string("letter:") + *l});
    // The hanging families in a turning order, so that one rarely follows itself.
    const std::vector<std::vector<Outline>*> cycle{&frames,  &animals, &letters, &towers, &frames,
                                                   &objects, &waves,   &animals, &frames, &letters};
    // Keyed by the pool's address, so a pool that stands several times in the cycle, or also
    // serves showpieces, keeps one running position.
    std::map<const std::vector<Outline>*, std::size_t> next;
    // These counters start at `first`, not at level 1, so the outline a level gets depends on
    // where the plan begins.
    std::size_t nextRound = 0, nextWord = 0, nextCycle = 0, showpiece = 0;
    std::vector<std::vector<std::string>> lastLevels; // the outlines of each of the last nine levels
    std::vector<std::string> recent;                  // all of them
    std::vector<ManifestEntry> out;
    for (int n = first; n <= last; ++n) {
        ManifestEntry e;
        e.level = n;
        Params& p = e.params;
        p.seed = static_cast<uint64_t>(n);
        const double x = (n - 1) / 299.0;
        const int k = (n - 1) % 10;
        // The slow rise over 300 levels carries a smaller one within each ten: level 10 gets 0.24
        // and level 11 drops back to 0.04.
        double d = std::clamp(0.06 + 0.74 * x + 0.16 * (k / 9.0) - (k == 0 ? 0.04 : 0.0), 0.0, 1.0);
        p.difficulty = std::round(d * 100) / 100;
        // Separate from the level's own seed, so draws made here do not disturb those in generate.
        Rng pick(static_cast<uint64_t>(n) * 31 + 7);
        // Two or three turning fields in every ten, in places that move from stretch to stretch.
        Rng stretch(static_cast<uint64_t>((n - 1) / 10) * 977 + 13);
        // Seeded by the stretch, so its ten levels all work out the same places. The third place
        // is tried one time in three and is 2 or 3; it survives only when `a` is 0 or 1, since
        // otherwise it equals `a`. -1 matches no level.
        int a = stretch.range(0, 3), b = stretch.range(4, 8), c = stretch.range(0, 2) == 0 ? 2 + a % 2 : -1;
        if (c == a || c == b) c = -1;
        int colourJitter = pick.range(-1, 1);
        // Level 1 starts from 2.4, rounded to 2, and so gets 2 or 3 colours after the jitter.
        int colors = std::clamp(static_cast<int>(std::lround(2.4 + 2.4 * x + 0.6 * (k / 9.0))) + colourJitter,
                                n < 40 ? 2 : 3, 5);
        Outline o;
        if (k == 9) {
            // Every tenth level a showpiece: a word, a totem, a big frame or a big turning field.
            switch (showpiece++ % 5) {
            case 0: {
                // The next word none of whose letters stood alone in the last levels.
                std::string w;
                // After eight tries the last word stands, even if one of its letters was used
                // recently.
                for (int tries = 0; tries < 8; ++tries) {
                    w = x < 0.3 ? kShortWords[nextWord++ % std::size(kShortWords)]
                                : kWords[nextWord++ % std::size(kWords)];
                    if (std::none_of(w.begin(), w.end(), [&](char ch) {
                            return std::count(recent.begin(), recent.end(), std::string("letter:") + ch) > 0;
                        }))
                        break;
                }
                o = {Mode::Vertical, "letter:" + w};
                break;
            }
            case 1:
                // The height must be set after the assignment, which copies the pool's 0 over it.
                o = nextOf(animals, next[&animals], recent), o.rows = 24 + static_cast<int>(8 * x);
                break;
            case 2:
                o = nextOf(frames, next[&frames], recent), o.rows = 24 + static_cast<int>(8 * x);
                break;
            case 3:
                o = nextOf(round, nextRound, recent), colors = std::max(colors, 4);
                break;
            default:
                o = nextOf(objects, next[&objects], recent), o.rows = 22 + static_cast<int>(8 * x);
                break;
            }
        } else if (k == a || k == b || k == c) {
            o = nextOf(round, nextRound, recent);
        } else {
            // The cycle advances only on ordinary hanging levels, so turning fields and showpieces
            // do not use up a turn.
            auto* pool = cycle[nextCycle++ % cycle.size()];
            o = nextOf(*pool, next[pool], recent);
            // Only these families get a planned height: level 299 has 8 + 14 = 22 rows before the
            // jitter. For the others 0 stays, and generate picks the height.
            if (pool == &waves || pool == &towers || pool == &frames)
                o.rows = 8 + static_cast<int>(std::lround(10 * x + 4 * (k / 9.0))) + pick.range(-1, 2);
        }
        // The mode comes with the outline, because generate refuses a family whose mode differs.
        p.mode = o.mode;
        p.shape = o.shape;
        if (o.rows) p.rows = std::min(o.rows, kMaxRows);
        // A big field in many colours is a grind: tall fields keep to four.
        p.colors = o.rows >= 18 ? std::min(colors, 4) : colors;
        // A word's letters count as outlines of their own: a letter does not come back alone soon after.
        std::vector<std::string> drawn{o.shape};
        // "letter:" has seven characters, so more than eight means a word: "letter:SKY" also
        // enters the letters S, K and Y.
        if (o.shape.rfind("letter:", 0) == 0 && o.shape.size() > 8)
            for (char ch : o.shape.substr(7)) drawn.push_back(std::string("letter:") + ch);
        lastLevels.push_back(drawn);
        // Nine earlier levels and the one being planned make the span of ten in which nextOf
        // avoids a repeat.
        if (lastLevels.size() > 9) lastLevels.erase(lastLevels.begin());
        recent.clear();
        for (const auto& level : lastLevels) recent.insert(recent.end(), level.begin(), level.end());
        out.push_back(e);
    }
    return out;
}

} // namespace levelgen
