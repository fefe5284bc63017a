// quillory-currency-art: draws the pictures of each currency the money windows show, from five
// templates in the style of data/art: a coin ("money_coin_CODE", the balance and the coin
// flight), a banknote and a bundle of notes ("money_note_CODE", "money_bundle_CODE", the two
// variants of the currency picture) and two payment cards ("card_a_CODE", "card_b_CODE", the
// card choice). Each currency has its own colour and its own sign, drawn from the outlines of
// the system's Noto fonts (shaped with HarfBuzz, so "د.إ" joins and reads right to left); the
// pictures hold only paths, which the game's SVG renderer draws.
//
//   quillory-currency-art [--art DIR] [--fonts DIR]
//
// The currency of a language number and the picture names are scenes::currencyArt's;
// the signs are the translation table's ("$" of each language). Look at the result with
// quillory-artsheet.
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include <hb.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "i18n/translation_table.h"
#include "scenes/build_reward_windows.h"
#include "tools/common/command_line.h"
#include "tools/glyph_paths/glyph_paths.h"

namespace fs = std::filesystem;

namespace {

// Goes through the language numbers 1 to 60 and writes five SVG pictures for each currency code it
// meets for the first time. shape turns the currency's sign into outlines in font units, fit
// scales them into a box as path data, and signLayers paints that path inside each template, in
// shades that palette derives from one base colour. The outlines belong to main, which frees them
// after the fifth picture. Trouble ends the run with exit status 1 through fail, and pictures
// written before that stay.
[[noreturn]] void fail(const std::string& why) {
    std::fprintf(stderr, "quillory-currency-art: %s\n", why.c_str());
    std::exit(1);
}

// The colour of each currency (its notes' colour).
const std::map<std::string, std::string> kColours = {
    {"jpy", "#8E6BC9"}, {"krw", "#4E9BD8"}, {"usd", "#3E9B5B"}, {"rub", "#3F7FD0"}, {"brl", "#2FA3A0"},
    {"idr", "#D0523E"}, {"php", "#5B7FD6"}, {"thb", "#C9474F"}, {"mxn", "#C95FA0"}, {"vnd", "#2F9E8F"},
    {"eur", "#3567C9"}, {"try", "#D97A2B"}, {"egp", "#C29A2E"}, {"inr", "#E0782C"}, {"pkr", "#3C9A55"},
    {"bdt", "#2FA06E"}, {"zar", "#8A9A2E"}, {"ngn", "#4FA04A"}, {"cop", "#D4A52A"}, {"ars", "#4E90D4"},
    {"sar", "#2E8F5E"}, {"aed", "#B8733A"}, {"etb", "#4FA86A"}, {"kes", "#A0603A"}, {"ghs", "#C4902E"},
    {"ron", "#7A5ACF"}, {"pln", "#CF4A6A"}, {"sek", "#3A86B8"}, {"qar", "#8C3A55"}, {"kwd", "#3A7A8C"},
    {"chf", "#D0443A"}, {"nok", "#C4584A"}, {"dkk", "#8A6A3A"}, {"pen", "#3A9AB0"}, {"myr", "#3A5FB0"},
    {"clp", "#B05A8C"}, {"czk", "#6A7AC9"}, {"huf", "#B0464A"}, {"ves", "#5A8C3A"}, {"uzs", "#3AA0B8"},
    {"kgs", "#B86A3A"}, {"kzt", "#2FA0C8"}, {"uah", "#C9A62E"}, {"mad", "#B85A2E"}, {"dzd", "#2E8A6A"},
    {"uyu", "#6A4FC0"}, {"pyg", "#C05A5A"}, {"bob", "#3A8A4F"}, {"twd", "#C06A9A"},
};
// ---- Colours ----

struct Rgb {
    double r, g, b;
};
// Expects "#RRGGBB": the # is cut off and each byte divided by 255, so "#3E9B5B" gives about
// 0.243, 0.608 and 0.357.
Rgb parse(const std::string& hex) {
    unsigned v = std::stoul(hex.substr(1), nullptr, 16);
    return {((v >> 16) & 255) / 255.0, ((v >> 8) & 255) / 255.0, (v & 255) / 255.0};
}
// Rounding to the nearest step brings a colour from parse back unchanged. The clamp holds each
// channel to two digits, which s has just room for.
std::string hex(Rgb c) {
    char s[8];
    auto k = [](double x) { return static_cast<int>(std::lround(std::clamp(x, 0.0, 1.0) * 255)); };
    std::snprintf(s, sizeof s, "#%02X%02X%02X", k(c.r), k(c.g), k(c.b));
    return s;
}
Rgb mix(Rgb a, Rgb b, double t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}
struct Palette {
    std::string pale, light, base, dark, ink;
};
Palette palette(const std::string& base) {
    // The dark end is a deep blue, so dark and ink lean towards blue. For "#3E9B5B" the red
    // channel 62 becomes 220 in pale (62 + 0.82 × 193) and 35 in ink, 62 % of the way down to
    // about 18.
    Rgb c = parse(base), white{1, 1, 1}, black{0.07, 0.09, 0.2};
    return {hex(mix(c, white, 0.82)), hex(mix(c, white, 0.45)), hex(c), hex(mix(c, black, 0.35)),
            hex(mix(c, black, 0.62))};
}

// ---- The sign as paths ----

struct Font {
    const char* file;
    int face;
};
// Tried in turn; the first that has every letter of the sign draws it.
const Font kFonts[] = {
    {"truetype/noto/NotoSans-Bold.ttf", 0},         {"truetype/noto/NotoSansArabic-Bold.ttf", 0},
    {"truetype/noto/NotoSansThai-Bold.ttf", 0},     {"truetype/noto/NotoSansBengali-Bold.ttf", 0},
    {"truetype/noto/NotoSansEthiopic-Bold.ttf", 0}, {"opentype/noto/NotoSansCJK-Bold.ttc", 0},
    {"opentype/noto/NotoSansCJK-Bold.ttc", 1},
};

// The outlines of the sign, in font units, with their pen positions.
struct Sign {
    struct Glyph {
        // Memory from FT_Outline_New. Copying a Glyph copies only the pointers, so each outline is
        // to be released once with FT_Outline_Done: by shape when it fails, by main when it
        // succeeds.
        FT_Outline outline{};
        double x = 0, y = 0;
    };
    std::vector<Glyph> glyphs;
    // Starts inside out, with the minimum above the maximum, so the first glyph's box replaces all
    // four values.
    FT_BBox box{1 << 30, 1 << 30, -(1 << 30), -(1 << 30)};
};

// HarfBuzz picks and places the glyphs, FreeType supplies their outlines; both open the same file
// and face, so glyph numbers agree. Expects an empty out, and returns false with it empty unless
// the font covers the whole text.
bool shape(FT_Library lib, const fs::path& fonts, const Font& f, const std::string& text, Sign& out) {
    fs::path file = fonts / f.file;
    FT_Face face = nullptr;
    // Non-zero is an error, such as a font that is not installed; main then tries the next.
    if (FT_New_Face(lib, file.c_str(), f.face, &face)) return false;
    hb_blob_t* blob = hb_blob_create_from_file(file.c_str());
    hb_face_t* hbFace = hb_face_create(blob, static_cast<unsigned>(f.face));
    hb_font_t* font = hb_font_create(hbFace);
    // Makes HarfBuzz report positions in font units, the same units in which FT_LOAD_NO_SCALE
    // gives the outlines. With another scale the letters would be spaced wrongly.
    hb_font_set_scale(font, face->units_per_EM, face->units_per_EM);
    hb_buffer_t* buf = hb_buffer_create();
    hb_buffer_add_utf8(buf, text.c_str(), -1, 0, -1);
    // Script and direction come from the text itself. HarfBuzz hands back a right-to-left sign in
    // visual order, so the pen below can run left to right in either case.
    hb_buffer_guess_segment_properties(buf);
    hb_shape(font, buf, nullptr, 0);
    unsigned n = 0;
    hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buf, &n);
    hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buf, &n);
    bool ok = n > 0;
    double pen = 0;
    for (unsigned i = 0; i < n && ok; ++i) {
        // After shaping, codepoint holds a glyph number, and 0 is the font's missing-glyph sign:
        // one such letter rejects the font.
        if (info[i].codepoint == 0 || FT_Load_Glyph(face, info[i].codepoint, FT_LOAD_NO_SCALE)) {
            ok = false;
            break;
        }
        Sign::Glyph g;
        // The offset moves this glyph alone, the advance moves the pen for the next ones: after an
        // advance of 600, a second glyph with offset 0 sits at x = 600.
        g.x = pen + pos[i].x_offset;
        g.y = pos[i].y_offset;
        pen += pos[i].x_advance;
        // A glyph without points, such as a space, is not stored, but its advance has already been
        // added, so the gap stays.
        if (face->glyph->outline.n_points == 0) continue;
        // A copy is needed because face->glyph is a single slot that the next FT_Load_Glyph
        // overwrites and FT_Done_Face frees.
        FT_Outline_New(lib, static_cast<FT_UInt>(face->glyph->outline.n_points),
                       face->glyph->outline.n_contours, &g.outline);
        FT_Outline_Copy(&face->glyph->outline, &g.outline);
        FT_BBox b;
        FT_Outline_Get_CBox(&g.outline, &b);
        out.box.xMin = std::min<FT_Pos>(out.box.xMin, b.xMin + static_cast<FT_Pos>(g.x));
        out.box.xMax = std::max<FT_Pos>(out.box.xMax, b.xMax + static_cast<FT_Pos>(g.x));
        out.box.yMin = std::min<FT_Pos>(out.box.yMin, b.yMin + static_cast<FT_Pos>(g.y));
        out.box.yMax = std::max<FT_Pos>(out.box.yMax, b.yMax + static_cast<FT_Pos>(g.y));
        out.glyphs.push_back(g);
    }
    // A letter may be missing after others were copied. Their outlines are freed and the box
    // reset, or the next font would add its glyphs to them.
    if (!ok || out.glyphs.empty()) {
        for (auto& g : out.glyphs) FT_Outline_Done(lib, &g.outline);
        out = Sign{};
        ok = false;
    }
    hb_buffer_destroy(buf);
    hb_font_destroy(font);
    hb_face_destroy(hbFace);
    hb_blob_destroy(blob);
    FT_Done_Face(face);
    return ok;
}

// The sign fitted into a box (centre cx, cy; at most w × h), as one path's data.
std::string fit(const Sign& sign, double cx, double cy, double w, double h) {
    const double sw = static_cast<double>(sign.box.xMax - sign.box.xMin);
    const double sh = static_cast<double>(sign.box.yMax - sign.box.yMin);
    // One scale for both directions keeps the proportions, and the tighter side decides. A sign
    // 600 wide and 800 high in a 58 × 50 box gets min(0.0967, 0.0625) = 0.0625 and becomes 37.5 ×
    // 50.
    const double s = std::min(w / sw, h / sh);
    const double left = cx - sw * s / 2 - static_cast<double>(sign.box.xMin) * s;
    // The y of the baseline, as font y runs up and SVG y down. With yMin -100, height 800, cy 65
    // and s 0.0625 it is 65 + 25 - 6.25 = 83.75, which puts the sign's lowest point at 90, 25
    // below the centre.
    const double top = cy + sh * s / 2 + static_cast<double>(sign.box.yMin) * s;
    std::string d;
    for (const auto& g : sign.glyphs)
        d += (d.empty() ? "" : " ") + tools::outlinePath(g.outline, s, left + g.x * s, top - g.y * s);
    return d;
}

// The sign in white with the ink outline over a soft shadow.
std::string signLayers(const std::string& d, const Palette& p, double stroke, const char* fill = "#FFFFFF") {
    // The same path three times, painted from the bottom up. The stroke straddles the outline and
    // the last layer covers its inner half, so a stroke of 6 leaves a rim of 3. Templates with a
    // pale ground under the sign pass the base colour as fill.
    std::ostringstream o;
    o << "  <path d=\"" << d << "\" transform=\"translate(2 3)\" fill=\"" << p.ink
      << "\" fill-opacity=\"0.35\"/>\n"
      << "  <path d=\"" << d << "\" fill=\"" << p.ink << "\" stroke=\"" << p.ink << "\" stroke-width=\""
      << stroke << "\" stroke-linejoin=\"round\"/>\n"
      << "  <path d=\"" << d << "\" fill=\"" << fill << "\"/>\n";
    return o.str();
}

// Leaves the svg element open for the template to close. The text of what lands in an XML comment,
// so it must not contain two hyphens in a row.
std::string head(int w, int h, const std::string& what) {
    std::ostringstream o;
    o << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << w << "\" height=\"" << h
      << "\" viewBox=\"0 0 " << w << ' ' << h << "\">\n  <!-- Quillory 2021: " << what
      << " (drawn by tools/currency_art) -->\n";
    return o.str();
}

// userSpaceOnUse makes the end points picture coordinates, not fractions of the filled shape. The
// result belongs inside the defs element, and id has to match the fill that refers to it.
std::string linear(const char* id, double x1, double y1, double x2, double y2, const std::string& a,
                   const std::string& b, const std::string& c) {
    std::ostringstream o;
    o << "    <linearGradient id=\"" << id << "\" gradientUnits=\"userSpaceOnUse\" x1=\"" << x1 << "\" y1=\""
      << y1 << "\" x2=\"" << x2 << "\" y2=\"" << y2 << "\">\n      <stop offset=\"0\" stop-color=\"" << a
      << "\"/>\n      <stop offset=\"0.5\" stop-color=\"" << b
      << "\"/>\n      <stop offset=\"1\" stop-color=\"" << c << "\"/>\n    </linearGradient>\n";
    return o.str();
}

// ---- The five templates ----

std::string coin(const Sign& sign, const Palette& p, const std::string& code) {
    // Later elements cover earlier ones, so their order matters: shadow, rim, face, highlight,
    // sign. The glow's centre (48, 40) lies up and left of the coin's (64, 64).
    std::ostringstream o;
    o << head(128, 128, "the coin of " + code);
    o << "  <defs>\n    <radialGradient id=\"face\" gradientUnits=\"userSpaceOnUse\" cx=\"48\" cy=\"40\" "
         "r=\"84\">\n"
      << "      <stop offset=\"0\" stop-color=\"" << p.pale
      << "\"/>\n      <stop offset=\"0.45\" stop-color=\"" << p.light
      << "\"/>\n      <stop offset=\"1\" stop-color=\"" << p.base << "\"/>\n    </radialGradient>\n"
      << linear("rim", 0, 8, 0, 120, p.light, p.base, p.dark) << "  </defs>\n";
    o << "  <circle cx=\"64\" cy=\"68\" r=\"56\" fill=\"" << p.ink << "\" fill-opacity=\"0.3\"/>\n"
      << "  <circle cx=\"64\" cy=\"64\" r=\"56\" fill=\"url(#rim)\" stroke=\"#23305E\" stroke-width=\"5\"/>\n"
      << "  <circle cx=\"64\" cy=\"64\" r=\"43\" fill=\"url(#face)\" stroke=\"" << p.dark
      << "\" stroke-width=\"3\"/>\n"
      << "  <path d=\"M30 44 Q44 24 68 22\" fill=\"none\" stroke=\"#FFFFFF\" stroke-opacity=\"0.7\" "
         "stroke-width=\"6\" stroke-linecap=\"round\"/>\n";
    // The corners of the 58 × 50 box are about 39 from the coin's centre, within the face's radius
    // of 43, so wide and tall signs alike stay on the face.
    o << signLayers(fit(sign, 64, 65, 58, 50), p, 6);
    o << "</svg>\n";
    return o.str();
}

std::string note(const Sign& sign, const Palette& p, const std::string& code) {
    std::ostringstream o;
    o << head(168, 128, "a banknote of " + code);
    o << "  <defs>\n" << linear("note", 0, 20, 0, 108, p.light, p.base, p.dark) << "  </defs>\n";
    o << "  <rect x=\"10\" y=\"34\" width=\"148\" height=\"80\" rx=\"10\" fill=\"" << p.dark
      << "\" transform=\"rotate(-8 84 74)\"/>\n"
      << "  <rect x=\"8\" y=\"22\" width=\"152\" height=\"84\" rx=\"10\" fill=\"url(#note)\" "
         "stroke=\"#23305E\" "
         "stroke-width=\"4\"/>\n"
      << "  <rect x=\"18\" y=\"32\" width=\"132\" height=\"64\" rx=\"6\" fill=\"none\" stroke=\"" << p.pale
      << "\" stroke-opacity=\"0.8\" stroke-width=\"3\"/>\n"
      << "  <circle cx=\"84\" cy=\"64\" r=\"26\" fill=\"" << p.pale << "\" stroke=\"" << p.ink
      << "\" stroke-width=\"3\"/>\n"
      << "  <circle cx=\"36\" cy=\"64\" r=\"8\" fill=\"" << p.pale << "\" fill-opacity=\"0.7\"/>\n"
      << "  <circle cx=\"132\" cy=\"64\" r=\"8\" fill=\"" << p.pale << "\" fill-opacity=\"0.7\"/>\n";
    o << signLayers(fit(sign, 84, 64, 34, 28), p, 3, p.base.c_str());
    o << "</svg>\n";
    return o.str();
}

std::string bundle(const Sign& sign, const Palette& p, const std::string& code) {
    std::ostringstream o;
    o << head(168, 128, "a bundle of notes of " + code);
    o << "  <defs>\n" << linear("note", 0, 30, 0, 112, p.light, p.base, p.dark) << "  </defs>\n";
    // Three notes fanned out, a paper band round the front one.
    o << "  <rect x=\"14\" y=\"28\" width=\"140\" height=\"72\" rx=\"9\" fill=\"" << p.dark
      << "\" stroke=\"#23305E\" stroke-width=\"4\" transform=\"rotate(-12 84 64)\"/>\n"
      << "  <rect x=\"14\" y=\"30\" width=\"140\" height=\"72\" rx=\"9\" fill=\"" << p.base
      << "\" stroke=\"#23305E\" stroke-width=\"4\" transform=\"rotate(-5 84 66)\"/>\n"
      << "  <rect x=\"12\" y=\"36\" width=\"144\" height=\"74\" rx=\"9\" fill=\"url(#note)\" "
         "stroke=\"#23305E\" "
         "stroke-width=\"4\"/>\n"
      << "  <rect x=\"22\" y=\"45\" width=\"124\" height=\"56\" rx=\"5\" fill=\"none\" stroke=\"" << p.pale
      << "\" stroke-opacity=\"0.8\" stroke-width=\"3\"/>\n"
      << "  <rect x=\"62\" y=\"32\" width=\"44\" height=\"82\" rx=\"5\" fill=\"#FFF6DA\" stroke=\"#23305E\" "
         "stroke-width=\"4\"/>\n"
      << "  <rect x=\"66\" y=\"38\" width=\"36\" height=\"8\" rx=\"4\" fill=\"#FFFFFF\" "
         "fill-opacity=\"0.8\"/>\n";
    // Centred on the paper band, which spans x 62 to 106: a sign at most 32 wide leaves 6 free on
    // each side.
    o << signLayers(fit(sign, 84, 75, 32, 34), p, 3, p.base.c_str());
    o << "</svg>\n";
    return o.str();
}

std::string cardA(const Sign& sign, const Palette& p, const std::string& code) {
    std::ostringstream o;
    o << head(320, 200, "payment card A of " + code);
    o << "  <defs>\n" << linear("c", 0, 0, 320, 200, p.light, p.base, p.dark) << "  </defs>\n";
    o << "  <rect x=\"6\" y=\"12\" width=\"308\" height=\"186\" rx=\"22\" fill=\"" << p.ink
      << "\" fill-opacity=\"0.3\"/>\n"
      << "  <rect x=\"6\" y=\"6\" width=\"308\" height=\"186\" rx=\"22\" fill=\"url(#c)\" stroke=\"#23305E\" "
         "stroke-width=\"5\"/>\n"
      << "  <path d=\"M6 132 Q160 92 314 122 V170 Q314 192 292 192 H28 Q6 192 6 170 Z\" fill=\"#FFFFFF\" "
         "fill-opacity=\"0.3\"/>\n"
      << "  <rect x=\"18\" y=\"14\" width=\"284\" height=\"20\" rx=\"10\" fill=\"#FFFFFF\" "
         "fill-opacity=\"0.2\"/>\n"
      << "  <rect x=\"34\" y=\"54\" width=\"54\" height=\"40\" rx=\"8\" fill=\"#FFD86A\" stroke=\"#A8700A\" "
         "stroke-width=\"3\"/>\n"
      << "  <path d=\"M34 74 H88 M52 54 V94 M70 54 V94\" fill=\"none\" stroke=\"#A8700A\" "
         "stroke-width=\"2\"/>\n"
      << "  <path d=\"M104 62 Q112 74 104 86 M114 56 Q126 74 114 92\" fill=\"none\" stroke=\"#FFFFFF\" "
         "stroke-opacity=\"0.8\" stroke-width=\"5\" stroke-linecap=\"round\"/>\n";
    for (int i = 0; i < 4; ++i)
        o << "  <rect x=\"" << 34 + 64 * i
          << "\" y=\"132\" width=\"50\" height=\"12\" rx=\"6\" fill=\"#FFFFFF\" "
          << "fill-opacity=\"0.8\"/>\n";
    o << "  <circle cx=\"262\" cy=\"72\" r=\"36\" fill=\"" << p.pale
      << "\" stroke=\"#23305E\" stroke-width=\"4\"/>\n";
    o << signLayers(fit(sign, 262, 72, 48, 40), p, 4, p.base.c_str());
    o << "</svg>\n";
    return o.str();
}

// The part of a circle that lies on a card face (the rounded rectangle inside the card's stroke),
// as a path: the renderer knows no clip paths, so the decoration is cut to the face here. Both
// shapes are convex, so their overlap is the boundary points of each inside the other, in order
// of angle around their middle.
std::string circleOnFace(double cx, double cy, double r, double x0, double y0, double x1, double y1,
                         double rr) {
    constexpr double kPi = 3.14159265358979323846;
    // The clamp gives the nearest point of the rectangle through the corner centres; the face
    // reaches rr beyond it. With cardB's numbers it spans x 28 to 292 and y 28 to 170: (300, 100)
    // is 8 away, so inside, while (311, 189) is about 26.9 away, so outside. The 1e-6 keeps
    // boundary points that rounding would push out.
    auto onFace = [&](double x, double y) {
        double dx = x - std::clamp(x, x0 + rr, x1 - rr), dy = y - std::clamp(y, y0 + rr, y1 - rr);
        return dx * dx + dy * dy <= rr * rr + 1e-6;
    };
    auto inCircle = [&](double x, double y) {
        return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r + 1e-6;
    };
    std::vector<std::pair<double, double>> pts;
    for (int i = 0; i < 720; ++i) {
        double a = i * kPi / 360;
        double x = cx + r * std::cos(a), y = cy + r * std::sin(a);
        if (onFace(x, y)) pts.emplace_back(x, y);
    }
    // The face's four corner arcs, whose ends are also the ends of its straight sides.
    const double corners[4][2] = {
        {x1 - rr, y1 - rr}, {x0 + rr, y1 - rr}, {x0 + rr, y0 + rr}, {x1 - rr, y0 + rr}};
    for (int c = 0; c < 4; ++c)
        for (int i = 0; i <= 30; ++i) {
            // y runs down, so angles grow clockwise on screen: c = 0 covers 0 to 90 degrees at the
            // lower right corner, c = 2 covers 180 to 270 at the upper left. Both ends of each arc
            // are taken.
            double a = (c * 90 + i * 3) * kPi / 180;
            double x = corners[c][0] + rr * std::cos(a), y = corners[c][1] + rr * std::sin(a);
            if (inCircle(x, y)) pts.emplace_back(x, y);
        }
    if (pts.size() < 3) return "";
    double mx = 0, my = 0;
    // The mean lies inside the convex overlap, so sorting by angle around it gives an outline that
    // does not cross itself. Unsorted, the circle's points would be followed by those of the
    // corners.
    for (auto& [x, y] : pts) mx += x, my += y;
    mx /= static_cast<double>(pts.size());
    my /= static_cast<double>(pts.size());
    std::sort(pts.begin(), pts.end(), [&](const auto& a, const auto& b) {
        return std::atan2(a.second - my, a.first - mx) < std::atan2(b.second - my, b.first - mx);
    });
    std::ostringstream d;
    d.setf(std::ios::fixed);
    d.precision(1);
    for (std::size_t i = 0; i < pts.size(); ++i)
        d << (i ? " L" : "M") << pts[i].first << " " << pts[i].second;
    d << " Z";
    return d.str();
}

std::string cardB(const Sign& sign, const Palette& p, const std::string& code) {
    std::ostringstream o;
    o << head(320, 200, "payment card B of " + code);
    o << "  <defs>\n" << linear("c", 0, 200, 320, 0, "#2A2F5E", p.ink, p.dark) << "  </defs>\n";
    // The face given to circleOnFace is this card rectangle less half its stroke of 5: 6 + 2.5 =
    // 8.5, 314 - 2.5 = 311.5, 192 - 2.5 = 189.5, radius 22 - 2.5 = 19.5. A change to the card's
    // size or stroke has to be carried over there.
    o << "  <rect x=\"6\" y=\"12\" width=\"308\" height=\"186\" rx=\"22\" fill=\"#101538\" "
         "fill-opacity=\"0.35\"/>\n"
      << "  <rect x=\"6\" y=\"6\" width=\"308\" height=\"186\" rx=\"22\" fill=\"url(#c)\" stroke=\"#23305E\" "
         "stroke-width=\"5\"/>\n"
      << "  <path d=\"" << circleOnFace(252, 150, 110, 8.5, 8.5, 311.5, 189.5, 19.5) << "\" fill=\"" << p.base
      << "\" fill-opacity=\"0.45\"/>\n"
      << "  <path d=\"" << circleOnFace(292, 40, 60, 8.5, 8.5, 311.5, 189.5, 19.5) << "\" fill=\"" << p.light
      << "\" fill-opacity=\"0.25\"/>\n"
      << "  <rect x=\"18\" y=\"14\" width=\"284\" height=\"20\" rx=\"10\" fill=\"#FFFFFF\" "
         "fill-opacity=\"0.15\"/>\n"
      << "  <rect x=\"28\" y=\"42\" width=\"120\" height=\"86\" rx=\"16\" fill=\"" << p.light
      << "\" stroke=\"#FFFFFF\" stroke-width=\"4\"/>\n";
    // Three groups of four dots, 10 apart within a group and 58 from group to group: x = 34 to 64,
    // 92 to 122 and 150 to 180.
    for (int i = 0; i < 3; ++i)
        for (int k = 0; k < 4; ++k)
            o << "  <circle cx=\"" << 34 + 10 * k + 58 * i << "\" cy=\"160\" r=\"3.5\" fill=\"#FFFFFF\" "
              << "fill-opacity=\"0.8\"/>\n";
    o << "  <rect x=\"212\" y=\"150\" width=\"70\" height=\"20\" rx=\"10\" fill=\"#FFFFFF\" "
         "fill-opacity=\"0.8\"/>\n";
    o << signLayers(fit(sign, 88, 85, 88, 62), p, 5);
    o << "</svg>\n";
    return o.str();
}

} // namespace

int main(int argc, char** argv) {
    std::string art = (fs::path(QUILLORY_DATA_DIR) / "art").string(), fonts = "/usr/share/fonts";
    auto cli = tools::commandLine(
        "quillory-currency-art",
        "Rewrites the pictures of each currency in the art folder (coins, notes, bundles, "
        "cards) from their templates, with the currency's sign in the Noto fonts' outlines.");
    cli.text("--art", art, "DIR", "the art folder to write (default: the tree's data/art)");
    cli.text("--fonts", fonts, "DIR", "where the Noto fonts are (default /usr/share/fonts)");
    if (auto stop = engine::CommandLine::parse(cli, argc, argv)) return engine::CommandLine::finish(*stop);
    FT_Library lib = nullptr;
    if (FT_Init_FreeType(&lib)) fail("cannot start FreeType");
    std::map<std::string, bool> done;
    int written = 0;
    // Where languages share a currency, only the first gets past done, whose new entries start as
    // false, and its sign is the one drawn.
    for (int l = 1; l <= 60; ++l) {
        std::string code(scenes::currencyCode(l));
        if (done[code]) continue;
        done[code] = true;
        std::string text(i18n::currencySymbol(l));
        Sign sign;
        bool shaped = false;
        // The same sign can go from font to font because a failed shape leaves it empty. The order
        // of kFonts decides when several fonts have the letters.
        for (const Font& f : kFonts)
            if ((shaped = shape(lib, fonts, f, text, sign))) break;
        if (!shaped) fail("no font draws the sign \"" + text + "\" of " + code);
        // Each code from scenes::currencyCode needs an entry in kColours; without one the run
        // stops here, with the pictures of earlier currencies already written.
        auto colour = kColours.find(code);
        if (colour == kColours.end()) fail("no colour for " + code);
        Palette p = palette(colour->second);
        auto write = [&](const std::string& name, const std::string& svg) {
            std::ofstream out(fs::path(art) / (name + ".svg"), std::ios::binary);
            if (!(out << svg)) fail("cannot write " + (fs::path(art) / (name + ".svg")).string());
            ++written;
        };
        write("money_coin_" + code, coin(sign, p, code));
        write("money_note_" + code, note(sign, p, code));
        write("money_bundle_" + code, bundle(sign, p, code));
        write("card_a_" + code, cardA(sign, p, code));
        write("card_b_" + code, cardB(sign, p, code));
        // All five pictures use these outlines, so they are freed only now, and before
        // FT_Done_FreeType ends the library that allocated them.
        for (auto& g : sign.glyphs) FT_Outline_Done(lib, &g.outline);
    }
    FT_Done_FreeType(lib);
    std::printf("quillory-currency-art: %d pictures in %s\n", written, art.c_str());
    return 0;
}
