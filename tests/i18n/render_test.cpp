// Every text of every language laid out in the box its window gives it: no missing glyph, no
// line wider than the box, nothing cut off.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include "engine/text/layout.h"
#include "i18n/language_index.h"
#include "i18n/text_catalog.h"

using namespace i18n;

TEST(LanguagesRender, EveryTextFitsItsBoxWithoutMissingGlyphs) {
    engine::text::TextStats::reset();
    engine::text::TextLayout layout;
    int laidOut = 0;
    // The largest counts the computed texts can carry.
    for (TableState state : {TableState{0, 20}, TableState{14, 0}}) {
        for (int l : allLanguageIndexes()) {
            for (const CatalogText& t : textCatalog(l, state)) {
                ASSERT_FALSE(t.text.empty()) << t.name << " in " << l;
                const TextBox& b = t.box;
                engine::Rect rect{-b.width / 2, -b.height / 2, b.width, b.height};
                const engine::text::TextMesh& m = layout.build(t.text, styleFor(b, l), rect);
                std::string where = fmt::format("{} in {} ({}): \"{}\"", t.name, l, memberName(l), t.text);
                EXPECT_EQ(m.missingGlyphs, 0) << where;
                EXPECT_TRUE(m.fits) << where << " does not fit " << b.width << " x " << b.height << " at "
                                    << b.minSize;
                EXPECT_FALSE(m.truncated) << where;
                for (const auto& line : m.lines) EXPECT_LE(line.right - line.left, b.width + 0.5f) << where;
                ++laidOut;
            }
        }
    }
    EXPECT_EQ(engine::text::TextStats::missingGlyphs(), 0);
    EXPECT_GT(laidOut, 61 * 40);
}
