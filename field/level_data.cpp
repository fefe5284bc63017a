/*
 * Turns the text of a level file into the process-wide values of LevelData and the caller's
 * LevelFileValues. parseLevelText clears the map and the colour table, cuts the text into numbered
 * lines and feeds them in order to one Parser, which stops at the first line it refuses. SIZE has
 * to come before the first row with codes, because it gives the row stride. Checks on the whole
 * level follow, and a map that named no colour then gets its colours from fillColors. GetTarget
 * takes a shorter path through the same helpers and looks at MODE lines only.
 */
#include "field/level_data.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <optional>
#include <string>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/report.h"
#include "engine/core/resources.h"

namespace field {

std::string_view colorName(BallColor c) {
    switch (c) {
    case BallColor::blue:
        return "blue";
    case BallColor::green:
        return "green";
    case BallColor::red:
        return "red";
    case BallColor::violet:
        return "violet";
    case BallColor::yellow:
        return "yellow";
    case BallColor::random:
        return "random";
    case BallColor::centerball:
        return "centerball";
    }
    return {};
}

// Asks colorName about the values 1 to 7 in turn, so the names are spelled in one place. The match
// is exact, upper and lower case included.
std::optional<BallColor> colorFromName(std::string_view name) {
    for (int i = 1; i <= 7; ++i)
        if (colorName(static_cast<BallColor>(i)) == name) return static_cast<BallColor>(i);
    return std::nullopt;
}

std::string_view modeName(ModeGame m) {
    switch (m) {
    case ModeGame::Vertical:
        return "Vertical";
    case ModeGame::Rounded:
        return "Rounded";
    case ModeGame::Animals:
        return "Animals";
    }
    return "Unknown";
}

bool LevelData::hasColor(BallColor c) {
    return std::find(colorsDict.begin(), colorsDict.end(), c) != colorsDict.end();
}

// The index stays inside the table because the upper end given to range is left out; an empty
// table has no index to draw, so it is handled first.
std::optional<BallColor> LevelData::randomColor() {
    if (colorsDict.empty()) return std::nullopt;
    return colorsDict[static_cast<std::size_t>(
        engine::Random::range(0, static_cast<int>(colorsDict.size())))];
}

// The numbers here repeat the initialisers in the class, such as 40 moves; change both together.
void LevelData::reset() {
    map.fill(0);
    mode = ModeGame::Vertical;
    colors = 0;
    colorsDict.clear();
    star1 = star2 = star3 = 0;
    limitAmount_ = 40;
}

std::string levelResourceName(int levelNumber) {
    return "Levels/" + std::to_string(levelNumber);
}

namespace {

// The text is a view into the loaded file, so that string must outlive its lines.
struct Line {
    int number; // 1-based, in the file
    std::string_view text;
};

std::string_view trim(std::string_view s) {
    const char* ws = " \t\r\n\v\f";
    std::size_t b = s.find_first_not_of(ws);
    // Without this exit a text of white space would pass npos to substr, which throws.
    if (b == std::string_view::npos) return {};
    std::size_t e = s.find_last_not_of(ws);
    return s.substr(b, e - b + 1);
}

// Lines split at line feeds, without a trailing carriage return; empty lines dropped. A line
// of spaces is not empty: it is a map row with no cells, which counts as a row.
std::vector<Line> splitLines(std::string_view text) {
    // Left in place, the mark would hide the keyword of the first line.
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3); // a byte-order mark
    std::vector<Line> out;
    int number = 0;
    std::size_t pos = 0;
    // The bound includes size itself: after a final line feed pos equals size, which gives one
    // last empty line that is dropped below.
    while (pos <= text.size()) {
        std::size_t nl = text.find('\n', pos);
        std::string_view line =
            text.substr(pos, nl == std::string_view::npos ? std::string_view::npos : nl - pos);
        // Counted before empty lines are dropped, so messages match the file: "a", an empty line
        // and "b" give the numbers 1 and 3.
        ++number;
        while (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (!line.empty()) out.push_back({number, line});
        if (nl == std::string_view::npos) break;
        pos = nl + 1;
    }
    return out;
}

// A decimal integer with optional surrounding white space and sign.
std::optional<int32_t> parseInt(std::string_view s) {
    s = trim(s);
    // from_chars takes a minus but no plus, so the plus is removed by hand. The digit check after
    // it refuses "+-5".
    if (!s.empty() && s.front() == '+') {
        s.remove_prefix(1);
        if (s.empty() || s.front() < '0' || s.front() > '9') return std::nullopt;
    }
    int32_t v = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    // Refuses a value outside 32 bits, an empty text and trailing characters: "12a" stops at the
    // "a", before the end.
    if (ec != std::errc{} || end != s.data() + s.size()) return std::nullopt;
    return v;
}

// The search goes on where the last piece was cut, so a word formed by the cut across that point
// stays: removing "AB" from "AABB" leaves "AB". The word must not be empty, or the loop would not
// end.
std::string removeAll(std::string_view line, std::string_view word) {
    std::string out(line);
    for (std::size_t at = out.find(word); at != std::string::npos; at = out.find(word, at))
        out.erase(at, word.size());
    return out;
}

bool startsWith(std::string_view s, std::string_view p) {
    return s.substr(0, p.size()) == p;
}

// The state of one load: row counts the map rows met so far, and result stays ok until fail fills
// it. The methods return false to stop the load.
struct Parser {
    LevelFileValues& values;
    LevelParseResult result;
    int row = 0;

    // Returns false so that a caller can report and stop in one statement.
    bool fail(const Line& l, std::string what) {
        result.ok = false;
        result.line = l.number;
        // The line is echoed with its control bytes escaped: a message must show what is there,
        // not let a stray byte do something on screen or in the log.
        result.error =
            "line " + std::to_string(l.number) + " \"" + engine::quoteInput(trim(l.text)) + "\": " + what;
        return false;
    }

    // The value part of a key line split at "/" (empty pieces dropped) into at least n numbers.
    bool numbers(const Line& l, std::string_view keyword, std::size_t n, std::vector<int32_t>& out) {
        std::string value = removeAll(l.text, keyword);
        std::string_view rest = trim(value);
        out.clear();
        std::vector<std::string_view> pieces;
        // A single number is not split, so "1/2" is refused as a whole instead of being read as 1.
        if (n == 1) {
            pieces.push_back(rest);
        } else {
            std::size_t pos = 0;
            while (pos <= rest.size()) {
                std::size_t slash = rest.find('/', pos);
                std::string_view piece =
                    rest.substr(pos, slash == std::string_view::npos ? slash : slash - pos);
                if (!piece.empty()) pieces.push_back(piece);
                if (slash == std::string_view::npos) break;
                pos = slash + 1;
            }
        }
        // More pieces than n are accepted, and the callers read only the first n. "100//200" gives
        // two pieces, too few for STARS.
        if (pieces.size() < n || (n == 1 && rest.empty()))
            return fail(l, "expected " + std::to_string(n) +
                               (n == 1 ? " number" : " numbers separated by \"/\""));
        for (std::string_view p : pieces) {
            auto v = parseInt(p);
            if (!v) return fail(l, "\"" + engine::quoteInput(trim(p)) + "\" is not a whole number");
            out.push_back(*v);
        }
        return true;
    }

    // Writes the codes from column 0 on. Spaces only separate, so leading ones do not shift the
    // row, and the cells after a short row keep the 0 from the clearing.
    bool mapRow(const Line& l) {
        std::vector<std::string_view> tokens;
        std::size_t pos = 0;
        while (pos <= l.text.size()) {
            std::size_t sp = l.text.find(' ', pos);
            std::string_view t = l.text.substr(pos, sp == std::string_view::npos ? sp : sp - pos);
            if (!t.empty()) tokens.push_back(t);
            if (sp == std::string_view::npos) break;
            pos = sp + 1;
        }
        // Comes before the SIZE check, so a row of spaces moves the map down by one even when no
        // stride is known yet.
        if (tokens.empty()) { // a row of empty cells: nothing to write
            ++row;
            return true;
        }
        if (values.maxCols <= 0) return fail(l, "a map row before the SIZE line");
        if (static_cast<int>(tokens.size()) > values.maxCols)
            return fail(l, "the row has " + std::to_string(tokens.size()) + " cells, at most " +
                               std::to_string(values.maxCols) + " fit");
        std::string unknown; // the codes above 7 in this row, each once
        for (std::size_t i = 0; i < tokens.size(); ++i) {
            // Only the first character of a token counts: "12" is read as code 1.
            char first = tokens[i].front();
            if (first < '0' || first > '9')
                return fail(l, "\"" + engine::quoteInput(trim(tokens[i])) + "\" is not a map code (0 to 7)");
            int32_t c = first - '0';
            std::size_t index = static_cast<std::size_t>(row) * static_cast<std::size_t>(values.maxCols) + i;
            // With 11 columns, row 2 and column 3 give element 25; row 70 starts at 770, the size
            // of the map, and is refused before anything is written there.
            if (index >= LevelData::map.size())
                return fail(l, "more than " + std::to_string(LevelData::kRows) + " map rows");
            if (c > 7) {
                if (unknown.find(first) == std::string::npos) unknown += first;
                c = 0;
            }
            // Keeps the table free of duplicates and in order of first appearance, since its index
            // serves as the key.
            if (isPlainColor(c) && !LevelData::hasColor(static_cast<BallColor>(c)))
                LevelData::colorsDict.push_back(static_cast<BallColor>(c));
            LevelData::map[index] = c;
        }
        // One line for the row, however many of its cells carry an unknown code.
        if (unknown.size() == 1)
            engine::Log::warn("level line {}: map code {} names no cell content; those cells stay empty",
                              l.number, unknown);
        else if (!unknown.empty()) {
            std::string list(1, unknown.front());
            for (std::size_t i = 1; i < unknown.size(); ++i) list += std::string(", ") + unknown[i];
            engine::Log::warn("level line {}: map codes {} name no cell content; those cells stay empty",
                              l.number, list);
        }
        ++row;
        return true;
    }

    // The keywords are tested with their trailing space, so a bare "MODE" falls through to mapRow
    // and is refused there. An accepted line takes effect at once, and a later line with the same
    // keyword overwrites it.
    bool line(const Line& l) {
        std::vector<int32_t> v;
        if (startsWith(l.text, "MODE ")) {
            if (!numbers(l, "MODE", 1, v)) return false;
            // Checked before the cast, so mode only takes one of its three values.
            if (v[0] < 0 || v[0] > 2)
                return fail(l, "the mode must be 0 (Vertical), 1 (Rounded) or 2 (Animals)");
            LevelData::mode = static_cast<ModeGame>(v[0]);
        } else if (startsWith(l.text, "SIZE ")) {
            if (!numbers(l, "SIZE", 2, v)) return false;
            // LevelData::code uses the fixed stride kColumns, so another width would put the cells
            // in the wrong places.
            if (v[0] != LevelData::kColumns)
                return fail(l, "the field has " + std::to_string(LevelData::kColumns) + " columns, not " +
                                   std::to_string(v[0]));
            values.maxCols = v[0];
            values.maxRows = v[1];
        } else if (startsWith(l.text, "LIMIT ")) {
            if (!numbers(l, "LIMIT", 2, v)) return false;
            if (v[0] != static_cast<int32_t>(LIMIT::MOVES))
                engine::Log::warn("level line {}: limit type {} is unknown; moves are used", l.number, v[0]);
            values.limitType = LIMIT::MOVES;
            // The moves counter is a float and the head-up display an int: far below where
            // either stops working (2^24 moves), a level may ask for up to kMaxMoves.
            if (v[1] > LevelData::kMaxMoves)
                return fail(l, "a level may ask for at most " + std::to_string(LevelData::kMaxMoves) +
                                   " moves, not " + std::to_string(v[1]));
            LevelData::setLimitAmount(static_cast<float>(v[1]));
        } else if (startsWith(l.text, "COLOR LIMIT ")) {
            if (!numbers(l, "COLOR LIMIT", 1, v)) return false;
            LevelData::colors = v[0];
        } else if (startsWith(l.text, "STARS ")) {
            if (!numbers(l, "STARS", 3, v)) return false;
            LevelData::star1 = v[0];
            LevelData::star2 = v[1];
            LevelData::star3 = v[2];
        } else {
            return mapRow(l);
        }
        return true;
    }
};

// A map without colour codes: yellow and red, then further colours drawn from the rest.
void fillColors() {
    LevelData::colorsDict = {BallColor::yellow, BallColor::red};
    int wanted = LevelData::colors;
    if (wanted > 5) {
        engine::Log::warn("COLOR LIMIT {} asks for more than the 5 colours there are; 5 are used", wanted);
        // The loop below needs this cap: with all five colours in the table no draw could succeed
        // and it would never end.
        wanted = 5;
    }
    static constexpr BallColor rest[] = {BallColor::blue, BallColor::green, BallColor::violet};
    // Two colours are already there: a limit of 4 adds two more, a limit of 2 or less adds none.
    for (int i = 0; i < wanted - 2; ++i) {
        // Yellow is already in the table, so the inner loop draws at least once and repeats until
        // it hits a colour not yet taken.
        BallColor candidate = BallColor::yellow;
        while (LevelData::hasColor(candidate)) candidate = rest[engine::Random::range(0, 3)];
        LevelData::colorsDict.push_back(candidate);
    }
}

} // namespace

LevelParseResult parseLevelText(std::string_view text, LevelFileValues& values) {
    LevelData::map.fill(0);
    LevelData::colorsDict.clear();
    Parser p{values, {}};
    std::vector<Line> lines = splitLines(text);
    // Also true when there are no lines at all, so lines has an element after this check.
    bool blank = std::all_of(lines.begin(), lines.end(), [](const Line& l) { return trim(l.text).empty(); });
    if (blank) {
        p.result = {false, 0, "the level file is empty"};
        return p.result;
    }
    for (const Line& l : lines)
        if (!p.line(l)) return p.result;
    // Whole-level checks: a level without balls would be won at once, a turning level without
    // its centre ball could never be won.
    auto broken = [&](std::string what) {
        // No single line is to blame here, so the last one is reported.
        p.result.ok = false;
        p.result.line = lines.empty() ? 0 : lines.back().number;
        p.result.error = std::move(what);
        return p.result;
    };
    const auto& map = LevelData::map;
    if (std::all_of(map.begin(), map.end(), [](int32_t c) { return c == 0; }))
        return broken("the level has no balls: its map has no row with a ball code (1 to 7)");
    if (LevelData::mode == ModeGame::Rounded &&
        std::find(map.begin(), map.end(), static_cast<int32_t>(BallColor::centerball)) == map.end())
        return broken("a Rounded level (MODE 1) needs its centre ball: map code 7");
    // Happens when the map holds no plain colour, for example only the centre ball.
    if (LevelData::colorsDict.empty()) fillColors();
    return p.result;
}

Target LevelData::GetTarget(int levelNumber) {
    auto text = engine::Resources::loadText(levelResourceName(levelNumber));
    if (!text) {
        engine::Log::error("level {}: the level file \"{}\" cannot be read", levelNumber,
                           levelResourceName(levelNumber));
        // The file gave nothing, so the mode already stored is returned and colorsDict is left as
        // it was.
        return static_cast<Target>(mode);
    }
    colorsDict.clear();
    for (const Line& l : splitLines(*text)) {
        // The loop does not stop at the first MODE line: the last valid one wins, as in a full
        // load.
        if (!startsWith(l.text, "MODE ")) continue;
        auto v = parseInt(removeAll(l.text, "MODE"));
        if (v && *v >= 0 && *v <= 2)
            mode = static_cast<ModeGame>(*v);
        else
            engine::Log::warn("level {} line {}: \"{}\" is not a mode", levelNumber, l.number, trim(l.text));
    }
    return static_cast<Target>(mode);
}

} // namespace field
