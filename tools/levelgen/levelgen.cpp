/*
 * Turns a short set of parameters into a playable level, and reads, writes and plans the manifest
 * that lists such sets. generate checks the parameters, has a shape drawn as picture roles, gives
 * the roles colours, drops what nothing holds and guesses moves and stars. It takes all its draws
 * from one Rng, so adding or moving a draw changes the levels that existing parameters give. The
 * same option words serve the command line and the manifest, through parseParams and formatParams.
 * Failures come back as a message in the variant's string.
 */
#include "tools/levelgen/levelgen.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <sstream>

#include "tools/levelgen/shapes.h"

namespace levelgen {

namespace {

using Row = std::array<int, kColumns>;

// Rounds a score to a number a player reads at a glance.
int tidy(double v) {
    // The step grows with the score: 1230 becomes 1200 in steps of 100. The result is at least one
    // step, so 20 gives 50 and not 0.
    int step = v < 1000 ? 50 : v < 10000 ? 100 : 500;
    return std::max(step, static_cast<int>(std::lround(v / step)) * step);
}

// Which of the level's colours a picture role takes when there are fewer colours than roles:
// the picture keeps its main role apart from its ground.
int paletteIndex(int role, int colors) {
    // Indexed by the number of colours, 2 to 5; the two empty rows only fill places 0 and 1. With
    // two colours, roles 1 and 5 share the first colour and roles 2 to 4 the second. An entry is
    // always below the number of colours.
    static constexpr int fold[6][5] = {
        {}, {}, {0, 1, 1, 1, 0}, {0, 1, 2, 2, 1}, {0, 1, 2, 3, 1}, {0, 1, 2, 3, 4},
    };
    return fold[colors][role - 1];
}

// The hex neighbours of a cell (odd rows are shifted right).
template <class F> void neighbours(int row, int col, int rows, F&& f) {
    // Cells outside the field are skipped here, so callers can index with what they get.
    auto visit = [&](int r, int c) {
        if (r >= 0 && r < rows && c >= 0 && c < kColumns) f(r, c);
    };
    visit(row, col - 1);
    visit(row, col + 1);
    // In the rows above and below, column 3 of an even row touches columns 2 and 3, and column 3
    // of an odd row touches 3 and 4.
    int left = row % 2 ? col : col - 1;
    for (int r : {row - 1, row + 1}) {
        visit(r, left);
        visit(r, left + 1);
    }
}

// Empties every ball that nothing holds: in a hanging field what does not reach row 0, in a
// turning field what does not reach the centre ball. Such balls would only fall at the first shot.
void dropLoose(std::vector<Row>& map, Mode mode) {
    // A flood fill from the anchors. Random balls hold their neighbours like coloured ones, since
    // the test is only for empty cells. A turning field without a centre ball has no anchor and is
    // emptied completely.
    const int rows = static_cast<int>(map.size());
    std::vector<std::array<bool, kColumns>> held(map.size(), std::array<bool, kColumns>{});
    std::vector<std::pair<int, int>> stack;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < kColumns; ++c) {
            int code = map[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)];
            bool anchor = mode == Mode::Rounded ? code == kCentre : r == 0 && code != kEmpty;
            if (anchor)
                held[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)] = true,
                stack.push_back({r, c});
        }
    // A cell is marked as held when it is pushed, not when it is popped, so it enters the stack
    // once and the loop ends.
    while (!stack.empty()) {
        auto [r, c] = stack.back();
        stack.pop_back();
        neighbours(r, c, rows, [&](int nr, int nc) {
            auto& h = held[static_cast<std::size_t>(nr)][static_cast<std::size_t>(nc)];
            if (!h && map[static_cast<std::size_t>(nr)][static_cast<std::size_t>(nc)] != kEmpty)
                h = true, stack.push_back({nr, nc});
        });
    }
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < kColumns; ++c)
            if (!held[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)])
                map[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)] = kEmpty;
}

// The whole string must be the number: "0.5x", an empty string, infinity and NaN all give nullopt.
std::optional<double> toNumber(const std::string& s) {
    double v = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc{} || end != s.data() + s.size() || !std::isfinite(v)) return std::nullopt;
    return v;
}

// Also refuses fractions, a leading plus sign and values too large for an int. Negative numbers
// pass; the range checks belong to the callers.
std::optional<int> toInt(const std::string& s) {
    int v = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc{} || end != s.data() + s.size() || s.empty()) return std::nullopt;
    return v;
}

std::vector<std::string> words(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> out;
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

// Two decimals are enough for plan, which rounds its difficulties to hundredths. A finer value is
// shortened here.
std::string difficultyText(double d) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%.2f", d);
    return buf;
}

} // namespace

// The SIZE line is fixed, while the map has as many lines as it has rows. A code is written as the
// single character '0' + code, which keeps one character per cell.
std::string Level::text() const {
    std::string out;
    out += "MODE " + std::to_string(static_cast<int>(mode)) + "\n";
    out += "SIZE 11/70\n";
    out += "LIMIT 0/" + std::to_string(moves) + "\n";
    out += "COLOR LIMIT " + std::to_string(colors) + "\n";
    out += "STARS " + std::to_string(stars[0]) + "/" + std::to_string(stars[1]) + "/" +
           std::to_string(stars[2]) + "\n";
    for (const Row& row : map) {
        for (int c = 0; c < kColumns; ++c) {
            if (c) out += ' ';
            out += static_cast<char>('0' + row[static_cast<std::size_t>(c)]);
        }
        out += '\n';
    }
    return out;
}

// Random balls count, the centre ball does not.
int Level::balls() const {
    int n = 0;
    for (const Row& row : map)
        for (int code : row) n += code != kEmpty && code != kCentre;
    return n;
}

std::variant<Level, std::string> generate(const Params& p) {
    // Written as a negated range so that NaN, which fails both comparisons, is refused too.
    if (!(p.difficulty >= 0 && p.difficulty <= 1)) return std::string("the difficulty runs from 0 to 1");
    if (p.colors && (*p.colors < 2 || *p.colors > 5)) return std::string("a level has 2 to 5 colours");
    if (p.rows && (*p.rows < 3 || *p.rows > kMaxRows)) return std::string("a field has 3 to 70 rows");
    if (p.moves && (*p.moves < 1 || *p.moves > 999)) return std::string("the moves run from 1 to 999");
    if (p.stars && !((*p.stars)[0] > 0 && (*p.stars)[0] < (*p.stars)[1] && (*p.stars)[1] < (*p.stars)[2]))
        return std::string("the star scores must rise: one star < two stars < three stars");
    // "letter:GO" splits into the family "letter" and the variant "GO". Without a colon the
    // variant stays empty.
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
    // Drawn even when the colours are given, so that fixing them does not shift the later draws.
    // At difficulty 0.5 a draw of 0.5 gives 2 + floor(1.6 + 0.3) = 3 colours, and a draw of 0.8
    // gives 4.
    double colorDraw = rng.unit();
    Level level;
    level.mode = p.mode;
    level.colors =
        p.colors.value_or(std::clamp(2 + static_cast<int>(std::floor(3.2 * d + 0.6 * colorDraw)), 2, 5));
    // The five colour codes are shuffled and the first level.colors of them are used, so a level
    // with three colours need not have colours 1 to 3.
    std::array<int, 5> palette{1, 2, 3, 4, 5};
    for (int i = 4; i > 0; --i)
        std::swap(palette[static_cast<std::size_t>(i)], palette[static_cast<std::size_t>(rng.range(0, i))]);
    // Like the colour draw, taken whether or not the rows are given. At difficulty 0.5 the field
    // gets 16 rows plus this jitter.
    int rowJitter = rng.range(-1, 2);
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
    const double randomShare = 0.05 + 0.3 * d;
    // The share of random balls runs from 5 % at difficulty 0 to 35 % at difficulty 1, within the
    // roles the design marks as noisy.
    for (const Row& roles : design.cells) {
        Row row{};
        for (int c = 0; c < kColumns; ++c) {
            int role = roles[static_cast<std::size_t>(c)];
            int code = kEmpty;
            if (role == kCentre)
                code = kCentre;
            else if (role >= 1 && role <= 6)
                code = palette[static_cast<std::size_t>(paletteIndex(std::min(role, 5), level.colors))];
            // One draw per cell, empty ones included, so the draws of later cells do not depend on
            // which cells are filled. Role 6 takes the colour of role 5, but its noisy flag is
            // looked up under 6.
            double draw = rng.unit();
            if (code != kEmpty && code != kCentre && design.noisy[static_cast<std::size_t>(role)] &&
                draw < randomShare)
                code = kRandom;
            row[static_cast<std::size_t>(c)] = code;
        }
        level.map.push_back(row);
    }
    // Must come before the trimming, since dropping loose balls can empty the last rows. Empty
    // rows further up stay, so the remaining balls keep their places and the odd and even rows
    // their shift.
    dropLoose(level.map, p.mode);
    while (!level.map.empty() &&
           std::all_of(level.map.back().begin(), level.map.back().end(), [](int c) { return c == kEmpty; }))
        level.map.pop_back();
    // A field of random balls and a centre alone is refused: at least one ball needs a fixed
    // colour.
    bool anyColour = false;
    for (const Row& row : level.map)
        for (int code : row) anyColour = anyColour || (code >= 1 && code <= 5);
    if (!anyColour) return std::string("the field came out without a coloured ball");

    // Moves and stars before the bot has played the level: a first guess from the field.
    const int balls = level.balls();
    // Fewer colours mean more balls per move: 100 balls in 3 colours give 100 / 2.4, rounded to
    // 42, plus 8, so 50 moves.
    level.moves = p.moves.value_or(
        std::clamp(static_cast<int>(std::lround(balls / (1.2 + 0.6 * (5 - level.colors)))) + 8, 10, 300));
    level.stars =
        p.stars.value_or(std::array<int, 3>{tidy(balls * 30.0), tidy(balls * 45.0), tidy(balls * 60.0)});
    // Small fields can round to equal scores: one ball gives 50, 50 and 50, which becomes 50, 150
    // and 250. Given stars were checked above and pass unchanged.
    if (!(level.stars[0] < level.stars[1] && level.stars[1] < level.stars[2]))
        level.stars = {level.stars[0], level.stars[0] + 100, level.stars[0] + 200};
    return level;
}

// Reads pairs of option and value; a repeated option overwrites the earlier value. Colours, rows,
// moves and stars are checked for form here and for range in generate.
std::variant<Params, std::string> parseParams(const std::vector<std::string>& args) {
    Params p;
    bool seed = false, mode = false, shape = false, difficulty = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (i + 1 >= args.size()) return a + " needs a value";
        const std::string& v = args[++i];
        if (a == "--seed") {
            auto n = toNumber(v);
            // Read as a double, which holds whole numbers up to 1e15 exactly, so the cast loses
            // nothing.
            if (!n || *n < 0 || *n != std::floor(*n) || *n > 1e15)
                return "--seed wants a whole number, not \"" + v + "\"";
            p.seed = static_cast<uint64_t>(*n);
            seed = true;
        } else if (a == "--mode") {
            if (v == "vertical")
                p.mode = Mode::Vertical;
            else if (v == "rounded")
                p.mode = Mode::Rounded;
            else
                return "--mode is vertical or rounded, not \"" + v + "\"";
            mode = true;
        } else if (a == "--shape") {
            p.shape = v;
            shape = true;
        } else if (a == "--difficulty") {
            auto n = toNumber(v);
            if (!n || *n < 0 || *n > 1) return "--difficulty wants a number from 0 to 1, not \"" + v + "\"";
            p.difficulty = *n;
            difficulty = true;
        } else if (a == "--colors" || a == "--rows" || a == "--moves") {
            auto n = toInt(v);
            if (!n) return a + " wants a whole number, not \"" + v + "\"";
            (a == "--colors" ? p.colors : a == "--rows" ? p.rows : p.moves) = *n;
        } else if (a == "--stars") {
            std::array<int, 3> s{};
            std::size_t from = 0;
            for (int k = 0; k < 3; ++k) {
                std::size_t slash = v.find('/', from);
                // The first two parts must end at a slash and the third must not have one:
                // "100/200" fails at the second part, "1/2/3/4" at the third.
                if ((k < 2) == (slash == std::string::npos)) return "--stars wants A/B/C, not \"" + v + "\"";
                auto n = toInt(v.substr(from, slash == std::string::npos ? std::string::npos : slash - from));
                if (!n) return "--stars wants A/B/C, not \"" + v + "\"";
                s[static_cast<std::size_t>(k)] = *n;
                from = slash + 1;
            }
            p.stars = s;
        } else {
            return "unknown option " + a;
        }
    }
    if (!seed || !mode || !shape || !difficulty)
        return std::string("a level needs --seed, --mode, --shape and --difficulty");
    return p;
}

// The result reads back through parseParams. Optional values appear only when set, which leaves
// the others to be worked out by generate.
std::string formatParams(const Params& p) {
    std::string out = "--seed " + std::to_string(p.seed) + " --mode " +
                      (p.mode == Mode::Rounded ? "rounded" : "vertical") + " --shape " + p.shape +
                      " --difficulty " + difficultyText(p.difficulty);
    if (p.colors) out += " --colors " + std::to_string(*p.colors);
    if (p.rows) out += " --rows " + std::to_string(*p.rows);
    if (p.moves) out += " --moves " + std::to_string(*p.moves);
    if (p.stars)
        out += " --stars " + std::to_string((*p.stars)[0]) + "/" + std::to_string((*p.stars)[1]) + "/" +
               std::to_string((*p.stars)[2]);
    return out;
}

// Stops at the first bad line and returns its message; no partial list comes back.
std::variant<std::vector<ManifestEntry>, std::string> parseManifest(const std::string& text) {
    std::vector<ManifestEntry> out;
    std::istringstream in(text);
    int number = 0;
    for (std::string line; std::getline(in, line);) {
        // Counts blank and comment lines too, so the number in a message matches the text file.
        ++number;
        // getline leaves the carriage return of a Windows line ending in place.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::vector<std::string> w = words(line);
        if (w.empty() || w[0][0] == '#') continue;
        auto where = [&] { return "manifest line " + std::to_string(number) + ": "; };
        auto level = toInt(w[0]);
        if (!level || *level < 1) return where() + "\"" + w[0] + "\" is not a level number";
        for (const ManifestEntry& e : out)
            if (e.level == *level) return where() + "level " + w[0] + " is already listed";
        ManifestEntry e;
        e.level = *level;
        e.line = number;
        if (w.size() == 2 && w[1] == "hand-made") {
            e.handMade = true;
        } else {
            // A line with just a level number passes an empty list, and parseParams then reports
            // the missing options.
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

// Falls slowly over 300 levels and in a saw-tooth within each ten: level 1 aims at 0.97, level 10
// at about 0.83, level 300 at 0.31. Past level 300 the slow part stays flat.
double targetWinRate(int level) {
    double x = std::clamp((level - 1) / 299.0, 0.0, 1.0);
    double k = ((level - 1) % 10) / 9.0;
    return std::clamp(0.97 - 0.54 * x - 0.12 * k, 0.25, 0.97);
}

std::vector<ManifestEntry> plan(int first, int last) {
    static const char* kLetters = "QUILLORYBUBBLESPOPHAPPYSTARMOONWAVEJUMPKITEZEBRAFOX";
    static const char* kWords[] = {"GO",  "WOW", "YAY",  "FUN",  "JOY",  "ZAP",
                                   "HOP", "SKY", "BUZZ", "MOON", "STAR", "KITE"};
    std::vector<ManifestEntry> out;
    // These counters walk through the word and picture lists and start at 0 on each call, so a
    // level's shape can depend on where the plan begins.
    int letter = 0, word = 0, beast = 0, tower = 0;
    for (int n = first; n <= last; ++n) {
        ManifestEntry e;
        e.level = n;
        Params& p = e.params;
        p.seed = static_cast<uint64_t>(n);
        double x = (n - 1) / 299.0;
        int k = (n - 1) % 10;
        // Rises with the level and within each ten, with a dip at the start of the next: level 10
        // gets 0.24, level 11 gets 0.04.
        double d = std::clamp(0.06 + 0.74 * x + 0.16 * (k / 9.0) - (k == 0 ? 0.04 : 0.0), 0.0, 1.0);
        p.difficulty = std::round(d * 100) / 100;
        // A generator apart from the one generate seeds with p.seed, so the draws for the plan do
        // not disturb the field's.
        Rng pick(static_cast<uint64_t>(n) * 31 + 7);
        // Tested before the long fields, so levels such as 50 and 150 become rings although they
        // divide by 25.
        if (n % 4 == 2) {
            p.mode = Mode::Rounded;
            p.shape = "rings";
        } else if (n % 25 == 0) {
            // A long field that scrolls, one in every twenty-five levels.
            int rows = std::min(kMaxRows, 36 + 3 * (n / 25));
            int which = (n / 25) % 3;
            if (which == 0) {
                // The next word that fits: sixteen rows a letter.
                std::string w;
                // word moves on past words that are too long as well, and one trip through the
                // list ends the search. Level 75 has 45 rows, room for two letters, so a plan from
                // level 1 takes "GO".
                for (std::size_t tries = 0; tries < std::size(kWords) && w.empty(); ++tries) {
                    std::string next = kWords[word++ % std::size(kWords)];
                    if (static_cast<int>(next.size()) * 16 <= rows) w = next;
                }
                p.shape = "letter:" + (w.empty() ? std::string("O") : w);
            } else {
                p.shape = which == 1 ? "towers" : "waves";
                p.rows = rows;
            }
            // Words get at least three colours, towers and waves at least two, and none of them
            // more than four.
            p.colors = std::clamp(2 + static_cast<int>(std::floor(2.5 * x)), which == 0 ? 3 : 2, 4);
        } else {
            // Level 40 gets 7 + 7 rows plus the draw.
            int rows = 7 + static_cast<int>(std::lround(14 * x + 5 * (k / 9.0))) + pick.range(-1, 2);
            int f = static_cast<int>((n + pick.range(0, 1)) % 4);
            // A letter needs 13 rows. With 10 to 12 the same f gives an animal, and with fewer it
            // falls through to the towers at the end.
            if (f == 0 && rows >= 13) {
                p.shape =
                    std::string("letter:") + kLetters[letter++ % std::char_traits<char>::length(kLetters)];
                p.colors = std::clamp(3 + static_cast<int>(std::floor(2.4 * x)), 3,
                                      5); // one ground colour drops whole
            } else if (f == 1 || (f == 0 && rows >= 10)) {
                static const char* beasts[] = {"cat", "fish",  "owl",  "frog",
                                               "bee", "bunny", "duck", "turtle"};
                p.shape = std::string("animal:") + beasts[beast++ % 8];
                p.colors =
                    std::clamp(3 + static_cast<int>(std::floor(2.4 * x)), 3, 5); // a picture needs three
                // Caps tall animals at 22 rows. Below that p.rows stays unset, and generate
                // derives the number from the difficulty.
                if (rows >= 22) p.rows = 22;
            } else if (f == 2) {
                p.shape = "waves";
                p.rows = rows;
            } else {
                static const char* kinds[] = {"city", "comb", "vee", "steps"};
                p.shape = std::string("towers:") + kinds[tower++ % 4];
                // The draw can take an early level below 8 rows, so the towers get a floor.
                p.rows = std::max(rows, 8);
            }
        }
        out.push_back(e);
    }
    return out;
}

} // namespace levelgen
