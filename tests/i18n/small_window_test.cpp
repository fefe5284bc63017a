// The game's texts in the languages with the most marks (accents, dots, háčeks, stacked
// Vietnamese marks, Devanagari and Bengali conjuncts, Thai vowels and tones, Arabic dots),
// each in the box and at the size its window gives it, drawn as the default 450 × 800 window
// shows them and compared line by line with the same page drawn four times larger and
// box-filtered down: no mark or stroke may be lost at the window's size. (Han and kana are
// left to the engine's own test at two sizes: their dense strokes, hinted onto the pixels of
// each size, move by a pixel more than a box-filtered larger frame shows.)
#include <gtest/gtest.h>

#include <fmt/format.h>
#include <string>
#include <vector>

#include "engine/render/render.h"
#include "engine/ui/text.h"
#include "i18n/language_index.h"
#include "i18n/text_catalog.h"
#include "tests/engine/text/ink_compare.h"

using namespace engine;
using namespace engine::ui;

namespace {

constexpr int kWindowW = 450, kWindowH = 800;
constexpr int kLanguages[] = {4, 5, 8, 10, 13, 14, 15, 17, 30, 31, 32, 48, 49};

struct Placed {
    const i18n::CatalogText* text;
    Vec2 centre; // canvas units, y up
};

// The boxes in rows across pages of the canvas.
std::vector<std::vector<Placed>> pages(const std::vector<i18n::CatalogText>& texts) {
    std::vector<std::vector<Placed>> out(1);
    float x = -355, y = 635, rowHeight = 0;
    for (const i18n::CatalogText& t : texts) {
        Vec2 size{t.box.width, t.box.height};
        if (x + size.x > 355) {
            x = -355;
            y -= rowHeight + 8;
            rowHeight = 0;
        }
        if (y - size.y < -635) {
            out.emplace_back();
            x = -355;
            y = 635;
            rowHeight = 0;
        }
        out.back().push_back({&t, {x + size.x / 2, y - size.y / 2}});
        x += size.x + 8;
        rowHeight = std::max(rowHeight, size.y);
    }
    return out;
}

using SmallWindowTexts = test::InkFrames;

TEST_F(SmallWindowTexts, KeepEveryMarkInTheDefaultWindow) {
    const float s = static_cast<float>(kWindowW) / 720;
    int lines = 0;
    for (int l : kLanguages) {
        const std::vector<i18n::CatalogText> texts = i18n::textCatalog(l);
        for (const std::vector<Placed>& sheet : pages(texts)) {
            GameObject* p = page();
            std::vector<Text*> labels;
            for (const Placed& at : sheet) {
                GameObject* o = createUiObject(scene(), at.text->name, p, at.centre,
                                               {at.text->box.width, at.text->box.height});
                auto* label = o->addComponent<Text>(at.text->text, at.text->box.size);
                label->style = i18n::styleFor(at.text->box, l);
                label->color = Color::white();
                labels.push_back(label);
            }
            test::Ink small = frame(kWindowW, kWindowH, 1);
            test::Ink ref = frame(kWindowW, kWindowH, 4);
            for (std::size_t i = 0; i < sheet.size(); ++i) {
                const Placed& at = sheet[i];
                const i18n::TextBox& b = at.text->box;
                // Line by line: each line puts its baseline on a whole pixel of its own.
                for (const text::TextMesh::Line& line : labels[i]->mesh().lines) {
                    const float top = at.centre.y + line.top, bottom = at.centre.y + line.bottom;
                    SDL_Rect box{static_cast<int>((360 + at.centre.x - b.width / 2) * s),
                                 static_cast<int>((640 - top) * s), static_cast<int>(b.width * s),
                                 static_cast<int>((top - bottom) * s)};
                    test::Compare c = test::compare(small, ref, box);
                    std::string what = fmt::format("{} in {} ({}): \"{}\" misses {:.3f} of its ink, largest "
                                                   "patch {} pixels, adds {:.3f}",
                                                   at.text->name, l, i18n::memberName(l), at.text->text,
                                                   c.missingShare, c.largestBlob, c.extraShare);
                    // A lost mark or stem misses a patch of its own; the hinting may move a bar
                    // of a letter by a pixel or two, which leaves a thin strip.
                    const bool bad = c.missingShare > 0.04f || c.largestBlob > 6 || c.extraShare > 0.08f;
                    EXPECT_FALSE(bad) << what;
                    if (bad)
                        test::saveInk(small, ref, box,
                                      fmt::format("{}/window_text_{}_{}.png", QUILLORY_FRAMES_DIR, l, lines));
                    ++lines;
                }
            }
            destroy(p);
            step();
        }
    }
    EXPECT_GT(lines, 13 * 40);
}

} // namespace
