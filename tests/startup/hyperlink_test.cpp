/*
 * Checks colours written as text or packed into a number, labels whose anchor tags become tappable
 * links, and the row of characters laid under a label as its underline. The link tests lay out a
 * label on a UI canvas and compare three views of one link: its character span, its boxes and the
 * underline quads that follow the letters in the mesh. Taps go in at screen points worked out from
 * those boxes, and a static hook, set before each test and cleared after it, records the addresses
 * instead of opening them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/ui/button.h"
#include "startup/color_conversion.h"
#include "startup/textlink.h"
#include "startup/underline_text.h"
#include "tests/engine/ui/ui_fixture.h"

using namespace engine;
using startup::ColorAlgorithmConversion;
using startup::HyperlinkInfo;
using startup::Textlink;
using startup::UnderLineText;
using startup::UnderLineType;
using Type = ColorAlgorithmConversion::ColorType;

namespace {

TEST(ColorConversion, HexTextToColourAndBack) {
    EXPECT_EQ(ColorAlgorithmConversion::ColorToHex({255, 255, 255, 255}, Type::RGB), "#FFFFFF");
    EXPECT_EQ(ColorAlgorithmConversion::ColorToHex({255, 255, 255, 255}, Type::RGBA), "#FFFFFFFF");
    EXPECT_EQ(ColorAlgorithmConversion::ColorToHex({9, 136, 129, 10}, Type::RGBA), "#0988810A");

    struct Case {
        const char* text;
        Type type;
        text::Rgba expect;
    };
    // The sharp is optional. A three or four digit text doubles each digit, so A gives AA, 170,
    // and 8 gives 88, 136. RGB drops a fourth pair, and RGBA without one gets alpha 255. A wrong
    // length, a blank or a letter past F gives opaque black.
    const Case cases[] = {
        {"#0A0B0C", Type::RGB, {10, 11, 12, 255}},    {"0A0B0C", Type::RGB, {10, 11, 12, 255}},
        {"#0a0b0c80", Type::RGBA, {10, 11, 12, 128}}, {"#0A0B0C80", Type::RGB, {10, 11, 12, 255}},
        {"0A0B0C", Type::RGBA, {10, 11, 12, 255}},    {"#0AB", Type::RGB, {0, 170, 187, 255}},
        {"#0AB8", Type::RGBA, {0, 170, 187, 136}},    {"0A0B0CD", Type::RGB, {0, 0, 0, 255}},
        {"#0G0B0C", Type::RGB, {0, 0, 0, 255}},       {"", Type::RGB, {0, 0, 0, 255}},
        {"# 0A0B0C", Type::RGB, {0, 0, 0, 255}},      {"#0A0B0C0D0E", Type::RGBA, {0, 0, 0, 255}},
    };
    for (const Case& c : cases) {
        // Starts from a colour no case expects, so a refused text must overwrite it with black;
        // leaving the output untouched would fail the comparison.
        text::Rgba out{1, 2, 3, 4};
        ColorAlgorithmConversion::HexToColor(c.text, out, c.type);
        EXPECT_EQ(out, c.expect) << c.text;
    }

    Color teal = ColorAlgorithmConversion::HexToColor("098881");
    EXPECT_EQ(text::Rgba::from(teal), (text::Rgba{0x09, 0x88, 0x81, 255}));
    Log::setQuiet(true);
    for (const char* bad : {"#098881", "09888", "09888G", "0988810"})
        EXPECT_EQ(ColorAlgorithmConversion::HexToColor(bad), Color::black()) << bad;
}

// Red sits in the top byte and alpha in the lowest, so the first colour packs as 00, 80, 01, FF.
// The result is a signed 32-bit number: with every bit set it reads as -1.
TEST(ColorConversion, PackedIntegerRoundsHalvesToEven) {
    // 0.5 × 255 = 127.5 goes to 128; 0.002 × 255 = 0.51 to 1.
    EXPECT_EQ(ColorAlgorithmConversion::ColorRGBAToInt({0, 0.5f, 0.002f, 1}), 0x008001FF);
    EXPECT_EQ(ColorAlgorithmConversion::ColorRGBAToInt({1, 1, 1, 1}), -1);
    EXPECT_EQ(ColorAlgorithmConversion::ColorRGBAToInt({1, 0, 0, 0}), static_cast<int32_t>(0xFF000000u));
    // Channels outside 0 to 1 are clamped before scaling: 2 counts as 1 and -1 as 0, which gives
    // the same number as plain red with alpha 0.
    EXPECT_EQ(ColorAlgorithmConversion::ColorRGBAToInt({2, -1, 0, 0}), static_cast<int32_t>(0xFF000000u));
}

class HyperlinkTest : public test::UiFixture {
  protected:
    void SetUp() override {
        UiFixture::SetUp();
        opened.clear();
        // The hook captures this fixture, so it must not outlive the test; TearDown clears it
        // before the base class does its own clean-up.
        Textlink::openAddress = [this](const std::string& a) { opened.push_back(a); };
    }
    void TearDown() override {
        Textlink::openAddress = nullptr;
        UiFixture::TearDown();
    }
    Textlink* label(const std::string& text, Vec2 size, float fontSize = 30) {
        GameObject* o = ui::createUiObject(scene(), "Agreement", canvasObj, {0, 0}, size);
        auto* t = o->addComponent<Textlink>(text, fontSize);
        // Without this the label adds a child overlay over each link box, as the overlay test
        // below shows; the other tests want the label alone.
        t->_showTestBound = false;
        return t;
    }
    Vec2 screenOf(Textlink* t, Vec2 local) { return t->rectTransform().localToScreen(local); }
    static Vec2 centre(const Rect& r) { return {r.x + r.w / 2, r.y + r.h / 2}; }
    std::vector<std::string> opened;
};

const std::string kAgreement =
    "Agree the <a href=https://quillory.example/privacy.html><color=#098881>Privacy "
    "Policy</color></a> & <a href=https://quillory.example/terms.html>"
    "<color=#098881>Terms of Use</color></a>";

// Indices skip blanks and tags, and EndIndex is one past the last character: 8 letters before the
// first link, 8 + 13 = 21 at its end, one more for the ampersand, then 22 + 10 = 32.
TEST_F(HyperlinkTest, LinksAreCountedInDrawnCharactersAsTheLabelDrawsThem) {
    Textlink* t = label(kAgreement, {700, 60});
    const auto& links = t->currentHyperlinks();
    ASSERT_EQ(links.size(), 2u);
    EXPECT_EQ(links[0].Name, "https://quillory.example/privacy.html");
    EXPECT_EQ(links[0].StartIndex, 8); // "Agreethe"
    EXPECT_EQ(links[0].EndIndex, 21);  // "PrivacyPolicy"
    EXPECT_EQ(links[1].Name, "https://quillory.example/terms.html");
    EXPECT_EQ(links[1].StartIndex, 22); // "&" counts
    EXPECT_EQ(links[1].EndIndex, 32);
    // The same spans the text layout reports for its own links.
    const text::TextMesh& m = t->mesh();
    ASSERT_EQ(m.links.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(m.links[i].firstChar, links[i].StartIndex);
        EXPECT_EQ(m.links[i].endChar, links[i].EndIndex);
        EXPECT_EQ(links[i].BoxList.size(), 1u);
    }
    // The returned text keeps the blanks inside the last link's words though those before them are
    // gone, so it is 34 characters long while the last EndIndex is 32.
    EXPECT_EQ(t->GetOutputText(kAgreement), "AgreethePrivacyPolicy&Terms of Use");

    // An address between quote marks keeps them; the address ends at the first ">".
    EXPECT_EQ(t->GetOutputText("<a href=\"https://q.example/a\">Go</a>"), "Go");
    // GetOutputText also rebuilds the list that hyperlinks() returns, so each call here replaces
    // the links of the text parsed before it.
    ASSERT_EQ(t->hyperlinks().size(), 1u);
    EXPECT_EQ(t->hyperlinks()[0].Name, "\"https://q.example/a\"");
    // A blank in the address is no link.
    t->GetOutputText("<a href=https://q.example/ a>Go</a>");
    EXPECT_TRUE(t->hyperlinks().empty());
}

TEST_F(HyperlinkTest, TapsOpenTheLinkUnderTheFinger) {
    Textlink* t = label(kAgreement, {700, 60});
    step();
    const auto links = t->currentHyperlinks();
    // The second link goes first, so the recorded order shows that the address comes from the
    // place of the tap and not from the order of the list.
    tap(screenOf(t, centre(links[1].BoxList[0])));
    tap(screenOf(t, centre(links[0].BoxList[0])));
    EXPECT_EQ(opened, (std::vector<std::string>{links[1].Name, links[0].Name}));
    // Between the links ("&") and on the plain words nothing opens.
    Rect a = links[0].BoxList[0], b = links[1].BoxList[0];
    tap(screenOf(t, {(a.x + a.w + b.x) / 2, a.y + a.h / 2}));
    tap(screenOf(t, {a.x - 20, a.y + a.h / 2}));
    EXPECT_EQ(opened.size(), 2u);

    // A text without links has none, and a tap on it does nothing.
    t->setText("Agree the Privacy Policy");
    EXPECT_TRUE(t->currentHyperlinks().empty());
    // Underline quads are appended after the character quads, so equal counts mean that no
    // underline is left from the earlier text.
    EXPECT_EQ(t->mesh().quadCount(), static_cast<std::size_t>(t->mesh().characterQuads));
    tap(screenOf(t, {0, 0}));
    EXPECT_EQ(opened.size(), 2u);
}

// The label is 260 wide, too narrow for the sentence, so the link breaks and each part needs its
// own box for taps and its own underline row.
TEST_F(HyperlinkTest, AWrappedLinkGetsABoxAndAnUnderlineRowOnEachLine) {
    Textlink* t =
        label("Read our <a href=https://q.example/privacy.html>privacy policy today</a>", {260, 200});
    step();
    const HyperlinkInfo& link = t->currentHyperlinks().at(0);
    ASSERT_EQ(link.BoxList.size(), 2u);
    const Rect top = link.BoxList[0], bottom = link.BoxList[1];
    EXPECT_GT(top.y, bottom.y + bottom.h - 1); // the second box is on the line below
    EXPECT_LT(bottom.x, top.x);

    // The underline pieces: the underscore's width apart, 5 wider than that, hanging 8 below
    // each box, in the underline colour, from the box's left edge.
    const text::TextMesh& m = t->mesh();
    // Each quad has four vertices, and the quads from characterQuads on belong to the underline.
    // Vertices 0 and 1 are the top corners and 3 is the lower left one, which the width and height
    // sums below rely on.
    const std::size_t first = static_cast<std::size_t>(m.characterQuads);
    ASSERT_GT(m.quadCount(), first + 2);
    std::vector<float> rows;
    float w = 0;
    for (std::size_t q = first; q < m.quadCount(); ++q) {
        const text::TextVertex* v = &m.vertices[q * 4];
        EXPECT_EQ(v[0].color, (text::Rgba{0x09, 0x88, 0x81, 255}));
        float pw = v[1].position.x - v[0].position.x;
        EXPECT_NEAR(v[0].position.y - v[3].position.y, 8, 1e-4);
        EXPECT_EQ(v[0].position.y, v[1].position.y);
        // The first piece sets the step w, its width less 5, and the others must agree. With an
        // underscore 15 wide, pieces are 20 wide and start every 15, so neighbours overlap by 5
        // and the line shows no gaps.
        if (w == 0) w = pw - 5;
        EXPECT_NEAR(pw, w + 5, 1e-4);
        if (rows.empty() || rows.back() != v[0].position.y) {
            rows.push_back(v[0].position.y);
        } else {
            EXPECT_NEAR(v[0].position.x - m.vertices[(q - 1) * 4].position.x, w, 1e-3);
        }
    }
    ASSERT_EQ(rows.size(), 2u);
    // The gap is a share of the font size, so it scales with the letters. The first row must also
    // stay above the top of the second line's box.
    const float gap = Textlink::kUnderlineGap * m.fontSize;
    EXPECT_LE(rows[0], top.y - gap + 1e-3f);
    EXPECT_GT(rows[0], bottom.y + bottom.h);
    EXPECT_LE(rows[1], bottom.y - gap + 1e-3f);
    EXPECT_GT(w, 0);
    EXPECT_FLOAT_EQ(m.vertices[first * 4].position.x, top.x);

    // A tap on either line opens the link.
    tap(screenOf(t, centre(top)));
    tap(screenOf(t, centre(bottom)));
    EXPECT_EQ(opened, (std::vector<std::string>(2, "https://q.example/privacy.html")));
}

// Links written in letters that sit on the baseline (Thai, Latin words without descenders)
// are underlined as clear of their letters as those with descenders, and all the links of a
// line at one height.
TEST_F(HyperlinkTest, UnderlinesClearTheLettersAndShareTheirLinesHeight) {
    const std::string thai = "ยอมรับ<a href=https://q.example/privacy.html><color=#098881>นโยบายความเป็นส่วนตัว"
                             "</color></a> และ <a href=https://q.example/terms.html><color=#098881>"
                             "ข้อกำหนดการใช้งาน</color></a>";
    for (const std::string& line : {kAgreement, thai,
                                    std::string("<a href=https://q.example/a>oven</a> and "
                                                "<a href=https://q.example/b>glyph</a>")}) {
        SCOPED_TRACE(line);
        Textlink* t = label(line, {700, 60}, 26);
        const text::TextMesh& m = t->mesh();
        ASSERT_EQ(m.lines.size(), 1u);
        // Starts at the baseline and moves down just for letters that reach below it, so links
        // without descenders are measured from the baseline.
        float ink = m.lines[0].baseline; // the lowest point of the links' letters
        for (const HyperlinkInfo& link : t->currentHyperlinks())
            for (int i = link.StartIndex * 4; i < link.EndIndex * 4; ++i)
                ink = std::min(ink, m.vertices[static_cast<std::size_t>(i)].position.y);
        const std::size_t first = static_cast<std::size_t>(m.characterQuads);
        ASSERT_GT(m.quadCount(), first);
        const float row = m.vertices[first * 4].position.y;
        for (std::size_t q = first; q < m.quadCount(); ++q)
            EXPECT_FLOAT_EQ(m.vertices[q * 4].position.y, row);
        EXPECT_LE(row, ink - Textlink::kUnderlineGap * m.fontSize + 1e-3f);
        // Holds even where no letter dips below the baseline: kUnderlineClear reserves room as a
        // share of the font size, and the gap is added to it.
        EXPECT_LE(row, m.lines[0].baseline -
                           (Textlink::kUnderlineClear + Textlink::kUnderlineGap) * m.fontSize + 1e-3f);
        EXPECT_GE(row, m.lines[0].bottom - Textlink::kUnderlineGap * m.fontSize -
                           1e-3f); // still under its own line
        t->gameObject().setActive(false);
    }
}

// At size 30 a height of 40 has room for one line, and the link is on the second. The link stays
// in the list, but without boxes there is nothing to tap or underline.
TEST_F(HyperlinkTest, ALinkCutOffByTheLabelsHeightCannotBeTapped) {
    Textlink* t = label("Terms apply\n<a href=https://q.example/terms.html>Terms of Use</a>", {400, 40});
    step();
    const auto& links = t->currentHyperlinks();
    ASSERT_EQ(links.size(), 1u);
    EXPECT_TRUE(links[0].BoxList.empty());
    EXPECT_TRUE(t->mesh().truncated);
    EXPECT_EQ(t->mesh().quadCount(), static_cast<std::size_t>(t->mesh().characterQuads)); // no underline
    EXPECT_EQ(t->tapAt({0, -10}), nullptr);
    EXPECT_TRUE(opened.empty());
}

TEST_F(HyperlinkTest, TestOverlaysShowTheLinkBoxesWhenAskedFor) {
    GameObject* o = ui::createUiObject(scene(), "Line", canvasObj, {0, 0}, {700, 60});
    // Added without the label helper, so _showTestBound keeps its default and the overlays appear;
    // the second label has it switched off for comparison.
    auto* t = o->addComponent<Textlink>(kAgreement, 30.f);
    Textlink* quiet = label(kAgreement, {700, 60});
    step();
    // Addresses hold slashes, so the overlays are found by name among the children.
    auto child = [&](const std::string& name) -> GameObject* {
        for (GameObject* c : o->transform().children())
            if (c->name() == name) return c;
        return nullptr;
    };
    GameObject* box = child("GOBoundBox[https://quillory.example/terms.html]");
    ASSERT_NE(box, nullptr);
    ASSERT_NE(child("GOBoundBox[https://quillory.example/privacy.html]"), nullptr);
    const Rect r = t->currentHyperlinks()[1].BoxList[0];
    auto* img = box->getComponent<ui::Image>();
    EXPECT_FALSE(img->raycastTarget);
    EXPECT_FLOAT_EQ(img->color.a, 0.2f);
    EXPECT_EQ(box->getComponent<ui::RectTransform>()->size(), (Vec2{r.w, r.h}));
    EXPECT_EQ(box->getComponent<ui::RectTransform>()->screenCenter(), screenOf(t, centre(r)));
    // The overlays do not take the tap from the link.
    tap(box->getComponent<ui::RectTransform>()->screenCenter());
    EXPECT_EQ(opened, (std::vector<std::string>{"https://quillory.example/terms.html"}));
    EXPECT_EQ(quiet->gameObject().transform().childCount(), 0u);
}

class UnderlineTest : public test::UiFixture {
  protected:
    ui::Text* label(const std::string& text, Vec2 size = {300, 50}) {
        GameObject* o = ui::createUiObject(scene(), "Privacy", canvasObj, {100, 200}, size);
        auto* t = o->addComponent<ui::Text>(text, 28.f);
        t->setAlignment(text::HAlign::Center, text::VAlign::Middle);
        return t;
    }
};

// The count is the label's width over one underscore's width, rounded, plus one. Two underscores
// are two wide, so the row is three.
TEST_F(UnderlineTest, TheRowHoldsOneCharacterMoreThanTheLabelIsWide) {
    ui::Text* twice = label("__");
    auto* u = twice->gameObject().addComponent<UnderLineText>(UnderLineType::Bottom, twice);
    u->showUnderLine();
    ASSERT_NE(u->linkText(), nullptr);
    EXPECT_EQ(u->linkText()->text(), "___");

    // The copy lies over the label exactly, looks like it and takes no taps.
    GameObject& copy = u->linkText()->gameObject();
    EXPECT_EQ(copy.name(), "Underline");
    EXPECT_EQ(copy.transform().parent(), &twice->gameObject().transform());
    EXPECT_EQ(copy.getComponent<ui::RectTransform>()->screenCenter(), twice->rectTransform().screenCenter());
    EXPECT_EQ(copy.getComponent<ui::RectTransform>()->size(), twice->rectTransform().size());
    EXPECT_EQ(u->linkText()->style, twice->style);
    EXPECT_FALSE(u->linkText()->raycastTarget);

    // A second call reuses the copy and fits it to the label's new width.
    twice->setText("Privacy Policy");
    u->showUnderLine();
    EXPECT_EQ(twice->gameObject().transform().childCount(), 1u);
    // Repeats the component's sum with an underscore of the same size and style. A label 200 wide
    // over an underscore 14 wide is 14.3, rounded to 14, so the row would hold 15.
    ui::Text probe("_", 28.f);
    probe.style = twice->style;
    const int n = roundHalfEven(twice->preferredWidth() / probe.preferredWidth());
    const std::string row = u->linkText()->text();
    EXPECT_GT(n, 4);
    EXPECT_EQ(row.size(), static_cast<std::size_t>(n + 1));
    EXPECT_EQ(row.find_first_not_of('_'), std::string::npos);
}

TEST_F(UnderlineTest, TypeAutoLinkAndClickAction) {
    ui::Text* plain = label("No");
    auto* through = plain->gameObject().addComponent<UnderLineText>(UnderLineType::Center, plain);
    EXPECT_EQ(through->underLineText, "-");
    // With autoLink off, showUnderLine creates nothing; CreateLink below builds the row even so.
    through->autoLink = false;
    through->showUnderLine();
    EXPECT_EQ(through->linkText(), nullptr);

    int clicks = 0;
    through->CreateLink(plain, [&] { ++clicks; });
    through->CreateLink(plain, [&] { clicks += 10; }); // replaces the first action
    ASSERT_NE(through->linkText(), nullptr);
    EXPECT_EQ(through->linkText()->text().substr(0, 1), "-");
    auto* button = plain->gameObject().getComponent<ui::Button>();
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(plain->gameObject().getComponents<ui::Button>().size(), 1u);
    button->click();
    EXPECT_EQ(clicks, 10);

    // Nothing to underline: nothing happens.
    auto* none = plain->gameObject().addComponent<UnderLineText>();
    // Built without a type or a label, so it takes the underscore by default and has no text to
    // measure.
    EXPECT_EQ(none->underLineText, "_");
    none->showUnderLine();
    EXPECT_EQ(none->linkText(), nullptr);
}

} // namespace
