#include "tools/levelgen/shapes.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>

namespace levelgen {

namespace {

constexpr double kPi = 3.14159265358979323846;
using Row = std::array<int, kColumns>;

// The requested variant when it is one of `kinds`, one drawn from them when none was asked
// for, and "" for an unknown one.
std::string variantOf(const ShapeRequest& r, const std::vector<std::string>& kinds, Rng& rng) {
    // A number is drawn only when no variant is asked for. With the same seed, "towers" and
    // "towers:city" therefore differ in their later draws even if the first happens to pick city.
    // kinds must not be empty, as the range would then have no values to divide by.
    if (r.variant.empty())
        return kinds[static_cast<std::size_t>(rng.range(0, static_cast<int>(kinds.size()) - 1))];
    return std::find(kinds.begin(), kinds.end(), r.variant) != kinds.end() ? r.variant : "";
}

std::string joined(const std::vector<std::string>& kinds) {
    std::string out;
    for (const auto& k : kinds) out += (out.empty() ? "" : ", ") + k;
    return out;
}

int& at(Design& d, int row, int col) {
    return d.cells[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)];
}

// How the inside of a silhouette is coloured: its outline is the picture, so the inside can
// mix colours (one colour would pop as one group at the first shot).
struct Paint {
    int kind = 0; // 0 bands, 1 patches, 2 diagonal stripes
    int size = 2; // band height or patch size
    int phase = 0;
    int colors = 3;
    int role(int row, int col) const {
        int n = std::max(colors, 2);
        int v = kind == 0   ? (row + phase) / size
                : kind == 1 ? (row + phase) / size + (col / size) * 2
                            : (row + col + phase) / (size + 1);
        return 1 + ((v % n) + n) % n;
    }
};

Paint drawPaint(const ShapeRequest& r, Rng& rng) {
    Paint p;
    p.kind = rng.range(0, 2);
    p.size = rng.range(2, 3);
    p.phase = rng.range(0, 5);
    p.colors = r.colors;
    return p;
}

using Picture = std::vector<std::string>;

// Stamps a picture of strings ('#' ink, 'o' a detail in its own colour, anything else air) at
// row `top`, mirrored when asked.
void stamp(Design& d, const Picture& pic, int top, bool mirror, const Paint& paint, int detailRole) {
    for (std::size_t y = 0; y < pic.size(); ++y) {
        std::string line = pic[y];
        line.resize(kColumns, '.');
        for (int c = 0; c < kColumns; ++c) {
            char ch = line[static_cast<std::size_t>(mirror ? kColumns - 1 - c : c)];
            int row = top + static_cast<int>(y);
            if (ch == '#')
                at(d, row, c) = paint.role(row, c);
            else if (ch == 'o')
                at(d, row, c) = detailRole;
        }
    }
}

// The first row at or below `from` where column c has a ball, or -1.
int firstInk(const Design& d, int c, int from, int to) {
    for (int y = from; y < to; ++y)
        if (d.cells[static_cast<std::size_t>(y)][static_cast<std::size_t>(c)] != 0) return y;
    return -1;
}

// The last row above `to` (and at or below `from`) where column c has a ball, or -1.
int lastInk(const Design& d, int c, int from, int to) {
    for (int y = to - 1; y >= from; --y)
        if (d.cells[static_cast<std::size_t>(y)][static_cast<std::size_t>(c)] != 0) return y;
    return -1;
}

// Ties the rows [top, bottom) to what hangs above `top` (rows [above, top)) with up to `count`
// short chains of single balls, in the columns where the two come closest, at least three apart.
void tie(Design& d, int above, int top, int bottom, int count, int role) {
    std::vector<std::pair<int, int>> length; // (chain length, column)
    for (int c = 0; c < kColumns; ++c) {
        int up = lastInk(d, c, above, top), down = firstInk(d, c, top, bottom);
        if (up >= 0 && down >= 0) length.push_back({down - up, c});
    }
    std::sort(length.begin(), length.end());
    std::vector<int> chosen;
    for (const auto& [len, c] : length) {
        if (static_cast<int>(chosen.size()) >= count) break;
        if (std::any_of(chosen.begin(), chosen.end(), [c = c](int o) { return std::abs(o - c) < 3; }))
            continue;
        chosen.push_back(c);
        for (int y = lastInk(d, c, above, top) + 1; y < firstInk(d, c, top, bottom); ++y) at(d, y, c) = role;
    }
}

// Pictures hung from a ceiling by a few chains, each further picture hung from the one above.
Design hungPictures(const std::vector<Picture>& pictures, const ShapeRequest& r, Rng& rng, int gap,
                    bool mayMirror = true) {
    Design d;
    const int ceiling = r.difficulty < 0.35 ? 1 : 2;
    const int drop = rng.range(1, 2);
    int height = ceiling + drop - gap;
    for (const auto& p : pictures) height += static_cast<int>(p.size()) + gap;
    d.cells.assign(static_cast<std::size_t>(std::min(height, kMaxRows)), Row{});
    Paint paint = drawPaint(r, rng);
    bool mirror = rng.range(0, 1) == 1 && mayMirror;
    int detail = std::min(3, std::max(r.colors, 2));
    int top = ceiling + drop, previous = ceiling + drop;
    for (std::size_t k = 0; k < pictures.size(); ++k) {
        int bottom = top + static_cast<int>(pictures[k].size());
        if (bottom > kMaxRows) break;
        stamp(d, pictures[k], top, mayMirror && mirror != (k % 2 == 1), paint, detail);
        if (k > 0) tie(d, previous, top, bottom, 2, paint.role(top - 1, 0));
        previous = top;
        top = bottom + gap;
    }
    // The ceiling, and the chains from it to the first picture.
    int run = rng.range(2, 4), phase = rng.range(0, 3);
    for (int y = 0; y < ceiling; ++y)
        for (int c = 0; c < kColumns; ++c) at(d, y, c) = 1 + ((c + phase + y) / run) % std::max(r.colors, 2);
    int count = r.difficulty < 0.3 ? 3 : r.difficulty < 0.7 ? rng.range(2, 3) : 2;
    int first = ceiling + drop;
    int firstBottom = first + static_cast<int>(pictures.front().size());
    // The chains hang where the picture reaches highest.
    std::vector<std::pair<int, int>> highest;
    for (int c = 0; c < kColumns; ++c)
        if (int y = firstInk(d, c, first, firstBottom); y >= 0) highest.push_back({y, c});
    std::sort(highest.begin(), highest.end());
    std::vector<int> chosen;
    for (const auto& [y, c] : highest) {
        if (static_cast<int>(chosen.size()) >= count) break;
        if (std::any_of(chosen.begin(), chosen.end(), [c = c](int o) { return std::abs(o - c) < 3; }))
            continue;
        chosen.push_back(c);
        int colour = 1 + rng.range(0, std::max(r.colors, 2) - 1);
        for (int row = ceiling; row < y; ++row) at(d, row, c) = colour;
    }
    return d;
}

// ---- Letters: a 5 × 7 alphabet, each dot drawn as two columns by two rows ----

const std::map<char, std::array<const char*, 7>>& alphabet() {
    // letters() indexes these glyphs without checking their size, so each needs seven strings of
    // five characters. '#' is ink and anything else is ground.
    static const std::map<char, std::array<const char*, 7>> glyphs{
        {'A', {".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"}},
        {'B', {"####.", "#...#", "#...#", "####.", "#...#", "#...#", "####."}},
        {'C', {".####", "#....", "#....", "#....", "#....", "#....", ".####"}},
        {'D', {"####.", "#...#", "#...#", "#...#", "#...#", "#...#", "####."}},
        {'E', {"#####", "#....", "#....", "####.", "#....", "#....", "#####"}},
        {'F', {"#####", "#....", "#....", "####.", "#....", "#....", "#...."}},
        {'G', {".####", "#....", "#....", "#.###", "#...#", "#...#", ".###."}},
        {'H', {"#...#", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"}},
        {'I', {"#####", "..#..", "..#..", "..#..", "..#..", "..#..", "#####"}},
        {'J', {"..###", "...#.", "...#.", "...#.", "...#.", "#..#.", ".##.."}},
        {'K', {"#...#", "#..#.", "#.#..", "##...", "#.#..", "#..#.", "#...#"}},
        {'L', {"#....", "#....", "#....", "#....", "#....", "#....", "#####"}},
        {'M', {"#...#", "##.##", "#.#.#", "#.#.#", "#...#", "#...#", "#...#"}},
        {'N', {"#...#", "##..#", "#.#.#", "#..##", "#...#", "#...#", "#...#"}},
        {'O', {".###.", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."}},
        {'P', {"####.", "#...#", "#...#", "####.", "#....", "#....", "#...."}},
        {'Q', {".###.", "#...#", "#...#", "#...#", "#.#.#", "#..#.", ".##.#"}},
        {'R', {"####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#"}},
        {'S', {".####", "#....", "#....", ".###.", "....#", "....#", "####."}},
        {'T', {"#####", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."}},
        {'U', {"#...#", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."}},
        {'V', {"#...#", "#...#", "#...#", "#...#", "#...#", ".#.#.", "..#.."}},
        {'W', {"#...#", "#...#", "#...#", "#.#.#", "#.#.#", "##.##", "#...#"}},
        {'X', {"#...#", "#...#", ".#.#.", "..#..", ".#.#.", "#...#", "#...#"}},
        {'Y', {"#...#", "#...#", ".#.#.", "..#..", "..#..", "..#..", "..#.."}},
        {'Z', {"#####", "....#", "...#.", "..#..", ".#...", "#....", "#####"}},
    };
    return glyphs;
}

// A glyph drawn `w` columns wide and `h` rows high, starting at column `left` of the field.
Picture glyph(char ch, int left, int w, int h) {
    const auto& g = alphabet().at(ch);
    Picture big;
    for (int y = 0; y < h; ++y) {
        std::string line(kColumns, '.');
        for (int x = 0; x < w; ++x)
            line[static_cast<std::size_t>(left + x)] = g[static_cast<std::size_t>(y * 7 / h)][x * 5 / w];
        big.push_back(line);
    }
    return big;
}

// The letters of a word (up to four), each drawn as its own outline with air around and inside
// it, hung from a ceiling. Two letters stand side by side; a longer word hangs letter under
// letter, each from the one above.
std::variant<Design, std::string> letters(const ShapeRequest& r, Rng& rng) {
    std::string word = r.variant;
    if (word.empty()) word = std::string(1, static_cast<char>('A' + rng.range(0, 25)));
    if (word.size() > 4) return "a letter shape spells at most 4 letters, not \"" + word + "\"";
    for (char& ch : word) {
        ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
        if (!alphabet().count(ch)) return std::string("the letter shape has no glyph for \"") + ch + "\"";
    }
    std::vector<Picture> pictures;
    if (word.size() == 2) {
        Picture a = glyph(word[0], 0, 5, 10), b = glyph(word[1], 6, 5, 10);
        for (std::size_t y = 0; y < a.size(); ++y)
            for (std::size_t c = 6; c < static_cast<std::size_t>(kColumns); ++c) a[y][c] = b[y][c];
        pictures.push_back(a);
    } else {
        int left = rng.range(1, 2);
        for (char ch : word) pictures.push_back(glyph(ch, left, 8, 10));
    }
    // Letters keep their one way round.
    Design d = hungPictures(pictures, r, rng, 2, false);
    d.noisy = {false, false, false, false, false, false, false, false};
    return d;
}

// ---- Pictures drawn as silhouettes: '#' body, 'o' a detail, '.' air (eyes are holes). At most
// ten rows, so that the whole picture shows in the opening frame (the field opens on its lowest
// eleven rows or so) ----

const std::map<std::string, Picture>& animals() {
    static const std::map<std::string, Picture> pictures{
        {"cat",
         {"#.........#", "##.......##", "###.....###", "###########", "##..###..##", "##..###..##",
          "###########", "####ooo####", ".#########.", "..#######.."}},
        {"fish",
         {"....###....", "..#######.#", ".########.#", "##.#######.", "##########.", ".########.#",
          "..#######.#", "....###...."}},
        {"owl",
         {"#.........#", "##.......##", "###########", "#..#####..#", "#..#####..#", "###########",
          "#####o#####", ".####o####.", "..#######..", "...#.#.#..."}},
        {"bunny",
         {"..#.....#..", "..##...##..", "..##...##..", "..##...##..", ".#########.", "##.#####.##",
          "###########", "####ooo####", ".#########.", "..#######.."}},
        {"duck",
         {"...####....", "..##.###...", "..######oo.", "...####....", "....###....", "..#######..",
          ".##########", "###########", ".#########.", "..#######.."}},
        {"turtle",
         {".....#.....", "....###....", "##.#####.##", ".#########.", "..#######..", ".#########.",
          "##.#####.##", "....###....", ".....#....."}},
        {"butterfly",
         {"##.......##", "###.....###", "####.#.####", "#####o#####", ".####o####.", "..###o###..",
          ".####o####.", "####.o.####", "###.....###", "##.......##"}},
        {"crab",
         {"##.......##", "#.#.....#.#", "#.........#", "##.#####.##", ".#########.", "###.###.###",
          "###########", ".#########.", "#.#.#.#.#.#"}},
        {"whale",
         {"........#.#", ".........#.", "..#######..", ".#########.", "##.#######.", "###########",
          "#########..", ".#######..."}},
        {"snail",
         {"..#####....", ".##...##...", "##.###.##..", "##.#..#.#..", "##.##.#.#.#", ".##...##.#.",
          "..#####.##.", "###########"}},
    };
    return pictures;
}

const std::map<std::string, Picture>& objects() {
    static const std::map<std::string, Picture> pictures{
        {"heart",
         {".###...###.", "#####.#####", "###########", "###########", ".#########.", "..#######..",
          "...#####...", "....###....", ".....#....."}},
        {"tree",
         {".....#.....", "....###....", "...#####...", "....###....", "..#######..", "...#####...",
          ".#########.", "....ooo....", "....ooo...."}},
        {"house",
         {".....#.....", "....###....", "...#####...", "..#######..", ".#########.", "..#..#..#..",
          "..#######..", "..##.#.##..", "..##.#.##..", "..#######.."}},
        {"anchor",
         {"....###....", "....#.#....", "....###....", "..#######..", ".....#.....", ".....#.....",
          "#....#....#", "##...#...##", ".###.#.###.", "..#######.."}},
        {"umbrella",
         {"....###....", "..#######..", ".#########.", "###########", "#..#.#.#..#", ".....#.....",
          ".....#.....", ".....#.....", ".....#..#..", "......##..."}},
        {"rocket",
         {".....#.....", "....###....", "....###....", "...##.##...", "...#####...", "...#####...",
          "..#######..", ".##.###.##.", ".#..###..#.", "....o.o...."}},
        {"key",
         {"...#####...", "..##...##..", "..##...##..", "...#####...", ".....#.....", ".....##....",
          ".....#.....", ".....###...", ".....#.....", ".....##...."}},
    };
    return pictures;
}

std::variant<Design, std::string> picture(const ShapeRequest& r, Rng& rng,
                                          const std::map<std::string, Picture>& all, const char* what) {
    std::string name = r.variant;
    if (name.empty()) {
        auto it = all.begin();
        std::advance(it, rng.range(0, static_cast<int>(all.size()) - 1));
        name = it->first;
    }
    auto found = all.find(name);
    if (found == all.end()) return std::string("there is no ") + what + " \"" + name + "\"";
    const int height = static_cast<int>(found->second.size()) + 2;
    // Taller fields hang the picture again below the first (a totem).
    int copies = std::clamp((r.rows - 3) / height, 1, 4);
    std::vector<Picture> stack(static_cast<std::size_t>(copies), found->second);
    Design d = hungPictures(stack, r, rng, 2);
    d.noisy = {false, true, true, false, true, true, true, false};
    return d;
}

// ---- Fields drawn by a rule on the field's own coordinates ----

// A field of `rows` rows whose cell (row, col) takes the role `f` gives (0 for air).
Design byRule(int rows, const std::function<int(int, int, double, double)>& f) {
    Design d;
    d.cells.assign(static_cast<std::size_t>(std::clamp(rows, 3, kMaxRows)), Row{});
    for (int y = 0; y < static_cast<int>(d.cells.size()); ++y)
        for (int c = 0; c < kColumns; ++c) at(d, y, c) = f(y, c, cellX(y, c), y * kCellHeight);
    return d;
}

int wrapRole(int v, int colors) {
    int n = std::max(colors, 2);
    return 1 + ((v % n) + n) % n;
}

// Waves: bands bent by a sine, with wavy strips of air between them and ties across the air.
std::variant<Design, std::string> waves(const ShapeRequest& r, Rng& rng) {
    if (!r.variant.empty()) return std::string("the waves take no variant");
    double amplitude = 0.6 + 1.0 * rng.unit();
    double period = 2.5 + 3.5 * rng.unit();
    double phase = 2 * kPi * rng.unit();
    double band = (2.2 + 1.2 * rng.unit()) * kCellHeight;
    double air = 0.55 + 0.4 * rng.unit();
    int tie = rng.range(2, 4);
    int rows = std::clamp(r.rows, 3, kMaxRows);
    return byRule(rows, [&](int y, int c, double x, double depth) {
        double v = depth + amplitude * std::sin(2 * kPi * x / period + phase);
        double inBand = std::fmod(v + 8 * (band + air), band + air);
        int which = static_cast<int>(std::floor((v + 8 * (band + air)) / (band + air)));
        if (y < 2) return wrapRole(c / 3 + y, r.colors);
        if (inBand < band) return wrapRole(which + (c * 2 > kColumns ? 1 : 0), r.colors);
        return (c + which) % (tie * 2) == 0 ? wrapRole(which + 2, r.colors) : 0;
    });
}

// Towers: columns hanging from a ceiling, in stacked blocks of colour.
std::variant<Design, std::string> towers(const ShapeRequest& r, Rng& rng) {
    std::string kind = variantOf(r, {"city", "comb", "vee", "steps"}, rng);
    if (kind.empty()) return "there are no towers \"" + r.variant + "\" (city, comb, vee, steps)";
    const int rows = std::clamp(r.rows, 6, kMaxRows);
    const int ceiling = 2;
    // Towers two columns wide with one free column between them: 0-1, 3-4, 6-7, 9-10.
    const int starts[] = {0, 3, 6, 9};
    std::array<int, 4> length{};
    for (int t = 0; t < 4; ++t) {
        double f; // the tower's length as a fraction of the field
        if (kind == "city")
            f = 0.45 + 0.55 * rng.unit();
        else if (kind == "comb")
            f = t % 2 ? 1.0 : 0.55 + 0.15 * rng.unit();
        else if (kind == "vee")
            f = t == 1 || t == 2 ? 1.0 : 0.6;
        else
            f = 0.55 + 0.15 * t;
        length[static_cast<std::size_t>(t)] = std::max(ceiling + 2, static_cast<int>(std::lround(rows * f)));
    }
    if (kind == "steps" && rng.range(0, 1)) std::reverse(length.begin(), length.end());
    int block = rng.range(2, 4);
    return byRule(rows, [&](int y, int c, double, double) {
        if (y < ceiling) return 1 + (c / 3 + y) % r.colors;
        for (int t = 0; t < 4; ++t)
            if ((c == starts[t] || c == starts[t] + 1) && y < length[static_cast<std::size_t>(t)])
                return 1 + ((y - ceiling) / block + t * 2 + 1) % r.colors;
        // The free column between two towers is bridged now and then, so that a cut tower does
        // not always fall whole.
        if (c % 3 == 2 && y % (block * 4) == block * 2) {
            int left = (c - 2) / 3;
            if (left + 1 < 4 && y < length[static_cast<std::size_t>(left)] &&
                y < length[static_cast<std::size_t>(left) + 1])
                return 1 + (y / block) % r.colors;
        }
        return 0;
    });
}

// Frames with air: arches, chains, stairs, cages, diamonds, zig-zags, open grids and bridges.
std::variant<Design, std::string> frames(const ShapeRequest& r, Rng& rng) {
    static const std::vector<std::string> kinds{"arches",   "chains", "stairs", "cage",
                                                "diamonds", "zigzag", "grid",   "bridge"};
    std::string kind = variantOf(r, kinds, rng);
    if (kind.empty()) return "there are no frames \"" + r.variant + "\" (" + joined(kinds) + ")";
    const int rows = std::clamp(r.rows, 8, kMaxRows);
    const int n = r.colors;
    const double width = kColumns * kCellWidth;
    const int shift = rng.range(0, 5);
    const int ceiling = 2;
    auto ceil = [&](int y, int c) { return wrapRole((c + shift) / 3 + y, n); };
    if (kind == "arches") {
        // Rows of arches hanging one under the other, like an aqueduct seen upside down.
        int span = rng.range(0, 1) ? 3 : 4; // arches across the field
        double w = width / span, radius = w / 2 - 0.15, thick = 0.36;
        double rise = radius + 1.2; // each row of arches below the last
        return byRule(rows, [=](int y, int c, double x, double depth) {
            if (y < ceiling) return ceil(y, c);
            double d0 = depth - ceiling * kCellHeight;
            int tier = static_cast<int>(d0 / rise);
            double local = d0 - tier * rise;
            double offset = tier % 2 ? w / 2 : 0;
            double ax = std::fmod(x + offset + width, w) - w / 2;
            double dist = std::hypot(ax, local);
            if (std::abs(dist - radius) < thick && local > -0.1) return wrapRole(tier + (ax < 0 ? 0 : 1), n);
            if (local > radius + 0.2 && local < radius + 0.75) return wrapRole(tier + 2, n); // the lintel
            return 0;
        });
    }
    if (kind == "chains") {
        // Chains of oval links, two or three of them, of different lengths.
        int count = rng.range(2, 3);
        std::vector<double> len;
        for (int k = 0; k < count; ++k) len.push_back((0.55 + 0.45 * rng.unit()) * rows);
        double gapX = width / count;
        return byRule(rows, [=](int y, int c, double x, double depth) {
            if (y < ceiling) return ceil(y, c);
            int k = std::min(count - 1, static_cast<int>(x / gapX));
            if (y >= len[static_cast<std::size_t>(k)]) return 0;
            double cx = gapX * (k + 0.5);
            double link = 4 * kCellHeight;
            int which = static_cast<int>((depth - ceiling * kCellHeight) / link);
            double ly = std::fmod(depth - ceiling * kCellHeight, link) - link / 2;
            double lx = (x - cx) / (which % 2 ? 0.8 : 1.25);
            double e = std::hypot(lx, ly / 1.2);
            if (e > 0.55 && e < 1.05) return wrapRole(which + k, n);
            return 0;
        });
    }
    if (kind == "stairs") {
        // Flights of steps going down and to one side, turning at the wall.
        int tread = rng.range(3, 4), riser = 2;
        bool left = rng.range(0, 1);
        return byRule(rows, [=](int y, int c, double, double) {
            if (y < ceiling) return ceil(y, c);
            int col = left ? kColumns - 1 - c : c;
            int step = (y - ceiling) / riser;
            int flight = step / 3;
            int s = step % 3;
            int from = flight % 2 ? (2 - s) * tread : s * tread;
            bool tread_ = col >= from && col < from + tread + 1;
            bool post = col % 5 == 0 && (y - ceiling) % (riser * 3) < riser; // posts hold each flight
            if (tread_) return wrapRole(step, n);
            if (post) return wrapRole(step + 2, n);
            return 0;
        });
    }
    if (kind == "cage") {
        // A cage of bars with a bird held inside by a short chain, repeated down a tall field.
        int bars = rng.range(0, 1) ? 2 : 3;
        int height = 11;
        return byRule(rows, [=](int y, int c, double x, double depth) {
            if (y < ceiling) return ceil(y, c);
            int k = (y - ceiling) / height, local = (y - ceiling) % height;
            if (local == 0 || local == height - 1) return wrapRole(k + 1, n); // the cage's floor and roof
            if (c % (bars + 1) == 0 || c == kColumns - 1) return wrapRole(k + 2 + c / 4, n);
            double by = (ceiling + k * height + height / 2.0 + 0.5) * kCellHeight;
            double d = std::hypot(x - width / 2 + 0.3, depth - by);
            if (d < 1.05) return wrapRole(k + 3 + (d < 0.5 ? 1 : 0), n);
            if (std::abs(x - width / 2 + 0.3) < 0.4 && depth < by) return wrapRole(k, n);
            return 0;
        });
    }
    if (kind == "diamonds") {
        // A lattice of diamond outlines; air inside each diamond.
        double w = rng.range(0, 1) ? 2.0 : 2.68, h = w * 1.05;
        double off = rng.unit() * w;
        return byRule(rows, [=](int y, int c, double x, double depth) {
            if (y < ceiling) return ceil(y, c);
            double u = std::fmod(x + off + 10 * w, w) / w - 0.5;
            double v = std::fmod(depth - ceiling * kCellHeight + 10 * h, h) / h - 0.5;
            double m = std::abs(u) + std::abs(v);
            int cell = static_cast<int>((x + off) / w) + 2 * static_cast<int>(depth / h);
            if (m > 0.27 && m < 0.6) return wrapRole(cell + (u < 0 ? 0 : 1), n);
            return 0;
        });
    }
    if (kind == "zigzag") {
        // Zig-zag bands with air between them, tied together here and there.
        double period = rng.range(0, 1) ? 2.68 : 3.35, amp = 0.9 + 0.5 * rng.unit();
        double band = 2.2 * kCellHeight, air = 1.25 * kCellHeight;
        return byRule(rows, [=](int y, int c, double x, double depth) {
            if (y < ceiling) return ceil(y, c);
            double t = std::fmod(x / period + 10, 1.0);
            double tri = (t < 0.5 ? t : 1 - t) * 2 * amp;
            double v = depth + tri;
            int which = static_cast<int>(v / (band + air));
            double in = std::fmod(v, band + air);
            if (in < band) return wrapRole(which + (t < 0.5 ? 0 : 1), n);
            return (c + which * 3) % 5 == 0 ? wrapRole(which + 2, n) : 0;
        });
    }
    if (kind == "grid") {
        // An open grid: beams across, posts down, a hole of air in every square.
        int across = rng.range(3, 4), down = rng.range(3, 4);
        return byRule(rows, [=](int y, int c, double, double) {
            if (y < ceiling) return ceil(y, c);
            bool beam = (y - ceiling) % across == across - 1;
            bool post = (c + shift) % down == 0;
            if (beam) return wrapRole((y - ceiling) / across + c / down, n);
            if (post) return wrapRole((y - ceiling) / across + c / down + 1, n);
            return 0;
        });
    }
    // bridge: decks hung from a ceiling by cables, an arch between each deck and the next.
    int deck = rng.range(8, 11);
    return byRule(rows, [=](int y, int c, double x, double) {
        if (y < ceiling) return ceil(y, c);
        int k = (y - ceiling) / deck, local = (y - ceiling) % deck;
        if (local >= deck - 2) return wrapRole(k + (c / 4), n); // the deck
        double u = (x - width / 2 + 0.3) / (width / 2);
        double archY = (deck - 2) * kCellHeight * (0.15 + 0.75 * u * u);
        double ly = local * kCellHeight;
        if (std::abs(ly - archY) < 0.45) return wrapRole(k + 2, n);                 // the arch
        if (ly > archY && (c + k) % 2 == 0) return wrapRole(k + 1, n);              // hangers under it
        if (ly < archY && (c == 0 || c == kColumns - 1)) return wrapRole(k + 3, n); // the piers
        return 0;
    });
}

// ---- Pictures around the centre ball of a turning field ----

struct Polar {
    double dist, angle; // from the centre ball; the angle turned by the level's own turn
    double x, y;        // the same point, turned
};

std::variant<Design, std::string> around(const ShapeRequest& r, Rng& rng) {
    static const std::vector<std::string> kinds{"rings",  "spiral", "arms", "petals",  "star",
                                                "cross",  "shell",  "maze", "halves",  "satellites",
                                                "layers", "blob",   "gear", "crescent"};
    std::string kind = variantOf(r, kinds, rng);
    if (kind.empty()) return "there is no round shape \"" + r.variant + "\" (" + joined(kinds) + ")";
    // Three sizes: the field's radius grows with the difficulty.
    const double dd = std::clamp(r.difficulty, 0.0, 1.0);
    const int size = std::clamp(static_cast<int>(dd * 3 + 0.5 * rng.unit()), 0, 2);
    const double R = 2.5 + 0.45 * size + 0.1 * rng.unit();
    const double turn = 2 * kPi * rng.unit();
    const int n = r.colors;
    const int k = rng.range(3, 6); // arms, petals, points, satellites
    const double cx = cellX(kCentreRow, kCentreColumn), cy = cellY(kCentreRow);
    Design d;
    d.cells.resize(kCentreRow + 6);
    // Random draws the rules below use, drawn once in a fixed order.
    std::array<double, 8> w{};
    for (double& v : w) v = rng.unit();
    const double ringW = 0.62;
    auto ring = [&](double dist) { return static_cast<int>(std::floor((dist - 0.2) / ringW)); };
    auto sectorOf = [&](double angle, int parts) {
        double s = std::fmod(angle / (2 * kPi) + 4, 1.0);
        return static_cast<int>(s * parts);
    };
    // Whether `angle` is within `half` radians of `target`.
    auto near = [](double angle, double target, double half) {
        double a = std::remainder(angle - target, 2 * kPi);
        return std::abs(a) < half;
    };
    auto rule = [&](const Polar& p) -> int {
        const double dist = p.dist, a = p.angle;
        if (dist > R + 0.05) return 0;
        if (dist < 0.75) return wrapRole(sectorOf(a, 3), n); // the centre ball's own ring
        if (kind == "rings") {
            // Rings with a gap each, the gaps turned from ring to ring, and spokes that hold them.
            int rg = ring(dist);
            if (rg % 2 == 1 && !near(a, turn, 0.25) && !near(a, turn + kPi, 0.25)) return 0;
            if (rg % 2 == 0 && near(a, rg * 2.1, 0.45)) return 0;
            return wrapRole(rg + (sectorOf(a, 2)), n);
        }
        if (kind == "spiral") {
            // One or two arms winding out; air between the turns.
            int arms = 1 + static_cast<int>(w[0] * 2);
            double pitch = 1.75 * arms;
            double v = std::fmod(dist - a / (2 * kPi) * pitch + 20 * pitch, pitch / arms);
            if (v < 1.0) return wrapRole(static_cast<int>(dist / 0.9), n);
            return 0;
        }
        if (kind == "arms") {
            // Thick straight arms, each with a knuckle at its end.
            double sector = 2 * kPi / k;
            double off = std::remainder(a, sector);
            double side = std::abs(dist * std::sin(off));
            int arm = sectorOf(a + sector / 2, k);
            if (side < 0.5) return wrapRole(arm + static_cast<int>(dist / 1.2), n);
            if (dist > R - 0.9 && side < 0.95) return wrapRole(arm + 2, n);
            return 0;
        }
        if (kind == "petals") {
            double petal = std::abs(std::cos(k * a / 2));
            if (dist < R * (0.35 + 0.65 * petal)) return wrapRole(sectorOf(a + kPi / k, k) + (dist > 1.6), n);
            return 0;
        }
        if (kind == "star") {
            double t = std::fmod(a / (2 * kPi) * k + 10, 1.0);
            double tri = 1 - 2 * std::abs(t - 0.5);
            if (dist < R * (0.45 + 0.55 * tri)) return wrapRole(ring(dist) + (t < 0.5), n);
            return 0;
        }
        if (kind == "cross") {
            double thick = 0.55 + 0.25 * w[1];
            if (std::abs(p.x) < thick || std::abs(p.y) < thick)
                return wrapRole(sectorOf(a + kPi / 4, 4) + static_cast<int>(dist / 1.3), n);
            if (dist > R - 0.7 && (std::abs(p.x) < thick + 0.7 || std::abs(p.y) < thick + 0.7))
                return wrapRole(1, n);
            return 0;
        }
        if (kind == "shell") {
            // A hollow shell with one door; a single bar holds it to the core, opposite the door.
            if (dist > R - 0.75) return near(a, turn, 0.42) ? 0 : wrapRole(sectorOf(a, 5), n);
            if (dist < 1.3) return wrapRole(sectorOf(a, 3) + 1, n);
            if (near(a, turn + kPi, 0.28)) return wrapRole(2, n);
            return 0;
        }
        if (kind == "maze") {
            // Rings with one opening each, the openings on opposite sides, and short walls.
            int rg = ring(dist);
            if (rg % 2 == 1) return near(a, turn + rg * 1.7, 0.3) ? wrapRole(rg, n) : 0;
            double door = turn + (rg / 2) * kPi;
            if (near(a, door, 0.38)) return 0;
            return wrapRole(rg / 2 + sectorOf(a, 4), n);
        }
        if (kind == "halves") {
            // Two halves pulled apart, one a little turned against the other.
            double gap = 0.35 + 0.15 * w[2];
            if (std::abs(p.y) < gap && dist > 0.8) return 0;
            double edge = p.y > 0 ? R : R - 0.5;
            if (dist > edge) return 0;
            return wrapRole((p.y > 0 ? 0 : 2) + ring(dist) % 2, n);
        }
        if (kind == "satellites") {
            // A core with satellites, each held by one thin spoke.
            if (dist < 1.35) return wrapRole(ring(dist), n);
            double sector = 2 * kPi / k;
            int which = static_cast<int>(std::floor((a + sector / 2) / sector));
            double centreAngle = which * sector;
            double sx = (R - 0.8) * std::cos(centreAngle), sy = (R - 0.8) * std::sin(centreAngle);
            double ds = std::hypot(p.x - sx, p.y - sy);
            if (ds < 0.85) return wrapRole(which + 1 + (ds < 0.4), n);
            double off = std::remainder(a, sector);
            if (std::abs(dist * std::sin(off)) < 0.3) return wrapRole(which, n);
            return 0;
        }
        if (kind == "layers") {
            // Layered shells of air and balls, each held to the next by a few spokes.
            int rg = ring(dist);
            if (rg % 2 == 0) return wrapRole(rg / 2 + sectorOf(a, 6) % 2, n);
            double sector = 2 * kPi / 3;
            return std::abs(std::remainder(a + rg * 0.9, sector)) < 0.22 ? wrapRole(rg, n) : 0;
        }
        if (kind == "gear") {
            double t = std::fmod(a / (2 * kPi) * (k + 3) + 10, 1.0);
            double edge = t < 0.5 ? R : R - 0.7;
            if (dist > edge) return 0;
            if (dist > 1.3 && dist < 1.85 && sectorOf(a, k) % 2 == 0) return 0; // windows in the wheel
            return wrapRole(ring(dist) + (t < 0.5 ? 1 : 0), n);
        }
        if (kind == "crescent") {
            // A disc with a bite out of one side.
            double bx = 1.4 * std::cos(turn), by = 1.4 * std::sin(turn);
            if (std::hypot(p.x - bx, p.y - by) < R * 0.72) return 0;
            return wrapRole(ring(dist) + sectorOf(a, 2), n);
        }
        // blob: an asymmetric lump, its edge a sum of a few waves.
        double edge = R * (0.78 + 0.14 * std::sin(a * 2 + w[3] * 6) + 0.1 * std::sin(a * 3 + w[4] * 6) +
                           0.08 * std::sin(a + w[5] * 6));
        if (dist > edge) return 0;
        return wrapRole(static_cast<int>((p.x * (0.5 + w[6]) + p.y * (1.5 - w[6])) / 0.9) + 8, n);
    };
    for (int y = 0; y < static_cast<int>(d.cells.size()); ++y)
        for (int c = 0; c < kColumns; ++c) {
            int& cell = at(d, y, c);
            if (y == kCentreRow && c == kCentreColumn) {
                cell = kCentre;
                continue;
            }
            double dx = cellX(y, c) - cx, dy = cellY(y) - cy;
            double ct = std::cos(turn), st = std::sin(turn);
            Polar p{std::hypot(dx, dy), std::atan2(dy, dx) + turn, dx * ct - dy * st, dx * st + dy * ct};
            cell = rule(p);
        }
    d.noisy = {false, true, true, true, true, true, true, false};
    return d;
}

} // namespace

std::variant<Design, std::string> drawShape(const ShapeRequest& r, Rng& rng) {
    if (r.family == "letter") return letters(r, rng);
    if (r.family == "animal") return picture(r, rng, animals(), "animal");
    if (r.family == "object") return picture(r, rng, objects(), "object");
    if (r.family == "waves") return waves(r, rng);
    if (r.family == "towers") return towers(r, rng);
    if (r.family == "frames") return frames(r, rng);
    if (r.family == "round") return around(r, rng);
    return "there is no shape family \"" + r.family + "\"";
}

const std::vector<Family>& families() {
    static const std::vector<Family> all = [] {
        std::vector<Family> f;
        Family letter{"letter",
                      Mode::Vertical,
                      {},
                      "the outline of a letter (or a word of up to 4) hung from a ceiling"};
        for (const auto& [ch, glyph] : alphabet()) letter.variants.push_back(std::string(1, ch));
        f.push_back(letter);
        Family beasts{
            "animal", Mode::Vertical, {}, "an animal's silhouette hung from a ceiling; tall fields stack it"};
        for (const auto& [name, pic] : animals()) beasts.variants.push_back(name);
        f.push_back(beasts);
        Family things{
            "object", Mode::Vertical, {}, "a thing's silhouette hung from a ceiling; tall fields stack it"};
        for (const auto& [name, pic] : objects()) things.variants.push_back(name);
        f.push_back(things);
        f.push_back({"waves", Mode::Vertical, {}, "bands of colour bent by a wave, air between them"});
        f.push_back(
            {"towers", Mode::Vertical, {"city", "comb", "vee", "steps"}, "towers hanging from a ceiling"});
        f.push_back({"frames",
                     Mode::Vertical,
                     {"arches", "chains", "stairs", "cage", "diamonds", "zigzag", "grid", "bridge"},
                     "open frames with air inside, hanging from a ceiling"});
        f.push_back({"round",
                     Mode::Rounded,
                     {"rings", "spiral", "arms", "petals", "star", "cross", "shell", "maze", "halves",
                      "satellites", "layers", "blob", "gear", "crescent"},
                     "a shape around the centre ball of a turning field"});
        return f;
    }();
    return all;
}

} // namespace levelgen
