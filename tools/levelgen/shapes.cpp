/*
 * Turns a shape request into a grid of colour roles, or into a message saying why it cannot.
 * drawShape hands the request to one drawer per family: letters and animals are copied from
 * picture tables, while waves, towers and rings are computed cell by cell from formulas. The
 * drawers take their variation from the caller's Rng, so the number and order of draws are part of
 * the result: adding, removing or moving one changes the levels that existing seeds give.
 * families() describes the same families for listings and builds its letter and animal variants
 * from the drawers' own tables.
 */
#include "tools/levelgen/shapes.h"

#include <algorithm>
#include <cmath>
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

// The ground behind a picture: bands of the other roles, two or three rows high, so that the
// picture's own colour stands out against them.
int groundRole(int row, int col, int colors, int bandHeight, int phase) {
    // Role 1 is never returned, as it belongs to the picture. With 4 colours, bands 2 high and
    // phase 1, row 3 gives band (3 + 1) / 2 = 2 and role 2 + 2 % 3 = 4. From column 8 on, odd rows
    // count as one row further down, which can break the straight edge between two bands.
    if (colors <= 2) return 2;
    int band = (row + phase + (col >= 8 && row % 2 ? 1 : 0)) / bandHeight;
    return 2 + band % (colors - 1);
}

// One letter per 16 rows: a row of ground, 14 rows of the letter on its ground, a row of ground.
std::variant<Design, std::string> letters(const ShapeRequest& r, Rng& rng) {
    std::string word = r.variant;
    if (word.empty()) word = std::string(1, static_cast<char>('A' + rng.range(0, 25)));
    // Four letters take 4 * 16 = 64 rows; a fifth would need 80, more than kMaxRows.
    if (word.size() > 4) return "a letter shape spells at most 4 letters, not \"" + word + "\"";
    for (char& ch : word) {
        // The cast to unsigned char is needed because toupper is undefined for negative values,
        // which a plain char can hold.
        ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
        if (!alphabet().count(ch)) return std::string("the letter shape has no glyph for \"") + ch + "\"";
    }
    Design d;
    int band = rng.range(2, 3), phase = rng.range(0, 2);
    for (char ch : word) {
        const auto& g = alphabet().at(ch);
        int top = static_cast<int>(d.cells.size());
        for (int y = 0; y < 16; ++y) {
            Row row{};
            // Rows 1 and 2 map to glyph row 0, and rows 13 and 14 to glyph row 6. Row 15 would
            // give 7, past the glyph, so the limits on y and gx in the ink test must stay in front
            // of the lookup.
            int gy = (y - 1) / 2;
            for (int c = 0; c < kColumns; ++c) {
                int gx = c / 2; // column 10 is the ground's margin
                bool ink = y >= 1 && y <= 14 && gx < 5 && g[static_cast<std::size_t>(gy)][gx] == '#';
                // Counting from top + y lets the ground bands run on through stacked letters
                // instead of starting afresh at each one.
                row[static_cast<std::size_t>(c)] = ink ? 1 : groundRole(top + y, c, r.colors, band, phase);
            }
            d.cells.push_back(row);
        }
    }
    d.noisy[1] = false; // the letter stays legible
    return d;
}

// ---- Animals: pictures drawn with roles; 1 body, 2 markings, 3 eyes and details, 4 ground,
// 5 small highlights ----

const std::map<std::string, std::vector<const char*>>& animals() {
    // Each string must have kColumns digits, because animal() reads all the columns unchecked and
    // takes each digit as a role. Pictures may differ in height; the height is read from the
    // number of strings.
    static const std::map<std::string, std::vector<const char*>> pictures{
        {"cat",
         {"44444444444", "44144444144", "44114441144", "44111111144", "41111111114", "41311111314",
          "41131113114", "41111211114", "41152225114", "44111111144", "44411111444", "44444444444"}},
        {"fish",
         {"44444444444", "44444111444", "24441111144", "22411311114", "22211151111", "22211111111",
          "22411111114", "24441212144", "44444111444", "44444444444"}},
        {"owl",
         {"44444444444", "41444444414", "41111111114", "11333133311", "13353135331", "11333133311",
          "11111211111", "41112221114", "41121112114", "41211111214", "44111111144", "44424442444"}},
        {"frog",
         {"44444444444", "44114441144", "41351413514", "41111111114", "11111111111", "12222222221",
          "11222222211", "41111111114", "44111111144", "41144444114", "11444444411"}},
        {"bee",
         {"44444444444", "44334443344", "43333433334", "44333133344", "44411511444", "44155555144",
          "44222222244", "44155555144", "44222222244", "44415551444", "44441114444", "44444144444"}},
        {"bunny",
         {"44144444144", "44144444144", "44121444214", "44121444214", "44111111144", "41111111114",
          "41311111314", "41111511114", "41112221114", "44111111144", "44411111444", "44444444444"}},
        {"duck",
         {"44444444444", "44441114444", "44411311444", "44111111444", "44111112224", "44411112224",
          "44441114444", "41111111144", "11111111114", "11115111114", "41111111144", "44222442224"}},
        {"turtle",
         {"44444444444", "44442224444", "44422522444", "44225552244", "11222522211", "31225552213",
          "11222522211", "44225552244", "44422522444", "41142224114", "41144444114"}},
    };
    return pictures;
}

std::variant<Design, std::string> animal(const ShapeRequest& r, Rng& rng) {
    const auto& all = animals();
    std::string name = r.variant;
    if (name.empty()) {
        auto it = all.begin();
        // The draw counts along the map's alphabetical order, so adding or renaming an animal
        // changes which one a seed picks when no variant is given.
        std::advance(it, rng.range(0, static_cast<int>(all.size()) - 1));
        name = it->first;
    }
    auto found = all.find(name);
    if (found == all.end()) return "there is no animal \"" + name + "\"";
    const auto& pic = found->second;
    // The field is made of whole pictures, so its height can differ from the rows asked for: 30
    // rows of a picture 12 high give 30 / 12 = 2 copies and 24 rows, and 8 rows still give one
    // full copy.
    const int height = static_cast<int>(pic.size());
    // Taller fields stack the animal (a totem), its ground keeping the copies apart.
    int copies = std::clamp(r.rows / height, 1, kMaxRows / height);
    Design d;
    bool mirror = rng.range(0, 1) == 1;
    // The ground in bands of two colours: in one colour it would be one group hanging from the
    // top, and a single shot into it would drop the whole picture.
    int band = rng.range(2, 3), phase = rng.range(0, 2);
    for (int k = 0; k < copies; ++k)
        for (int y = 0; y < height; ++y) {
            Row row{};
            for (int c = 0; c < kColumns; ++c) {
                // Each copy faces the opposite way to the one above it, and mirror decides how the
                // first one faces. In a mirrored copy, column 2 shows picture column 10 - 2 = 8.
                int x = (mirror != (k % 2 == 1)) ? kColumns - 1 - c : c;
                int role = pic[static_cast<std::size_t>(y)][x] - '0';
                int depth = k * height + y;
                // depth counts through all the copies, so the bands do not restart with each
                // picture. With band 2 and phase 1, depth 0 keeps role 4, depths 1 and 2 become 6,
                // and depths 3 and 4 are 4 again.
                if (role == 4 && ((depth + phase) / band) % 2) role = 6;
                row[static_cast<std::size_t>(c)] = role;
            }
            d.cells.push_back(row);
        }
    d.noisy = {false, false, false, false, true, false, true, false}; // only the ground is dotted
    return d;
}

// ---- Waves: bands of colour bent by a sine, with a wavy lower edge ----

std::variant<Design, std::string> waves(const ShapeRequest& r, Rng& rng) {
    if (!r.variant.empty()) return std::string("the waves take no variant");
    double amplitude = 0.6 + 1.2 * rng.unit();
    double period = 2.5 + 3.5 * rng.unit();
    double phase = 2 * kPi * rng.unit();
    double bandHeight = (1.5 + 1.2 * rng.unit()) * kCellHeight;
    int rows = std::clamp(r.rows, 3, kMaxRows);
    Design d;
    for (int y = 0; y < rows; ++y) {
        Row row{};
        for (int c = 0; c < kColumns; ++c) {
            double x = cellX(y, c);
            double v = y * kCellHeight + amplitude * std::sin(2 * kPi * x / period + phase);
            // In the top rows the sine can make v negative. The + 8 shifts the band numbers
            // upwards, because a negative band would leave a negative remainder and a role below
            // 1.
            int band = static_cast<int>(std::floor(v / bandHeight + 8));
            // The lower edge follows the same wave, so the last rows are not a straight cut.
            double edge = rows - 1.5 + 1.5 * std::sin(2 * kPi * x / period + phase + 1.3);
            // The edge swings between rows - 3 and rows: with 10 rows, rows 0 to 7 are always
            // filled and only 8 and 9 are cut by the wave. In a field of 3 rows the edge can fall
            // to 0, so the first two rows are kept full regardless.
            bool inside = y < 2 || y <= edge;
            row[static_cast<std::size_t>(c)] = inside ? 1 + band % r.colors : 0;
        }
        d.cells.push_back(row);
    }
    return d;
}

// ---- Towers: columns hanging from a ceiling, in stacked blocks of colour ----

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
        // At 20 rows "steps" gives lengths 11, 14, 17 and 20. The minimum keeps two rows of tower
        // below the ceiling in low fields: 6 rows at 0.55 round to 3, which is raised to 4.
        length[static_cast<std::size_t>(t)] = std::max(ceiling + 2, static_cast<int>(std::lround(rows * f)));
    }
    // The coin is tossed for "steps" alone, so the other kinds use no draw here.
    if (kind == "steps" && rng.range(0, 1)) std::reverse(length.begin(), length.end());
    int block = rng.range(2, 4);
    Design d;
    for (int y = 0; y < rows; ++y) {
        Row row{};
        for (int c = 0; c < kColumns; ++c) {
            int role = 0;
            if (y < ceiling) {
                // The ceiling spans all columns, including the free ones, in patches three wide
                // that move on by one role in the second row. With 3 colours the patches read 1 2
                // 3 1, then 2 3 1 2.
                role = 1 + (c / 3 + y) % r.colors;
            } else {
                for (int t = 0; t < 4; ++t)
                    if (c == starts[t] || c == starts[t] + 1) {
                        // Neighbouring towers are two roles apart at the same height. With 4
                        // colours the first blocks of the four towers get roles 2, 4, 2 and 4.
                        if (y < length[static_cast<std::size_t>(t)])
                            role = 1 + ((y - ceiling) / block + t * 2 + 1) % r.colors;
                    }
                // The free column between two towers is bridged now and then, so that a cut
                // tower does not always fall whole.
                if (role == 0 && c % 3 == 2 && y % (block * 4) == block * 2) {
                    // The free columns 2, 5 and 8 give left towers 0, 1 and 2. A bridge is laid
                    // only where both neighbours still reach this row, so it has a tower on each
                    // side; with block 2 the candidates are rows 4, 12, 20 and so on.
                    int left = (c - 2) / 3;
                    if (left + 1 < 4 && y < length[static_cast<std::size_t>(left)] &&
                        y < length[static_cast<std::size_t>(left) + 1])
                        role = 1 + (y / block) % r.colors;
                }
            }
            row[static_cast<std::size_t>(c)] = role;
        }
        d.cells.push_back(row);
    }
    return d;
}

// ---- Rings and other pictures around the centre ball of a turning field ----

std::variant<Design, std::string> rings(const ShapeRequest& r, Rng& rng) {
    std::string kind = variantOf(r, {"rings", "petals", "spiral", "halves"}, rng);
    if (kind.empty()) return "there are no rings \"" + r.variant + "\" (rings, petals, spiral, halves)";
    // The field's radius grows with the difficulty; its edge is a little ragged.
    const double radius = 2.15 + 0.6 * std::clamp(r.difficulty, 0.0, 1.0);
    const double cx = cellX(kCentreRow, kCentreColumn), cy = cellY(kCentreRow);
    const int petals = rng.range(3, 6);
    const double turn = 2 * kPi * rng.unit();
    const double ringWidth = 0.62 + 0.1 * rng.unit();
    Design d;
    // The grid has a fixed 18 rows, whatever r.rows says. resize fills it with zeros, so cells
    // skipped below as outside the edge stay empty.
    d.cells.resize(kCentreRow + 6);
    for (int y = 0; y < static_cast<int>(d.cells.size()); ++y)
        for (int c = 0; c < kColumns; ++c) {
            double dx = cellX(y, c) - cx, dy = cellY(y) - cy;
            double dist = std::hypot(dx, dy), angle = std::atan2(dy, dx) + turn;
            int& cell = d.cells[static_cast<std::size_t>(y)][static_cast<std::size_t>(c)];
            if (y == kCentreRow && c == kCentreColumn) {
                cell = kCentre;
                continue;
            }
            // petals is a whole number, so the ripple meets itself without a jump where atan2
            // wraps from pi to -pi.
            double edge = radius + 0.25 * std::sin(petals * angle);
            if (dist > edge) continue;
            int ring = static_cast<int>(std::floor((dist - 0.35) / ringWidth));
            // The angle as a fraction of a turn lies between -0.5 and 1.5. Adding 2 makes it
            // positive before fmod, which would otherwise keep the minus sign, so sector ends up
            // in [0, 1).
            double sector = std::fmod(angle / (2 * kPi) + 2, 1.0);
            // Petals number the sectors and shift the innermost ring by one role. In the spiral,
            // sector * 2 adds 2 over a full turn, which pulls the colour borders inwards by two
            // ring widths. Halves use roles 0 and 1 for the inner two rings, then 2 and 3 for the
            // next two.
            int role;
            if (kind == "rings")
                role = ring;
            else if (kind == "petals")
                role = static_cast<int>(sector * petals) + (ring == 0 ? 1 : 0);
            else if (kind == "spiral")
                role = static_cast<int>(std::floor(dist / ringWidth + sector * 2));
            else
                role = (sector < 0.5 ? 0 : 1) + (ring / 2) * 2;
            // A distance under 0.35 gives ring -1, and C++ keeps the sign in a remainder. Adding
            // the colour count corrects that: with 3 colours, -1 becomes 2 and the cell gets role
            // 3.
            cell = 1 + ((role % r.colors) + r.colors) % r.colors;
        }
    return d;
}

} // namespace

std::variant<Design, std::string> drawShape(const ShapeRequest& r, Rng& rng) {
    if (r.family == "letter") return letters(r, rng);
    if (r.family == "animal") return animal(r, rng);
    if (r.family == "waves") return waves(r, rng);
    if (r.family == "towers") return towers(r, rng);
    if (r.family == "rings") return rings(r, rng);
    return "there is no shape family \"" + r.family + "\"";
}

// Built on the first call and kept for the whole run, so the reference stays valid. The tower and
// ring variants are written out here as well as in towers() and rings(), and a new kind has to be
// added in both places to be listed and accepted.
const std::vector<Family>& families() {
    static const std::vector<Family> all = [] {
        std::vector<Family> f;
        Family letter{
            "letter", Mode::Vertical, {}, "a letter (or a word of up to 4 stacked) on bands of ground"};
        for (const auto& [ch, glyph] : alphabet()) letter.variants.push_back(std::string(1, ch));
        f.push_back(letter);
        Family beasts{"animal", Mode::Vertical, {}, "an animal on its ground; tall fields stack it"};
        for (const auto& [name, pic] : animals()) beasts.variants.push_back(name);
        f.push_back(beasts);
        f.push_back({"waves", Mode::Vertical, {}, "bands of colour bent by a wave"});
        f.push_back(
            {"towers", Mode::Vertical, {"city", "comb", "vee", "steps"}, "towers hanging from a ceiling"});
        f.push_back({"rings",
                     Mode::Rounded,
                     {"rings", "petals", "spiral", "halves"},
                     "a picture around the centre ball of a turning field"});
        return f;
    }();
    return all;
}

} // namespace levelgen
