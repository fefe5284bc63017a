// quillory-logos: draws the game's title in the scripts of the languages whose players do
// not read Latin letters, as SVG art in the style of data/art/logo.svg: each letter filled
// with one of the ball colours under a soft gloss, inked round with the outline colour, over
// a drop shadow, above the shared "2021" ribbon and bubbles of the Latin logo.
//
//   quillory-logos [--art DIR] [--fonts DIR] [--only NAME]
//
// The letters are the outlines of the system's Noto fonts, shaped with HarfBuzz (joined
// Arabic and Urdu, Devanagari and Bengali conjuncts); the result holds only paths, which the
// game's SVG renderer draws. Run it again after changing a title; look at the result with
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
#include <sstream>
#include <string>
#include <vector>

#include "tools/common/command_line.h"
#include "tools/glyph_paths/glyph_paths.h"

namespace fs = std::filesystem;

namespace {

struct Logo {
    const char* name;     // the art name, data/art/NAME.svg
    const char* title;    // the game's name in the language
    const char* font;     // file under the fonts directory
    int faceIndex;        // face in a collection
    const char* language; // BCP 47, for shaping
    hb_script_t script;
    hb_direction_t direction;
};

// Latin-script languages show the Latin logo ("logo").
const Logo kLogos[] = {
    {"logo_ja", "クイロリー", "opentype/noto/NotoSansCJK-Bold.ttc", 0, "ja", HB_SCRIPT_KATAKANA,
     HB_DIRECTION_LTR},
    {"logo_ko", "퀼로리", "opentype/noto/NotoSansCJK-Bold.ttc", 1, "ko", HB_SCRIPT_HANGUL, HB_DIRECTION_LTR},
    {"logo_zh_hant", "奎洛莉", "opentype/noto/NotoSansCJK-Bold.ttc", 3, "zh-Hant", HB_SCRIPT_HAN,
     HB_DIRECTION_LTR},
    {"logo_ru", "Квиллори", "truetype/noto/NotoSans-Bold.ttf", 0, "ru", HB_SCRIPT_CYRILLIC, HB_DIRECTION_LTR},
    {"logo_uk", "Квіллорі", "truetype/noto/NotoSans-Bold.ttf", 0, "uk", HB_SCRIPT_CYRILLIC, HB_DIRECTION_LTR},
    {"logo_el", "Κουίλορι", "truetype/noto/NotoSans-Bold.ttf", 0, "el", HB_SCRIPT_GREEK, HB_DIRECTION_LTR},
    {"logo_th", "ควิลลอรี", "truetype/noto/NotoLoopedThai-Bold.ttf", 0, "th", HB_SCRIPT_THAI, HB_DIRECTION_LTR},
    {"logo_ar", "كويلوري", "truetype/noto/NotoSansArabic-Bold.ttf", 0, "ar", HB_SCRIPT_ARABIC,
     HB_DIRECTION_RTL},
    {"logo_ur", "کوئلوری", "truetype/noto/NotoNastaliqUrdu-Bold.ttf", 0, "ur", HB_SCRIPT_ARABIC,
     HB_DIRECTION_RTL},
    {"logo_hi", "क्विलोरी", "truetype/noto/NotoSansDevanagari-Bold.ttf", 0, "hi", HB_SCRIPT_DEVANAGARI,
     HB_DIRECTION_LTR},
    {"logo_bn", "কুইলোরি", "truetype/noto/NotoSansBengali-Bold.ttf", 0, "bn", HB_SCRIPT_BENGALI,
     HB_DIRECTION_LTR},
    {"logo_am", "ኩዊሎሪ", "truetype/noto/NotoSansEthiopic-Bold.ttf", 0, "am", HB_SCRIPT_ETHIOPIC,
     HB_DIRECTION_LTR},
};

// The ball colours of the Latin logo's letters, with their gloss and shade.
struct Paint {
    const char *light, *base, *dark;
};
const Paint kPaints[] = {
    {"#A8DEFF", "#2F9BFF", "#1F6FD0"}, {"#B6F59A", "#3CC24A", "#23913A"}, {"#FFB0B8", "#FF4456", "#C9283F"},
    {"#E2C4FF", "#A65CF5", "#7A38C8"}, {"#FFF0A0", "#FFC21A", "#E08E00"},
};
constexpr const char* kInk = "#1E2656";

// The title's box in the logo (720 × 400): above the ribbon, clear of the outline's width.
constexpr double kBoxLeft = 44, kBoxRight = 676, kBoxTop = 34, kBoxBottom = 256;

[[noreturn]] void fail(const std::string& why) {
    std::fprintf(stderr, "quillory-logos: %s\n", why.c_str());
    std::exit(1);
}

struct Glyph {
    FT_Outline outline{};
    double x = 0, y = 0; // pen position, font units
    FT_BBox box{};
};

// The shared parts of the Latin logo: its head (up to the title) and its ribbon (to the end).
void readLatinLogo(const fs::path& file, std::string& head, std::string& ribbon) {
    std::ifstream in(file);
    if (!in) fail("cannot read " + file.string());
    std::stringstream ss;
    ss << in.rdbuf();
    std::string s = ss.str();
    std::size_t title = s.find("  <!-- title:");
    std::size_t rib = s.find("  <!-- ribbon:");
    if (title == std::string::npos || rib == std::string::npos || rib < title)
        fail(file.string() + " lacks its title and ribbon marks");
    head = s.substr(0, title);
    ribbon = s.substr(rib);
    std::size_t comment = head.find("<!--");
    std::size_t end = head.find("-->", comment);
    if (comment != std::string::npos && end != std::string::npos) head.erase(comment, end + 3 - comment);
}

std::string draw(const Logo& logo, FT_Library lib, const fs::path& fonts) {
    fs::path fontFile = fonts / logo.font;
    FT_Face face = nullptr;
    if (FT_New_Face(lib, fontFile.c_str(), logo.faceIndex, &face)) fail("cannot open " + fontFile.string());
    // Shaping in font units, with HarfBuzz's own reading of the font's tables.
    hb_blob_t* blob = hb_blob_create_from_file(fontFile.c_str());
    hb_face_t* hbFace = hb_face_create(blob, static_cast<unsigned>(logo.faceIndex));
    hb_font_t* font = hb_font_create(hbFace);
    hb_font_set_scale(font, face->units_per_EM, face->units_per_EM);
    hb_buffer_t* buf = hb_buffer_create();
    hb_buffer_add_utf8(buf, logo.title, -1, 0, -1);
    hb_buffer_set_script(buf, logo.script);
    hb_buffer_set_direction(buf, logo.direction);
    hb_buffer_set_language(buf, hb_language_from_string(logo.language, -1));
    hb_shape(font, buf, nullptr, 0);
    unsigned n = 0;
    hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buf, &n);
    hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buf, &n);

    std::vector<Glyph> glyphs;
    double pen = 0;
    FT_BBox all{1 << 30, 1 << 30, -(1 << 30), -(1 << 30)};
    for (unsigned i = 0; i < n; ++i) {
        if (FT_Load_Glyph(face, info[i].codepoint, FT_LOAD_NO_SCALE))
            fail("glyph missing in " + fontFile.string());
        if (info[i].codepoint == 0) fail(std::string("the font lacks a letter of ") + logo.title);
        Glyph g;
        g.x = pen + pos[i].x_offset;
        g.y = pos[i].y_offset;
        pen += pos[i].x_advance;
        if (face->glyph->outline.n_points > 0) {
            FT_Outline_New(lib, static_cast<FT_UInt>(face->glyph->outline.n_points),
                           face->glyph->outline.n_contours, &g.outline);
            FT_Outline_Copy(&face->glyph->outline, &g.outline);
            FT_Outline_Get_CBox(&g.outline, &g.box);
            all.xMin = std::min<FT_Pos>(all.xMin, g.box.xMin + static_cast<FT_Pos>(g.x));
            all.xMax = std::max<FT_Pos>(all.xMax, g.box.xMax + static_cast<FT_Pos>(g.x));
            all.yMin = std::min<FT_Pos>(all.yMin, g.box.yMin + static_cast<FT_Pos>(g.y));
            all.yMax = std::max<FT_Pos>(all.yMax, g.box.yMax + static_cast<FT_Pos>(g.y));
            glyphs.push_back(g);
        }
    }
    if (glyphs.empty()) fail(std::string("nothing to draw for ") + logo.title);

    const double w = static_cast<double>(all.xMax - all.xMin), h = static_cast<double>(all.yMax - all.yMin);
    const double s = std::min((kBoxRight - kBoxLeft) / w, (kBoxBottom - kBoxTop) / h);
    const double left = (kBoxLeft + kBoxRight - w * s) / 2 - static_cast<double>(all.xMin) * s;
    const double top = (kBoxTop + kBoxBottom - h * s) / 2 + static_cast<double>(all.yMax) * s;
    const double y0 = top - static_cast<double>(all.yMax) * s, y1 = top - static_cast<double>(all.yMin) * s;

    std::vector<std::string> paths;
    for (Glyph& g : glyphs) {
        paths.push_back(tools::outlinePath(g.outline, s, left + g.x * s, top - g.y * s));
        FT_Outline_Done(lib, &g.outline);
    }
    hb_buffer_destroy(buf);
    hb_font_destroy(font);
    hb_face_destroy(hbFace);
    hb_blob_destroy(blob);
    FT_Done_Face(face);

    // Letters in reading order take the colours in turn (right to left for Arabic script).
    std::vector<std::size_t> order(paths.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = logo.direction == HB_DIRECTION_RTL ? order.size() - 1 - i : i;

    const double outline = std::clamp(s * 90, 10.0, 18.0);
    std::ostringstream o;
    o << "  <defs>\n";
    for (std::size_t p = 0; p < std::size(kPaints); ++p)
        o << "    <linearGradient id=\"letter" << p << "\" gradientUnits=\"userSpaceOnUse\" x1=\"0\" y1=\""
          << std::lround(y0) << "\" x2=\"0\" y2=\"" << std::lround(y1) << "\">\n"
          << "      <stop offset=\"0\" stop-color=\"" << kPaints[p].light << "\"/>\n"
          << "      <stop offset=\"0.45\" stop-color=\"" << kPaints[p].base << "\"/>\n"
          << "      <stop offset=\"1\" stop-color=\"" << kPaints[p].dark << "\"/>\n"
          << "    </linearGradient>\n";
    o << "  </defs>\n";
    o << "  <!-- title: \"" << logo.title << "\" -->\n";
    auto layer = [&](const char* attrs) {
        for (const std::string& d : paths) o << "    <path d=\"" << d << "\" " << attrs << "/>\n";
    };
    o << "  <g transform=\"translate(5 9)\" opacity=\"0.35\">\n";
    std::string shadow = std::string("fill=\"") + kInk + "\" stroke=\"" + kInk + "\" stroke-width=\"" +
                         std::to_string(std::lround(outline + 8)) + "\" stroke-linejoin=\"round\"";
    layer(shadow.c_str());
    o << "  </g>\n  <g>\n";
    std::string ink = std::string("fill=\"") + kInk + "\" stroke=\"" + kInk + "\" stroke-width=\"" +
                      std::to_string(std::lround(outline)) + "\" stroke-linejoin=\"round\"";
    layer(ink.c_str());
    o << "  </g>\n  <g>\n";
    for (std::size_t k = 0; k < order.size(); ++k)
        o << "    <path d=\"" << paths[order[k]] << "\" fill=\"url(#letter" << k % std::size(kPaints)
          << ")\"/>\n";
    o << "  </g>\n";
    return o.str();
}

} // namespace

int main(int argc, char** argv) {
    fs::path art;
#ifdef QUILLORY_DATA_DIR
    art = fs::path(QUILLORY_DATA_DIR) / "art";
#endif
    std::string artDir = art.string(), fontDir = "/usr/share/fonts", only;
    auto cli = tools::commandLine("quillory-logos",
                                  "Rewrites the logos in the non-Latin scripts from the Noto fonts' "
                                  "letter outlines, over the Latin logo's ribbon.");
    cli.text("--art", artDir, "DIR", "the art folder (default: the tree's data/art)");
    cli.text("--fonts", fontDir, "DIR", "where the Noto fonts are (default /usr/share/fonts)");
    cli.text("--only", only, "NAME", "rewrite only the logo NAME (logo_ja …)");
    if (auto stop = engine::CommandLine::parse(cli, argc, argv)) return engine::CommandLine::finish(*stop);
    art = artDir;
    fs::path fonts = fontDir;
    std::string head, ribbon;
    readLatinLogo(art / "logo.svg", head, ribbon);
    FT_Library lib = nullptr;
    if (FT_Init_FreeType(&lib)) fail("FreeType does not start");
    int written = 0;
    for (const Logo& logo : kLogos) {
        if (!only.empty() && only != logo.name) continue;
        std::string svg = head;
        std::size_t open = svg.find('>', svg.find("<svg"));
        svg.insert(open + 1, std::string("\n  <!-- Quillory 2021: the logo in the letters of \"") +
                                 logo.language + "\", drawn by tools/logos from the Latin logo -->");
        svg += draw(logo, lib, fonts);
        svg += ribbon;
        fs::path file = art / (std::string(logo.name) + ".svg");
        std::ofstream out(file);
        out << svg;
        if (!out) fail("cannot write " + file.string());
        std::printf("%s\n", file.c_str());
        ++written;
    }
    FT_Done_FreeType(lib);
    if (written == 0) fail("no logo is named " + engine::CommandLine::quote(only));
    return 0;
}
