// Faces fetched while the game runs (the web page's per-script files): which are asked for and
// when, and that texts drawn before a face arrived are laid out again with it.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/text/fonts.h"
#include "engine/text/layout.h"

using namespace engine;
using namespace engine::text;

namespace {

constexpr Rect kBox{-300, -100, 600, 200};

class FaceFetchTest : public ::testing::Test {
  protected:
    std::vector<std::string> asked;
    void SetUp() override {
        Log::setQuiet(true);
        Log::clearRecent();
        Fonts::closeAll();
    }
    void TearDown() override {
        Fonts::setFetchable("", nullptr);
        Fonts::closeAll();
    }
    void fetchable(std::string_view list) {
        Fonts::setFetchable(list, [this](const std::string& name) { asked.push_back(name); });
    }
    static int warnings() {
        return static_cast<int>(
            std::count_if(Log::recent().begin(), Log::recent().end(),
                          [](const std::string& l) { return l.find("does not read") != std::string::npos; }));
    }
    static TextStyle style(std::string language) {
        TextStyle s;
        s.size = 32;
        s.language = std::move(language);
        return s;
    }
};

std::filesystem::path systemFace(const char* name) {
    for (const char* dir : {"/usr/share/fonts/opentype/noto", "/usr/share/fonts/truetype/noto"})
        if (std::filesystem::exists(std::filesystem::path(dir) / name))
            return std::filesystem::path(dir) / name;
    return {};
}

TEST_F(FaceFetchTest, ALanguageAsksForItsScriptsFacesOnceAndAgainAfterAFailure) {
    fetchable("# comment\n"
              "NotoSansDevanagari-Regular.ttf 900-97f 200c-200d\n"
              "NotoSansDevanagari-Bold.ttf 900-97f\r\n"
              "NotoSansCJK-Regular.ttc 3040-30ff 4e00-9fff\n"
              "NotoSansThai-Regular.ttf e7f-e01\n"   // a range that ends before it starts
              "NotoSansThai-Bold.ttf e01-zz\n"       // not a number
              "../NotoSansLao-Regular.ttf e80-eff\n" // a path, not a name
              "NotoSansLao-Bold.ttf\n");             // no characters
    EXPECT_EQ(warnings(), 4);

    Fonts::fetchFacesFor("hi");
    EXPECT_EQ(asked,
              (std::vector<std::string>{"NotoSansDevanagari-Regular.ttf", "NotoSansDevanagari-Bold.ttf"}));
    EXPECT_EQ(Fonts::fetchesPending(), 2);
    Fonts::fetchFacesFor("hi-IN"); // on their way: not asked twice
    EXPECT_EQ(asked.size(), 2u);

    Fonts::faceFailed("NotoSansDevanagari-Regular.ttf", "HTTP 404");
    EXPECT_EQ(Fonts::fetchesPending(), 1);
    EXPECT_TRUE(std::any_of(Log::recent().begin(), Log::recent().end(), [](const std::string& l) {
        return l.find("NotoSansDevanagari-Regular.ttf could not be fetched (HTTP 404)") != std::string::npos;
    }));
    Fonts::fetchFacesFor("hi"); // the next need asks again
    ASSERT_EQ(asked.size(), 3u);
    EXPECT_EQ(asked.back(), "NotoSansDevanagari-Regular.ttf");

    asked.clear();
    Fonts::fetchFacesFor("ja");
    EXPECT_EQ(asked, std::vector<std::string>{"NotoSansCJK-Regular.ttc"});
    for (const char* language : {"en", "ru", "th", "lo"}) Fonts::fetchFacesFor(language);
    EXPECT_EQ(asked.size(), 1u)
        << "faces that are not listed, or whose line does not read, are not asked for";
}

TEST_F(FaceFetchTest, ACharacterNoFaceHereDrawsAsksForTheFaceThatDrawsIt) {
    // No installed face draws U+E000; the list says the whole CJK face would.
    fetchable("NotoSansCJK-Regular.ttc 20-7e e000\nNotoSansCJK-Bold.ttc e001\n");
    TextLayout layout;
    EXPECT_EQ(layout.build("Tap \uE000", style("en"), kBox).missingGlyphs, 1);
    EXPECT_EQ(asked, std::vector<std::string>{"NotoSansCJK-Regular.ttc"});
    TextLayout other;
    other.build("\uE000\uE000", style("en"), kBox);
    TextStyle bold = style("en");
    bold.fontStyle = FontStyle::Bold;
    other.build("A", bold, kBox); // drawn by the faces here
    EXPECT_EQ(asked.size(), 1u)
        << "a face on its way, or one whose whole face lacks the character, is not asked for";

    // Drawn as a box while its face is on its way, but not told as missing until the face fails.
    auto toldMissing = [] {
        return std::any_of(Log::recent().begin(), Log::recent().end(), [](const std::string& l) {
            return l.find("no font has a glyph for U+E000") != std::string::npos;
        });
    };
    EXPECT_FALSE(toldMissing());
    Fonts::faceFailed("NotoSansCJK-Regular.ttc", "no answer: offline?");
    TextLayout after;
    EXPECT_EQ(after.build("\uE000 again", style("en"), kBox).missingGlyphs, 1);
    EXPECT_TRUE(toldMissing());
}

TEST_F(FaceFetchTest, TextsDrawnBeforeAFaceArrivedAreLaidOutAgainWithIt) {
    std::filesystem::path whole = systemFace("NotoSansCJK-Regular.ttc");
    std::filesystem::path part = systemFace("NotoSansAdlam-Regular.ttf");
    if (whole.empty() || part.empty()) GTEST_SKIP() << "fonts-noto-cjk and fonts-noto-core are not installed";
    fetchable("NotoSansCJK-Regular.ttc 3040-30ff 4e00-9fff\n");
    // What is here of the face draws no Japanese (a face of another script stands in for the part).
    Fonts::faceArrived("NotoSansCJK-Regular.ttc", part);
    TextLayout layout;
    const TextMesh& before = layout.build("日本語", style("ja"), kBox);
    EXPECT_EQ(before.missingGlyphs, 3);
    uint64_t revision = layout.revision();
    uint64_t generation = Fonts::generation();

    Fonts::faceArrived("NotoSansCJK-Regular.ttc", whole);
    EXPECT_GT(Fonts::generation(), generation);
    const TextMesh& after = layout.build("日本語", style("ja"), kBox);
    EXPECT_GT(layout.revision(), revision);
    EXPECT_EQ(after.missingGlyphs, 0);
    EXPECT_EQ(after.vertices.size(), 3u * 4u);
}

} // namespace
