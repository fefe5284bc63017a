// Small texts with marks drawn through the whole label path (layout, atlas, draw list,
// software renderer) at the output sizes players have, each compared with the same frame drawn
// four times larger and box-filtered down to the output's size. A mark that goes missing, a
// glyph cut by its box or letters that drift apart leave ink of the large frame that the small
// one lacks.
#include <gtest/gtest.h>

#include <algorithm>
#include <fmt/format.h>
#include <string>
#include <vector>

#include <SDL.h>

#include "engine/render/render.h"
#include "engine/text/atlas.h"
#include "engine/text/layout.h"
#include "engine/ui/text.h"
#include "tests/engine/text/ink_compare.h"

using namespace engine;
using namespace engine::ui;
using test::Compare;
using test::Ink;

namespace {

struct Sample {
    const char* script;
    const char* language;
    const char* text;
};

const Sample kSamples[] = {
    {"Latin", "pt", "Nível Màn ıİiğş Přehled ů Ž ñ"},
    {"Vietnamese", "vi", "Bắn nổ bóng Màn chơi Tiếp tục ợ"},
    {"Greek", "el", "Επίπεδο ΐΰ Ώρα ξζ"},
    {"Cyrillic", "ru", "Уровень щуцдр Ўйё ДЩ"},
    {"Devanagari", "hi", "सर्वश्रेष्ठ:0 खेलें के लिए"},
    {"Bengali", "bn", "যুক্তাক্ষর ক্ষমা শ্রী"},
    {"Thai", "th", "ที่นี่ น้ำใจ ก๊วยเตี๋ยว"},
    {"Arabic", "ar", "المحاولات المتبقية لليوم"},
    {"Japanese", "ja", "レベル 続行 ゲーム"},
};
constexpr int kSampleCount = static_cast<int>(std::size(kSamples));
// Canvas units: the small labels of the game's bars and windows, 8.5 to 36 output pixels at
// the sizes below. Every sample is drawn at each, a row apiece.
constexpr float kFontSizes[] = {17, 24};
constexpr int kRows = kSampleCount * 2;
constexpr Vec2 kBox{680, 60};

float rowY(int row) {
    return 600 - static_cast<float>(row) * 70;
}

using TextFrames = test::InkFrames;

TEST_F(TextFrames, MarksStayWholeAtEveryOutputSize) {
    GameObject* p = page();
    for (int row = 0; row < kRows; ++row) {
        const Sample& sample = kSamples[row % kSampleCount];
        GameObject* o = createUiObject(scene(), sample.script, p, {0, rowY(row)}, kBox);
        auto* t = o->addComponent<Text>(sample.text, kFontSizes[row / kSampleCount]);
        t->style.language = sample.language;
        t->setAlignment(text::HAlign::Center, text::VAlign::Middle);
        t->color = Color::white();
    }
    for (auto [w, h] :
         {std::pair{360, 640}, std::pair{450, 800}, std::pair{540, 960}, std::pair{1080, 1920}}) {
        Ink small = frame(w, h, 1);
        Ink ref = frame(w, h, 4);
        const float s = static_cast<float>(w) / 720;
        for (int row = 0; row < kRows; ++row) {
            SDL_Rect box{static_cast<int>((360 - kBox.x / 2) * s),
                         static_cast<int>((640 - rowY(row) - kBox.y / 2) * s), static_cast<int>(kBox.x * s),
                         static_cast<int>(kBox.y * s)};
            Compare c = test::compare(small, ref, box);
            const char* script = kSamples[row % kSampleCount].script;
            const int size = static_cast<int>(kFontSizes[row / kSampleCount]);
            std::string what = fmt::format("{} at size {}, {}x{}", script, size, w, h);
            std::printf("%-11s size %d %4dx%-4d missing %.3f  largest blob %3d  extra %.3f\n", script, size,
                        w, h, static_cast<double>(c.missingShare), c.largestBlob,
                        static_cast<double>(c.extraShare));
            bool bad = c.missingShare > 0.04f || c.largestBlob > 3 || c.extraShare > 0.08f;
            EXPECT_LE(c.missingShare, 0.04f) << what;
            EXPECT_LE(c.largestBlob, 3) << what;
            EXPECT_LE(c.extraShare, 0.08f) << what;
            if (bad)
                test::saveInk(
                    small, ref, box,
                    fmt::format("{}/marks_{}_{}_{}x{}.png", QUILLORY_FRAMES_DIR, script, size, w, h));
        }
    }
}

// A label shown smaller or larger than its canvas (a score pop-up, a window's picture) is
// rasterised at the size it is drawn: its glyph images land on the output pixel for pixel.
TEST_F(TextFrames, AScaledLabelIsRasterisedAtItsDrawnSize) {
    ASSERT_TRUE(Renderer::openOffscreen(450, 800));
    GameObject* holder = createUiObject(scene(), "Holder", page(), {0, 0}, {400, 100});
    holder->transform().setLocalScale({0.8f, 0.8f});
    GameObject* o = createUiObject(scene(), "Label", holder, {}, {400, 100});
    auto* t = o->addComponent<Text>("Nível 100", 30);
    step();
    Renderer::drawFrame();
    EXPECT_FLOAT_EQ(t->pixelScale(), 0.625f * 0.8f);
    const text::TextMesh& m = t->mesh();
    ASSERT_GT(m.quadCount(), 0u);
    // Each quad is as many output pixels wide as its image is on the atlas page.
    for (std::size_t q = 0; q < m.quadCount(); ++q) {
        const text::TextVertex* v = &m.vertices[q * 4];
        float drawn = (v[1].position.x - v[0].position.x) * t->pixelScale();
        float image = (v[1].uv.x - v[0].uv.x) * text::GlyphAtlas::kPageSize;
        EXPECT_NEAR(drawn, image, 0.01f) << "quad " << q;
    }
}

// A new output scale (the window resized) starts the atlas afresh, so glyphs of sizes no
// longer drawn do not pile up; labels lay themselves out again at the new scale. Textures of
// a dropped page stay alive until the next frame begins: the frame being recorded may hold
// quads on them.
TEST_F(TextFrames, TheAtlasIsMadeAgainForANewOutputScale) {
    text::GlyphAtlas& atlas = text::GlyphAtlas::get();
    GameObject* o = createUiObject(scene(), "Label", page(), {}, {600, 100});
    auto* t = o->addComponent<Text>("Přehled ů Ž ñ", 30);
    ASSERT_TRUE(Renderer::openOffscreen(450, 800));
    step();
    Renderer::drawFrame();
    const uint64_t generation = atlas.generation();
    const float small = t->pixelScale();
    EXPECT_GT(atlas.entryCount(), 0u);
    SDL_Texture* page0 = atlas.texture(Renderer::sdl(), 0);
    ASSERT_NE(page0, nullptr);

    atlas.clear(); // mid-frame: the texture is still there to draw with
    int w = 0;
    EXPECT_EQ(SDL_QueryTexture(page0, nullptr, nullptr, &w, nullptr), 0);
    EXPECT_EQ(w, text::GlyphAtlas::kPageSize);
    atlas.beginFrame();

    ASSERT_TRUE(Renderer::openOffscreen(1080, 1920));
    step();
    Renderer::drawFrame();
    EXPECT_GT(atlas.generation(), generation + 1);
    EXPECT_FLOAT_EQ(t->pixelScale(), small * 2.4f);
    EXPECT_EQ(t->mesh().atlasGeneration, atlas.generation());
    EXPECT_LE(atlas.pageCount(), atlas.maxPages);
    EXPECT_LE(atlas.bytes(), std::size_t{4} * text::GlyphAtlas::kPageSize * text::GlyphAtlas::kPageSize *
                                 static_cast<std::size_t>(atlas.maxPages));
}

} // namespace
