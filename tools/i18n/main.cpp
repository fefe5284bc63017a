// quillory-i18n: the game's texts in every language, for the people who write and check them.
//
//   quillory-i18n --table             the translation table as it reads at a fresh start (highest
//                                     level won 0, 20 videos left), tab-separated: a header line
//                                     "key" 1 … 60 115, then one line per key; a line break inside
//                                     a text is written as \n
//   quillory-i18n --sheet DIR [--only N] [--scale WxH]
//                                     contact sheets: for every language number the pages
//                                     DIR/NN-Member-P.png with the table's keys first, then the
//                                     window texts, every text drawn in its window's box at its
//                                     window's size (the agreement line on the loading screen's
//                                     dark ground); a box whose text does not fit or misses a
//                                     glyph is framed in red, and the tool then exits with 1.
//                                     Each page is drawn twice: at the full 720 x 1280 and as a
//                                     window of WxH shows it (DIR/NN-Member-P-WxH.png; 450x800,
//                                     the default window, unless given), where small texts are
//                                     drawn with the fewest pixels
//   quillory-i18n --chooser FILE.png [--language N]
//                                     the game scene with the language chooser open, in language N
//                                     (3 when not given), as a player sees it
#include <charconv>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fmt/format.h>
#include <optional>
#include <string>
#include <vector>

#include "app/boot.h"
#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/render/render.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "i18n/language_index.h"
#include "i18n/text_catalog.h"
#include "i18n/translation_table.h"
#include "play/new_game_language.h"
#include "progress/menu_star.h"
#include "tools/common/command_line.h"

namespace {

using engine::Color;
using engine::GameObject;
using engine::Vec2;

// A tab or line break left as it is would split a text over several columns or lines of the table,
// so both become two visible characters.
std::string escaped(const std::string& s) {
    std::string out;
    for (char c : s) {
        if (c == '\n')
            out += "\\n";
        else if (c == '\t')
            out += "\\t";
        else
            out += c;
    }
    return out;
}

// Needs no engine: the texts come straight from i18n::translate. Keys are written unescaped, the
// texts through escaped.
void printTable() {
    std::string header = "key";
    for (int l : i18n::allLanguageIndexes()) header += "\t" + std::to_string(l);
    std::puts(header.c_str());
    for (std::string_view key : i18n::tableKeys()) {
        std::string line(key);
        for (int l : i18n::allLanguageIndexes()) line += "\t" + escaped(i18n::translate(key, l));
        std::puts(line.c_str());
    }
}

// Boxes placed in rows across the page, top to bottom.
struct Shelf {
    // The page is 720 by 1280 units with its origin in the middle and y pointing up. The top row
    // starts at 560 because the title, centred at 610 and 44 high, reaches down to 588.
    float x = -350, y = 560, rowHeight = 0;
    // False when the page is full.
    bool fits(Vec2 size) const {
        // Works out the row break as place would, without making it. With y at 560 and a row 60
        // high, a box too wide for the rest of the row would start at 560 - 60 - 14 = 486.
        float top = x + size.x > 350 ? y - rowHeight - 14 : y;
        return top - size.y >= -630;
    }
    // Returns the centre of the box and moves on to the next free spot. On a new shelf a 200 by 60
    // box gets the centre (-250, 530), and the next one starts at x = -140. The tallest box so far
    // sets the height of its row.
    Vec2 place(Vec2 size) {
        if (x + size.x > 350) {
            x = -350;
            y -= rowHeight + 14;
            rowHeight = 0;
        }
        Vec2 centre{x + size.x / 2, y - size.y / 2};
        x += size.x + 10;
        rowHeight = std::max(rowHeight, size.y);
        return centre;
    }
};

struct FrameSize {
    int w = 450, h = 800;
};

// The page at full size into `file`, then as the window shows it into the same name with
// "-WxH" added.
bool savePage(const std::filesystem::path& file, FrameSize window) {
    bool saved = true;
    for (FrameSize f : {FrameSize{720, 1280}, window}) {
        std::filesystem::path out = file;
        if (f.w != 720 || f.h != 1280)
            out.replace_filename(fmt::format("{}-{}x{}.png", file.stem().string(), f.w, f.h));
        if (!engine::Renderer::openOffscreen(f.w, f.h)) return false;
        engine::Renderer::drawFrame();
        if (!engine::Renderer::savePng(out.string())) {
            std::fprintf(stderr, "quillory-i18n: cannot write %s\n", out.string().c_str());
            saved = false;
        }
        if (f.w == window.w && f.h == window.h) break; // asked for the full size only
    }
    return saved;
}

bool drawPage(GameObject* canvas, int l, const std::string& title,
              const std::vector<i18n::CatalogText>& texts, const std::filesystem::path& file,
              FrameSize window) {
    engine::Scene& s = engine::Engine::get().scene();
    GameObject* page = engine::ui::createUiObject(s, "Page", canvas, {}, {720, 1280});
    page->addComponent<engine::ui::Image>("", Color::rgba8(0x1B, 0x22, 0x48));
    GameObject* head = engine::ui::createUiObject(s, "Title", page, {0, 610}, {700, 44});
    auto* h = head->addComponent<engine::ui::Text>(title, 26.f);
    h->setAlignment(engine::text::HAlign::Left, engine::text::VAlign::Middle);
    h->color = Color::rgba8(0xB8, 0xC8, 0xFF);
    Shelf shelf;
    bool allFit = true;
    std::vector<engine::ui::Text*> labels;
    std::vector<GameObject*> frames;
    for (const i18n::CatalogText& t : texts) {
        Vec2 size{t.box.width, t.box.height};
        Vec2 at = shelf.place(size);
        bool dark = t.name == "agreement";
        GameObject* frame =
            engine::ui::createUiObject(s, t.name + "Frame", page, at, {size.x + 4, size.y + 4});
        frame->addComponent<engine::ui::Image>("", Color::rgba8(0x7C, 0x8C, 0xFF, 120));
        GameObject* box = engine::ui::createUiObject(s, t.name, frame, {}, size);
        box->addComponent<engine::ui::Image>("", dark ? Color::rgba8(0x31, 0x2A, 0x7A)
                                                      : Color::rgba8(0xFF, 0xFD, 0xF6));
        GameObject* o = engine::ui::createUiObject(s, t.name + "Text", box, {}, size);
        auto* label = o->addComponent<engine::ui::Text>(t.text, t.box.size);
        label->style = i18n::styleFor(t.box, l);
        label->color = dark ? Color::white() : Color::rgba8(0x23, 0x30, 0x5E);
        labels.push_back(label);
        frames.push_back(frame);
    }
    for (std::size_t i = 0; i < labels.size(); ++i) {
        const engine::text::TextMesh& m = labels[i]->mesh();
        if (m.missingGlyphs > 0 || !m.fits || m.truncated) {
            allFit = false;
            frames[i]->getComponent<engine::ui::Image>()->color = Color::rgba8(0xFF, 0x30, 0x30);
            std::fprintf(stderr, "quillory-i18n: %d %s does not fit or misses a glyph\n", l,
                         texts[i].name.c_str());
        }
    }
    bool saved = savePage(file, window);
    s.destroy(page);
    engine::Engine::get().frame(1.f / 60.f);
    return saved && allFit;
}

int drawSheets(const std::filesystem::path& dir, int only, FrameSize window) {
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) {
        std::fprintf(stderr, "quillory-i18n: cannot make %s: %s\n", dir.string().c_str(),
                     ec.message().c_str());
        return 1;
    }
    app::Boot boot;
    boot.frames = app::Boot::Frames::Offscreen;
    boot.quiet = true;
    if (!app::startEngine(boot)) return 1;
    engine::Engine::get().loadSceneNow("empty");
    engine::Scene& s = engine::Engine::get().scene();
    GameObject* canvas = s.create("Canvas");
    canvas->addComponent<engine::ui::Canvas>();
    bool ok = true;
    for (int l : i18n::allLanguageIndexes()) {
        if (only && l != only) continue;
        // The texts in pages: the table's keys, then the windows' texts.
        std::vector<std::vector<i18n::CatalogText>> pages(1);
        Shelf shelf;
        bool windows = false;
        for (const i18n::CatalogText& t : i18n::textCatalog(l)) {
            Vec2 size{t.box.width, t.box.height};
            bool firstWindowText = !windows && !t.name.starts_with("key:");
            windows = windows || firstWindowText;
            if (!shelf.fits(size) || firstWindowText) {
                pages.emplace_back();
                shelf = Shelf{};
            }
            shelf.place(size);
            pages.back().push_back(t);
        }
        std::string stem = fmt::format("{:02}-{}", l, i18n::memberName(l));
        int number = 0;
        for (const auto& page : pages) {
            if (page.empty()) continue;
            ++number;
            std::string title =
                fmt::format("{} {} ({}), page {}", l, i18n::memberName(l), i18n::languageTag(l), number);
            ok &= drawPage(canvas, l, title, page, dir / fmt::format("{}-{}.png", stem, number), window);
        }
    }
    app::stopEngine();
    return ok ? 0 : 1;
}

int drawChooser(const std::filesystem::path& file, int language) {
    app::Boot boot;
    boot.frames = app::Boot::Frames::Offscreen;
    boot.quiet = true;
    if (!app::startEngine(boot)) return 1;
    progress::MenuStar::saveLanguage(language);
    engine::Engine& e = engine::Engine::get();
    if (!e.loadSceneNow("game") || !play::NewGameLanguage::Instance) {
        std::fputs("quillory-i18n: the game scene has no language chooser\n", stderr);
        app::stopEngine();
        return 1;
    }
    for (int i = 0; i < 90; ++i) e.frame(1.f / 60.f); // the field settles
    play::NewGameLanguage::Instance->gameObject().setActive(true);
    for (int i = 0; i < 10; ++i) e.frame(1.f / 60.f);
    engine::Renderer::drawFrame();
    bool saved = engine::Renderer::savePng(file.string());
    if (!saved) std::fprintf(stderr, "quillory-i18n: cannot write %s\n", file.string().c_str());
    app::stopEngine();
    return saved ? 0 : 1;
}

bool parseSize(const std::string& text, FrameSize& out) {
    int w = 0, h = 0;
    char x = 0, rest = 0;
    if (std::sscanf(text.c_str(), "%d%c%d%c", &w, &x, &h, &rest) != 3 || (x != 'x' && x != 'X')) return false;
    if (w < 90 || h < 160 || w > 4096 || h > 4096) return false;
    out = {w, h};
    return true;
}

} // namespace

int main(int argc, char** argv) {
    using engine::CommandLine;
    bool table = false;
    std::optional<std::string> sheet, chooser;
    std::optional<int> only, language;
    auto languageNumber = [](const char* name, std::optional<int>& out) {
        return [name, &out](const std::string& v) -> std::optional<std::string> {
            int n = 0;
            auto [p, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
            if (ec != std::errc{} || p != v.data() + v.size() || !i18n::isLanguageIndex(n))
                return std::string(name) + " needs a language number (1 to 60 or 115), not " +
                       CommandLine::quote(v);
            out = n;
            return std::nullopt;
        };
    };
    auto cli =
        tools::commandLine("quillory-i18n", "The game's texts in every language: the translation table, "
                                            "contact sheets of every text in its box, the language chooser.");
    cli.flag("--table", table, "print the translation table as a fresh start reads it, tab-separated");
    cli.text("--sheet", sheet, "DIR",
             "draw every language's contact sheets into DIR (exit 1 when a text does not fit)");
    cli.custom("--only", "N", "with --sheet: only the language N", languageNumber("--only", only));
    FrameSize window;
    bool scaled = false;
    cli.custom("--scale", "WxH", "with --sheet: draw the texts at the size a window of WxH shows them",
               [&](const std::string& v) -> std::optional<std::string> {
                   if (!parseSize(v, window))
                       return "--scale needs a window size such as 450x800 (90x160 to 4096x4096), not " +
                              CommandLine::quote(v);
                   scaled = true;
                   return std::nullopt;
               });
    cli.text("--chooser", chooser, "FILE",
             "draw the game scene with the language chooser open to a PNG file");
    cli.custom("--language", "N", "with --chooser: in the language N (default 3, English)",
               languageNumber("--language", language));
    if (auto stop = CommandLine::parse(cli, argc, argv)) return CommandLine::finish(*stop);
    if (table + sheet.has_value() + chooser.has_value() != 1)
        return CommandLine::finish(cli.mistake("give one of --table, --sheet DIR and --chooser FILE"));
    if (only && !sheet) return CommandLine::finish(cli.mistake("--only goes with --sheet"));
    if (scaled && !sheet) return CommandLine::finish(cli.mistake("--scale goes with --sheet"));
    if (language && !chooser) return CommandLine::finish(cli.mistake("--language goes with --chooser"));
    if (table) {
        printTable();
        return 0;
    }
    if (sheet) return drawSheets(*sheet, only.value_or(0), window);
    return drawChooser(*chooser, language.value_or(3));
}
