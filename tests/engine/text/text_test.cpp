/*
 * Checks text layout from a string to its mesh, mostly by counting quads and comparing their
 * positions. The rule behind most tests is one quad of four vertices per drawn character, in
 * source order, even where several characters share a glyph or a glyph is missing. Fonts, glyph
 * pages, statistics, the log and the default language are shared by the whole process, so tests
 * that depend on them reset them first or put them back afterwards.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/core/log.h"
#include "engine/text/atlas.h"
#include "engine/text/fonts.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include "engine/text/layout.h"
#include "tests/engine/text/display_order.h"

using namespace engine;
using namespace engine::text;

namespace {

// Centred on the origin. x and y are the lower left corner because y grows upwards, so the top
// edge is at -100 + 200 = 100.
constexpr Rect kBox{-300, -100, 600, 200};

class TextTest : public ::testing::Test {
  protected:
    // Clears the counts and the log but not the opened fonts or glyph pages; tests that need those
    // empty close them themselves.
    void SetUp() override {
        Log::setQuiet(true);
        Log::clearRecent();
        TextStats::reset();
    }
    TextStyle style(float size = 32) {
        TextStyle s;
        s.size = size;
        return s;
    }
};

using test::displayOrderArabic;

// Each quad has four vertices in a row, the first on its left side and the second on its right, so
// quad 2 begins at vertex 8. q counts drawn characters in source order, not from left to right.
float quadLeft(const TextMesh& m, int q) {
    return m.vertices[static_cast<std::size_t>(q) * 4].position.x;
}
float quadRight(const TextMesh& m, int q) {
    return m.vertices[static_cast<std::size_t>(q) * 4 + 1].position.x;
}

TEST_F(TextTest, FourVerticesPerDrawnCharacterInEveryScript) {
    struct Case {
        const char* name;
        std::string text;
        std::string language;
    } cases[] = {
        {"latin", "Tap to continue, then Withdraw $50!", "en"},
        {"arabic", "اضغط للمتابعة لا إله", "ar"},
        {"arabic display order", displayOrderArabic("اضغط للمتابعة 150 ﷼"), "ar"},
        {"hindi", "जारी रखने के लिए टैप करें क्षत्रिय", "hi"},
        {"bengali", "চালিয়ে যেতে আলতো চাপুন", "bn"},
        {"thai", "แตะเพื่อดำเนินการต่อ", "th"},
        {"amharic", "ለመቀጠል መታ ያድርጉ ብር", "am"},
        {"japanese", "タップして続行 5000円", "ja"},
        {"two lines", "Best\nLevel 12", "en"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TextLayout layout;
        TextStyle st = style();
        st.language = c.language;
        const TextMesh& m = layout.build(c.text, st, kBox);
        // Worked out from the text alone, without a layout, so it is an independent count to hold
        // the mesh against. Spaces and line breaks are not counted.
        int drawn = countDrawnCharacters(c.text);
        EXPECT_GT(drawn, 0);
        EXPECT_EQ(m.vertices.size(), static_cast<std::size_t>(4 * drawn));
        EXPECT_EQ(m.characterQuads, drawn);
        EXPECT_EQ(m.chars.size(), static_cast<std::size_t>(drawn));
        EXPECT_EQ(m.missingGlyphs, 0);
    }
    // The total over all the scripts, so a glyph missing in any of them shows here too.
    EXPECT_EQ(TextStats::missingGlyphs(), 0);
}

TEST_F(TextTest, ColourElementDrawsNothingAndColoursItsText) {
    TextLayout layout;
    TextStyle st = style();
    st.color = Color::white();
    const TextMesh& m = layout.build("a<color=#FF000080>b c</color>d<color=#00ff00>e</color>", st, kBox);
    ASSERT_EQ(m.quadCount(), 5u); // a b c d e
    auto col = [&](int q) { return m.vertices[static_cast<std::size_t>(q) * 4].color; };
    EXPECT_EQ(col(0), (Rgba{255, 255, 255, 255}));
    // The last two hex digits are alpha: 80 is 128. A colour written without them, like the green
    // one, is opaque.
    EXPECT_EQ(col(1), (Rgba{255, 0, 0, 128}));
    EXPECT_EQ(col(2), (Rgba{255, 0, 0, 128}));
    // Closing the element brings back the style's own colour.
    EXPECT_EQ(col(3), (Rgba{255, 255, 255, 255}));
    EXPECT_EQ(col(4), (Rgba{0, 255, 0, 255}));
    // The characters keep their place in the source text.
    EXPECT_EQ(m.chars[1].sourceOffset, 18u);
}

TEST_F(TextTest, MarkupThatIsNotAnElementIsShownAsWritten) {
    // Markup shown as text counts character by character: "<color=#FF0000>" has 15, so with "open"
    // it makes 19.
    struct Case {
        std::string text;
        int quads;
    } cases[] = {
        {"a < b", 3},                              // a lone "<"
        {"<color=#FF0000>open", 19},               // never closed
        {"x</color>", 9},                          // closed without an opening
        {"<color=nocolour>x</color>", 16 + 1 + 8}, // not a colour (reported)
        {"<color=#F00>ok</color>", 2},             // short form
        {"plain <b>bold</b>", 16},                 // other tags are text
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        TextLayout layout;
        EXPECT_EQ(static_cast<int>(layout.build(c.text, style(), kBox).quadCount()), c.quads);
        // The count made without a layout must judge markup just as the layout does, or callers
        // that rely on it would expect another number of quads.
        EXPECT_EQ(countDrawnCharacters(c.text), c.quads);
    }
    bool told = std::any_of(Log::recent().begin(), Log::recent().end(),
                            [](const std::string& l) { return l.find("nocolour") != std::string::npos; });
    EXPECT_TRUE(told);
    TextLayout plain;
    TextStyle st = style();
    st.richText = false;
    // With rich text off, even a valid element is text: 15 + 1 + 8 = 24.
    EXPECT_EQ(plain.build("<color=#FF0000>x</color>", st, kBox).quadCount(), 24u);
}

TEST_F(TextTest, LinksAreReportedInDrawnCharacters) {
    TextLayout layout;
    const TextMesh& m = layout.build(
        "Read the <a href=https://q.example/privacy.html><color=#098881>Privacy Policy</color></a> now",
        style(), {-340, -200, 680, 400});
    ASSERT_EQ(m.links.size(), 1u);
    EXPECT_EQ(m.links[0].address, "https://q.example/privacy.html");
    // Indexes count drawn characters from 0, and endChar is one past the last: 7 + 13 = 20.
    // Neither the spaces nor the colour element inside the link take a number.
    EXPECT_EQ(m.links[0].firstChar, 7); // "Readthe"
    EXPECT_EQ(m.links[0].endChar, 20);  // + "PrivacyPolicy"
    EXPECT_EQ(m.quadCount(), 23u);
}

TEST_F(TextTest, RightToLeftTextReadsFromTheRight) {
    TextLayout layout;
    TextStyle st = style();
    // Logical order: the first letter is drawn rightmost; the number keeps its own order.
    const TextMesh& m = layout.build("مرحبا 123", st, kBox);
    // Quads 0 to 4 are the letters and 5 to 7 the digits, in source order, whatever their place on
    // the line.
    ASSERT_EQ(m.quadCount(), 8u);
    EXPECT_GT(quadLeft(m, 0), quadLeft(m, 4));
    EXPECT_LT(quadLeft(m, 5), quadLeft(m, 6)); // 1 left of 2
    EXPECT_LT(quadLeft(m, 6), quadLeft(m, 7));
    EXPECT_LT(quadRight(m, 7), quadLeft(m, 4)); // the number stands left of the word

    // Display order: the string already runs left to right.
    TextLayout shaped;
    std::string visual = displayOrderArabic("مرحبا بكم");
    const TextMesh& v = shaped.build(visual, st, kBox);
    for (std::size_t q = 1; q < v.quadCount(); ++q)
        EXPECT_LE(quadLeft(v, static_cast<int>(q) - 1), quadLeft(v, static_cast<int>(q)));
    EXPECT_EQ(v.missingGlyphs, 0);
}

TEST_F(TextTest, DisplayOrderRightToLeftTextWrapsFromItsEnd) {
    TextLayout layout;
    std::string visual = displayOrderArabic("اضغط للمتابعة واحصل على المكافأة الآن من فضلك");
    const TextMesh& m = layout.build(visual, style(28), {0, -400, 220, 400});
    // Without a second line the loop below would check nothing and pass.
    ASSERT_GE(m.lines.size(), 2u);
    // The reading starts at the string's right end, so the first line holds its last words.
    for (std::size_t i = 1; i < m.lines.size(); ++i)
        EXPECT_LT(m.lines[i].firstChar, m.lines[i - 1].firstChar);
    // The first line holds the end of the string, so its range stops at the last drawn character.
    EXPECT_EQ(m.lines[0].endChar, countDrawnCharacters(visual));
    // Only the choice of lines runs backwards; inside a line the characters still go from left to
    // right.
    for (const auto& line : m.lines)
        for (int q = line.firstChar + 1; q < line.endChar; ++q) EXPECT_LE(quadLeft(m, q - 1), quadLeft(m, q));
}

TEST_F(TextTest, ClusterQuadIsSharedAmongItsCharacters) {
    TextLayout layout;
    TextStyle st = style(48);
    st.language = "hi";
    // क्ष: three characters shaped into one conjunct glyph.
    const TextMesh& m = layout.build("क्ष", st, kBox);
    ASSERT_EQ(m.quadCount(), 3u);
    // The outer edges of the three quads together are the width of the one glyph.
    float width = quadRight(m, 2) - quadLeft(m, 0);
    EXPECT_GT(width, 10.f);
    for (int q = 0; q < 2; ++q) {
        // Neighbours share an edge, so the glyph is cut without a gap or overlap. A width of 30
        // would give 10 each, give or take a pixel for rounding.
        EXPECT_FLOAT_EQ(quadRight(m, q), quadLeft(m, q + 1));
        EXPECT_NEAR(quadRight(m, q) - quadLeft(m, q), width / 3, 1.f); // whole pixels
    }
    // Right to left: the lam-alef ligature gives lam the right half.
    TextLayout ar;
    const TextMesh& a = ar.build("لا", st, kBox);
    ASSERT_EQ(a.quadCount(), 2u);
    // Character 0 is lam and character 1 alef. Lam's left edge meets alef's right edge, so the
    // slices run from right to left with the reading.
    EXPECT_FLOAT_EQ(quadLeft(a, 0), quadRight(a, 1));
}

TEST_F(TextTest, WrapsAtWordsInsideTheWidth) {
    TextLayout layout;
    Rect narrow{0, -400, 220, 400};
    const TextMesh& m = layout.build("The AD failed to play. Please try again later", style(28), narrow);
    ASSERT_GT(m.lines.size(), 2u);
    for (std::size_t q = 0; q < m.quadCount(); ++q) {
        // 3 units of slack, as a glyph's quad may reach a little beyond the width that its line
        // was measured by.
        EXPECT_GE(quadLeft(m, static_cast<int>(q)), narrow.x - 3);
        EXPECT_LE(quadRight(m, static_cast<int>(q)), narrow.x + narrow.w + 3);
    }
    // Lines start at word starts.
    for (const auto& line : m.lines) {
        // firstChar indexes the drawn characters, and sourceOffset leads from there back to the
        // byte in the text.
        uint32_t off = m.chars[static_cast<std::size_t>(line.firstChar)].sourceOffset;
        EXPECT_TRUE(off == 0 || std::string("The AD failed to play. Please try again later")[off - 1] == ' ');
    }
    EXPECT_LT(m.lines[1].baseline, m.lines[0].baseline);
    EXPECT_TRUE(m.fits);
}

TEST_F(TextTest, KoreanWrapsBetweenWordsOnly) {
    const std::string text = "광고를 재생하지 못했습니다. 잠시 후 다시 시도해 주세요";
    TextStyle st = style(28);
    // By Unicode's default rules a line may break between any two Hangul syllables, so keeping
    // words whole needs a rule of its own for Korean.
    st.language = "ko";
    TextLayout layout;
    const TextMesh& m = layout.build(text, st, Rect{0, -400, 230, 400});
    ASSERT_GT(m.lines.size(), 1u);
    for (const auto& line : m.lines) {
        uint32_t off = m.chars[static_cast<std::size_t>(line.firstChar)].sourceOffset;
        // Offsets count UTF-8 bytes. No byte of a multi-byte character equals a space, so looking
        // at the single byte before the line is enough.
        EXPECT_TRUE(off == 0 || text[off - 1] == ' ') << off;
    }
}

TEST_F(TextTest, BestFitShrinksALongTextIntoItsBox) {
    TextStyle st = style();
    st.bestFit = true;
    st.minSize = 10;
    st.maxSize = 40;
    Rect box{-150, -40, 300, 80};
    TextLayout longText;
    const TextMesh& m =
        longText.build("Withdraw cash when you get $50 and keep playing every level to earn more", st, box);
    EXPECT_LT(m.fontSize, 40.f);
    EXPECT_GE(m.fontSize, 10.f);
    EXPECT_TRUE(m.fits);
    EXPECT_FALSE(m.truncated);
    // The box's y is its lower edge, so the last line must end above it, with half a unit for
    // rounding.
    EXPECT_GE(m.lines.back().bottom, box.y - 0.5f);
    EXPECT_EQ(
        static_cast<int>(m.quadCount()),
        countDrawnCharacters("Withdraw cash when you get $50 and keep playing every level to earn more"));
    // One size larger would not fit.
    TextStyle bigger = st;
    // With best fit off the size is taken as given. One more than the chosen size failing to fit
    // shows that the search did not stop too early.
    bigger.bestFit = false;
    bigger.size = m.fontSize + 1;
    TextLayout probe;
    EXPECT_FALSE(
        probe.build("Withdraw cash when you get $50 and keep playing every level to earn more", bigger, box)
            .fits);

    TextLayout shortText;
    // A short text grows to maxSize and not beyond, although the style's own size is 32.
    EXPECT_EQ(shortText.build("Play", st, box).fontSize, 40.f);
    // A text too long even at the smallest size uses the smallest size.
    TextLayout huge;
    std::string lots(400, 'W');
    EXPECT_EQ(huge.build(lots, st, box).fontSize, 10.f);
}

TEST_F(TextTest, AlignmentPlacesLinesInTheRectangle) {
    Rect box{-200, -100, 400, 200};
    struct Case {
        HAlign h;
        VAlign v;
        float expectLeft, expectTop; // NaN: not checked
    };
    TextLayout reference;
    // The expected places come from the text's measured size. At the bottom right, for example, a
    // text 80 wide starts at 200 - 80 = 120.
    Vec2 size = reference.preferredSize("Level", style());
    Case cases[] = {
        {HAlign::Left, VAlign::Top, box.x, box.y + box.h},
        {HAlign::Center, VAlign::Middle, -size.x / 2, size.y / 2},
        {HAlign::Right, VAlign::Bottom, box.x + box.w - size.x, box.y + size.y},
    };
    for (const Case& c : cases) {
        TextStyle st = style();
        st.hAlign = c.h;
        st.vAlign = c.v;
        TextLayout layout;
        const TextMesh& m = layout.build("Level", st, box);
        ASSERT_EQ(m.lines.size(), 1u);
        // The ink of "L" starts a little right of the pen position.
        EXPECT_NEAR(m.lines[0].left, c.expectLeft, 6.f);
        EXPECT_NEAR(m.lines[0].top, c.expectTop, 1.f);
    }
}

TEST_F(TextTest, LinesBelowTheBoxAreDroppedButTheFirstStays) {
    TextLayout layout;
    TextStyle st = style(30);
    const TextMesh& m = layout.build("one\ntwo\nthree", st, {0, 0, 300, 60});
    EXPECT_EQ(m.lines.size(), 1u);
    EXPECT_TRUE(m.truncated);
    EXPECT_EQ(m.quadCount(), 3u); // only "one"
    // Counts the whole text, 3 + 3 + 5, including the lines that were dropped, so it can be larger
    // than the number of quads.
    EXPECT_EQ(m.drawnCharacters, 11);
    TextLayout tiny;
    // The box is lower than a single line, and the first line is kept all the same.
    EXPECT_EQ(tiny.build("one\ntwo", st, {0, 0, 300, 5}).quadCount(), 3u);
    TextLayout overflow;
    st.truncate = false;
    EXPECT_EQ(overflow.build("one\ntwo\nthree", st, {0, 0, 300, 60}).quadCount(), 11u);
}

TEST_F(TextTest, UnchangedInputsReuseTheMesh) {
    TextLayout layout;
    TextStyle st = style();
    layout.build("Remaining times 20", st, kBox);
    // Later checks are relative to this value. Each changed input, be it colour, text, box or
    // default language, must add exactly one.
    uint64_t r = layout.revision();
    layout.build("Remaining times 20", st, kBox);
    EXPECT_EQ(layout.revision(), r);
    st.color = Color::black();
    layout.build("Remaining times 20", st, kBox);
    EXPECT_EQ(layout.revision(), r + 1);
    layout.build("Remaining times 19", st, kBox);
    EXPECT_EQ(layout.revision(), r + 2);
    layout.build("Remaining times 19", st, {0, 0, 10, 10});
    EXPECT_EQ(layout.revision(), r + 3);
    // The style names no language, so the default is an input of the layout although the caller
    // passes the same arguments.
    Fonts::setDefaultLanguage("de");
    layout.build("Remaining times 19", st, {0, 0, 10, 10});
    EXPECT_EQ(layout.revision(), r + 4);
    // The default is shared by the process, so it is put back for the tests that follow.
    Fonts::setDefaultLanguage("en");
}

TEST_F(TextTest, FontsAreOpenedOnlyWhenATextNeedsThem) {
    // Earlier tests may have opened any of these fonts, and glyphs kept on the pages could spare a
    // font from being opened at all.
    Fonts::closeAll();
    GlyphAtlas::get().clear();
    TextLayout latin;
    latin.build("Tap to continue", style(), kBox);
    TextLayout arabic;
    arabic.build("اضغط للمتابعة", style(), kBox);
    EXPECT_TRUE(Fonts::isOpened("NotoSans-Regular.ttf"));
    EXPECT_TRUE(Fonts::isOpened("NotoSansArabic-Regular.ttf"));
    EXPECT_FALSE(Fonts::isOpened("NotoSansCJK-Regular.ttc"));

    // The Han face follows the language: traditional Chinese, then Japanese.
    TextStyle st = style();
    st.language = "zh-Hant";
    TextLayout chinese;
    chinese.build("點擊繼續", st, kBox);
    st.language = "ja";
    TextLayout japanese;
    japanese.build("続行", st, kBox);
    auto faces = Fonts::openedFaces();
    // The number after # is the face within the collection file: 3 for traditional Chinese, 0 for
    // Japanese.
    EXPECT_NE(std::find(faces.begin(), faces.end(), "NotoSansCJK-Regular.ttc#3"), faces.end());
    EXPECT_NE(std::find(faces.begin(), faces.end(), "NotoSansCJK-Regular.ttc#0"), faces.end());
}

TEST_F(TextTest, ASignOfNoScriptFindsTheFaceOfItsBlock) {
    // The baht sign is in the Thai faces only; alone before digits no Thai letter opens them.
    Fonts::closeAll();
    GlyphAtlas::get().clear();
    for (FontStyle weight : {FontStyle::Bold, FontStyle::Regular}) {
        TextStyle st = style();
        st.fontStyle = weight;
        TextLayout layout;
        EXPECT_EQ(layout.build("฿123,456.78", st, kBox).missingGlyphs, 0);
    }
    EXPECT_EQ(TextStats::missingGlyphs(), 0);
}

TEST_F(TextTest, MissingGlyphsAreCountedAndReportedOnce) {
    TextLayout layout;
    const TextMesh& m = layout.build("a\U0010FFFD b \U0010FFFD", style(), kBox);
    // Both occurrences count, while the list of code points and the log name the character once.
    // It is a private use code point, which fonts normally leave empty.
    EXPECT_EQ(m.missingGlyphs, 2);
    EXPECT_EQ(m.quadCount(), 4u); // still one quad per character
    EXPECT_EQ(TextStats::missingGlyphs(), 2);
    EXPECT_EQ(TextStats::missingCodePoints(), std::vector<uint32_t>{0x10FFFD});
    int warnings =
        static_cast<int>(std::count_if(Log::recent().begin(), Log::recent().end(), [](const std::string& l) {
            return l.find("U+10FFFD") != std::string::npos;
        }));
    EXPECT_EQ(warnings, 1);
}

TEST_F(TextTest, SolidQuadsFollowTheCharacterQuads) {
    TextLayout layout;
    // A copy, so the added quad does not end up in the mesh that the layout may hand out again.
    TextMesh m = layout.build("ab", style(), kBox);
    m.addSolidQuad({0, 0}, {10, 0}, {10, -8}, {0, -8}, Rgba{9, 136, 129, 255});
    EXPECT_EQ(m.characterQuads, 2);
    EXPECT_EQ(m.quadCount(), 3u);
    ASSERT_EQ(m.vertices.size(), 12u);
    // Vertices 8 to 11 are the solid quad. Pointing them at a white spot of the glyph page lets it
    // show its plain vertex colour while using the same texture as the letters.
    EXPECT_EQ(m.vertices[8].uv, GlyphAtlas::get().whiteUv());
    EXPECT_EQ(m.vertices[10].position, (Vec2{10, -8}));
}

// Clusters without ink (a control character, a byte order mark, a space) take no place on the
// glyph pages and still give their characters a quad.
TEST_F(TextTest, ClustersWithoutInkAreEmptyEntries) {
    TextLayout layout;
    std::size_t before = GlyphAtlas::get().entryCount();
    // The literal is split before "b" because a hex escape takes every hex digit that follows, so
    // \x7Fb would be read as one number.
    const TextMesh& m = layout.build("a\x01\xEF\xBB\xBF \x7F"
                                     "b",
                                     style(), kBox);
    EXPECT_GE(GlyphAtlas::get().entryCount(), before);
    EXPECT_GE(m.characterQuads, 2); // "a" and "b" at least
    Face* face = Fonts::primary(FontStyle::Regular);
    ASSERT_NE(face, nullptr);
    ClusterGlyph blank{face->ft ? FT_Get_Char_Index(face->ft, ' ') : 0u, 0, 0};
    // FreeType sizes count in 64ths of a pixel, so 32 pixels are 2048.
    const AtlasEntry* e = GlyphAtlas::get().cluster(*face, 32 * 64, std::span(&blank, 1));
    ASSERT_NE(e, nullptr);
    EXPECT_TRUE(e->empty);
    EXPECT_EQ(e->w, 0);
    // Even a cluster with no glyphs at all gets an entry marked empty rather than null.
    const AtlasEntry* none = GlyphAtlas::get().cluster(*face, 32 * 64, {});
    ASSERT_NE(none, nullptr);
    EXPECT_TRUE(none->empty);
}

} // namespace
