// Off-screen frames with a line in each of the game's 60 interface languages (and a close-up
// of the hard scripts), saved as PNG under the build tree's frames/ folder for a person to
// look at. Every text must shape without a missing glyph.
#include <gtest/gtest.h>

#include <filesystem>
#include <fmt/format.h>
#include <string>
#include <vector>

#include <SDL.h>

#include "engine/render/platform.h"
#include "engine/render/render.h"
#include "engine/text/layout.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/text.h"
#include "tests/engine/text/display_order.h"
#include "tests/engine/ui/ui_fixture.h"

using namespace engine;
using namespace engine::ui;

namespace {

// Builds pages of text and images on a UI canvas, draws them into an off-screen renderer and
// checks the outcome. The language table goes row by row into labels, whose meshes are checked for
// glyphs and fit before the page is saved as a picture. Two tests read pixels back through SDL
// instead and compare colours and letter positions. The glyph statistics are shared by every label
// of a test, so they are reset in set-up and read at the end.
struct Sample {
    int number;
    const char* language; // BCP 47
    std::string text;
    bool shaped = false; // Arabic script: handed over in display order, as the game does
};

// "Tap to continue" and the cash-out amount of each language number.
std::vector<Sample> samples() {
    // Keep the rows in number order and without gaps. Pages are cut by position while their titles
    // are computed, so row 16 has to sit at index 15 to open the page titled 16–30.
    return {
        {1, "ja", "タップして続行 5000円"},
        {2, "ko", "계속하려면 탭하세요 50000 원"},
        {3, "en", "Tap to continue $50"},
        {4, "ru", "Нажмите, чтобы продолжить 5000₽"},
        {5, "pt-BR", "Toque para continuar 250R $"},
        {6, "id", "Ketuk untuk melanjutkan RP750000"},
        {7, "fil", "I-tap upang magpatuloy ₱ 2500"},
        {8, "th", "แตะเพื่อดำเนินการต่อ ฿1500"},
        {9, "es-MX", "Toca para continuar Mex$ 1000"},
        {10, "vi", "Chạm để tiếp tục 1000000 ₫"},
        {11, "fr", "Touchez pour continuer 50 €"},
        {12, "de", "Tippen, um fortzufahren €50"},
        {13, "tr", "Devam etmek için dokunun 750₺"},
        {14, "ar-EG", "اضغط للمتابعة 750 £E", true},
        {15, "hi", "जारी रखने के लिए टैप करें ₹4000"},
        {16, "ur", "جاری رکھنے کے لیے ٹیپ کریں 10000 rupees", true},
        {17, "bn", "চালিয়ে যেতে আলতো চাপুন ৳5000"},
        {18, "af", "Tik om voort te gaan R.1000"},
        {19, "en-NG", "Tap to continue ₦25000"},
        {20, "es-CO", "Toca para continuar P 250000"},
        {21, "es-AR", "Tocá para continuar P 10000"},
        {22, "ar-SA", "انقر للمتابعة ﷼150", true},
        {23, "ar-AE", "انقر للمتابعة 150 د.إ", true},
        {24, "am", "ለመቀጠል መታ ያድርጉ ብር 2500"},
        {25, "sw", "Gusa ili kuendelea KSh5000"},
        {26, "en-GH", "Tap to continue ₵500"},
        {27, "es-ES", "Toca para continuar €50"},
        {28, "it", "Tocca per continuare 50€"},
        {29, "nl", "Tik om door te gaan € 50"},
        {30, "ro", "Atingeți pentru a continua 200 L"},
        {31, "el", "Πατήστε για να συνεχίσετε 50€"},
        {32, "pl", "Dotknij, aby kontynuować 200 zł"},
        {33, "sv", "Tryck för att fortsätta 500 kr"},
        {34, "ar-QA", "اضغط للمتابعة 150 ر.ق", true},
        {35, "ar-KW", "اضغط للمتابعة 50 د.ك", true},
        {36, "de-AT", "Tippen, um fortzufahren €50"},
        {37, "de-CH", "Tippen, um fortzufahren CHF50"},
        {38, "nl-BE", "Tik om verder te gaan €50,-"},
        {39, "nb", "Trykk for å fortsette kr500"},
        {40, "ga", "Tapáil chun leanúint ar aghaidh €50"},
        {41, "da", "Tryk for at fortsætte 250kr"},
        {42, "fi", "Jatka napauttamalla 50€"},
        {43, "pt-PT", "Toque para continuar €50"},
        {44, "es-PE", "Toca para continuar S/.150"},
        {45, "es-EC", "Toca para continuar $50"},
        {46, "ms", "Ketik untuk meneruskan RM200"},
        {47, "es-CL", "Toca para continuar CLP$40000"},
        {48, "cs", "Klepnutím pokračujte 1000 Kč"},
        {49, "hu", "Koppintson a folytatáshoz 15000 Ft"},
        {50, "es-VE", "Toca para continuar Bs.S.1500"},
        {51, "uz", "Davom etish uchun bosing Cym500000"},
        {52, "ky", "Улантуу үчүн басыңыз Com2500"},
        {53, "kk", "Жалғастыру үшін түртіңіз 〒15000"},
        {54, "uk", "Торкніться, щоб продовжити ₴1500"},
        {55, "ar-MA", "انقر للمتابعة 500DH", true},
        {56, "ar-DZ", "انقر للمتابعة 5000 دج", true},
        {57, "es-UY", "Tocá para continuar $1500"},
        {58, "es-PY", "Toca para continuar ₲250000"},
        {59, "es-BO", "Toca para continuar Bs300"},
        {60, "zh-Hant-TW", "點擊繼續 2500NT"},
    };
}

class LanguageFrames : public test::UiFixture {
  protected:
    void SetUp() override {
        UiFixture::SetUp();
        // A failed assertion here skips the test body, but TearDown still runs, so the renderer
        // may be closed without having been opened.
        ASSERT_TRUE(Platform::init(true));
        ASSERT_TRUE(Renderer::openOffscreen());
        std::filesystem::create_directories(QUILLORY_FRAMES_DIR);
        // Clears counts left by earlier tests, so the zero checks at the end of a test speak only
        // for its own text.
        text::TextStats::reset();
    }
    // Goes in the reverse order of SetUp: the UI and engine are taken down while the renderer is
    // still open.
    void TearDown() override {
        UiFixture::TearDown();
        Renderer::close();
    }
    // The position is the centre of the box, measured from the parent's centre with y up. The
    // language is set before the caller first asks for the mesh.
    Text* label(GameObject* parent, std::string name, Vec2 pos, Vec2 size, std::string s, float fontSize,
                const char* language = "") {
        GameObject* o = createUiObject(scene(), std::move(name), parent, pos, size);
        auto* t = o->addComponent<Text>(std::move(s), fontSize);
        t->style.language = language;
        t->setAlignment(text::HAlign::Left, text::VAlign::Middle);
        return t;
    }
    // Covers the whole 720x1280 canvas. Its colour is what the pixel checks expect wherever
    // nothing else is drawn, and destroying it clears everything placed on it.
    GameObject* page() {
        GameObject* p = createUiObject(scene(), "Page", canvasObj, {}, {720, 1280});
        p->addComponent<Image>("", Color::rgba8(28, 36, 72));
        return p;
    }
    // Draws a new frame itself, so the picture shows the scene as it is at the call. A failed
    // write is reported but lets the test go on.
    void save(const std::string& name) {
        Renderer::drawFrame();
        std::string file = std::string(QUILLORY_FRAMES_DIR) + "/" + name + ".png";
        EXPECT_TRUE(Renderer::savePng(file)) << file;
    }
};

// Canvas points become pixels as (x + 360, 640 - y): the red panel at (-200, 300) is centred on
// pixel (160, 340).
TEST_F(LanguageFrames, ImagesTextAndClipsDrawWhereTheyShould) {
    GameObject* p = page();
    panel("Red", p, {-200, 300}, {100, 100}, Color::rgba8(255, 0, 0));
    GameObject* bar = panel("Bar", p, {200, 300}, {200, 100}, Color::rgba8(0, 255, 0));
    auto* fill = bar->getComponent<Image>();
    fill->type = Image::Type::Filled;
    // The bar spans pixels 460 to 660 across, so half filled it ends at 560: the probe at 510 is
    // green and the one at 590 is not.
    fill->fillAmount = 0.5f;
    GameObject* view = createUiObject(scene(), "Scroll", p, {0, -300}, {200, 200});
    view->addComponent<ScrollView>();
    // The content is wider than its view: unclipped it would reach from pixel 60 to 660, while the
    // view covers 260 to 460. The probe at 520 lies between the two edges.
    panel("Content", view, {}, {600, 100}, Color::rgba8(0, 0, 255));
    Text* t = label(p, "Label", {0, 0}, {300, 120}, "MMMM", 80);
    t->color = Color::rgba8(255, 255, 0);
    Renderer::drawFrame();

    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 720, 1280, 32, SDL_PIXELFORMAT_RGBA32);
    // A null rectangle reads the whole target, so the surface must be as large as the frame.
    SDL_RenderReadPixels(Renderer::sdl(), nullptr, SDL_PIXELFORMAT_RGBA32, s->pixels, s->pitch);
    auto px = [&](int x, int y) {
        // Rows are stepped by the pitch, which is in bytes and may exceed four times the width.
        // RGBA32 puts red first in memory on any byte order.
        auto* q = static_cast<Uint8*>(s->pixels) + y * s->pitch + x * 4;
        return SDL_Color{q[0], q[1], q[2], 255};
    };
    // The match is exact, so blended edge pixels count as neither colour. Probes therefore sit
    // well inside their shapes.
    auto is = [](SDL_Color c, int r, int g, int b) { return c.r == r && c.g == g && c.b == b; };
    EXPECT_TRUE(is(px(160, 340), 255, 0, 0));
    EXPECT_TRUE(is(px(510, 340), 0, 255, 0));  // the filled half
    EXPECT_TRUE(is(px(590, 340), 28, 36, 72)); // the empty half shows the page
    EXPECT_TRUE(is(px(360, 940), 0, 0, 255));  // content inside the view
    EXPECT_TRUE(is(px(520, 940), 28, 36, 72)); // and clipped outside it
    int yellow = 0;
    // These bounds are the label's own box: 300 by 120 around pixel (360, 640).
    for (int y = 580; y < 700; ++y)
        for (int x = 210; x < 510; ++x) yellow += is(px(x, y), 255, 255, 0);
    EXPECT_GT(yellow, 1500); // four large glyphs, solid inside
    SDL_FreeSurface(s);
}

TEST_F(LanguageFrames, EveryInterfaceLanguageDrawsWithoutMissingGlyphs) {
    auto all = samples();
    // Guards the indexing below: four pages of 15 rows read exactly 60 entries.
    ASSERT_EQ(all.size(), 60u);
    constexpr int kPerFrame = 15;
    for (int f = 0; f < 4; ++f) {
        GameObject* p = page();
        label(p, "Title", {0, 600}, {680, 60},
              fmt::format("Languages {}–{}", f * kPerFrame + 1, f * kPerFrame + kPerFrame), 30)
            ->color = Color::rgba8(255, 214, 90);
        for (int i = 0; i < kPerFrame; ++i) {
            const Sample& s = all[static_cast<std::size_t>(f * kPerFrame + i)];
            // Rows are 70 high and 76 apart, so they never touch. The last one sits at 520 - 14 *
            // 76 = -544, with its lower edge at -579, still above the canvas bottom at -640.
            float y = 520 - static_cast<float>(i) * 76;
            label(p, "Number", {-310, y}, {60, 70}, std::to_string(s.number), 26)->color =
                Color::rgba8(150, 170, 220);
            std::string shown = s.shaped ? test::displayOrderArabic(s.text) : s.text;
            // An empty text would have no glyph to miss and could pass the checks below unnoticed.
            ASSERT_FALSE(shown.empty()) << s.number;
            Text* t = label(p, s.language, {40, y}, {620, 70}, shown, 34, s.language);
            // Lets long translations shrink from 34 down to 16. It has to come before the mesh is
            // read, as the fit check depends on it.
            t->setBestFit(true, 16, 34);
            const text::TextMesh& m = t->mesh();
            EXPECT_EQ(m.missingGlyphs, 0) << "language " << s.number;
            // One quad is expected for each drawn character, which also catches characters dropped
            // without being counted as missing. The count uses the string handed to the label, not
            // the table's text.
            EXPECT_EQ(static_cast<int>(m.quadCount()), text::countDrawnCharacters(shown))
                << "language " << s.number;
            EXPECT_TRUE(m.fits) << "language " << s.number;
        }
        step();
        save(fmt::format("languages_{}", f + 1));
        // The page goes, and a step runs, before the next is built, so its rows don't show through
        // in the following picture.
        destroy(p);
        step();
    }
    // Wider than the checks per row: this total also takes in the titles and numbers of all four
    // pages.
    EXPECT_EQ(text::TextStats::missingGlyphs(), 0);
    for (uint32_t cp : text::TextStats::missingCodePoints())
        ADD_FAILURE() << fmt::format("U+{:04X} has no glyph", cp);
}

// The Arabic and Urdu lines appear twice, once as stored and once in display order, so the two can
// be compared in the picture.
TEST_F(LanguageFrames, HardScriptsCloseUp) {
    GameObject* p = page();
    struct Line {
        const char* language;
        std::string text;
        bool shaped;
    } lines[] = {
        {"ar", "اضغط للمتابعة 150 ﷼ (منطقي)", false},
        {"ar", "اضغط للمتابعة 150 ﷼ (مشكّل)", true},
        {"ur", "جاری رکھنے کے لیے ٹیپ کریں", false},
        {"ur", "جاری رکھنے کے لیے ٹیپ کریں", true},
        {"hi", "क्षत्रिय संयुक्ताक्षर श्री द्वार", false},
        {"bn", "যুক্তাক্ষর ক্ষমা শ্রী কোথায়", false},
        {"th", "ที่นี่ น้ำใจ ก๊วยเตี๋ยว", false},
        {"am", "ለመቀጠል መታ ያድርጉ", false},
        {"ja", "レベル 続行 5000円", false},
        {"ko", "계속하려면 탭하세요", false},
        {"zh-Hant", "點擊繼續 語言 選擇", false},
    };
    float y = 560;
    for (const Line& l : lines) {
        Text* t = label(p, l.language, {0, y}, {680, 96},
                        l.shaped ? test::displayOrderArabic(l.text) : l.text, 52, l.language);
        EXPECT_EQ(t->mesh().missingGlyphs, 0) << l.text;
        // Eleven lines run from 560 down to -440. The last ends at -488, just above the boxes,
        // whose top edge is at -505.
        y -= 100;
    }
    // Rich text, wrapping, right alignment and best fit in outlined boxes.
    GameObject* box = createUiObject(scene(), "Box", p, {-180, -560}, {320, 110});
    box->addComponent<Image>("", Color::rgba8(60, 70, 120));
    auto* rich = createUiObject(scene(), "Rich", box, {}, {320, 110})
                     ->addComponent<Text>("Withdraw cash when you get <color=#FFD700>$50</color>, "
                                          "<color=#55FF88AA>5 levels</color> left",
                                          26);
    rich->setAlignment(text::HAlign::Right, text::VAlign::Top);
    GameObject* fitBox = createUiObject(scene(), "FitBox", p, {180, -560}, {320, 110});
    fitBox->addComponent<Image>("", Color::rgba8(60, 70, 120));
    auto* fit = createUiObject(scene(), "Fit", fitBox, {}, {320, 110})
                    ->addComponent<Text>("The AD failed to play. Please try again later, or tap to continue");
    fit->setBestFit(true, 10, 48);
    fit->setAlignment(text::HAlign::Center, text::VAlign::Middle);
    // Proves that best fit really shrank the text rather than staying at its upper bound.
    EXPECT_LT(fit->usedFontSize(), 48);
    step();
    save("scripts_close_up");
    // Read after the frame is drawn, so it also covers the two boxes, whose meshes aren't checked
    // one by one.
    EXPECT_EQ(text::TextStats::missingGlyphs(), 0);
}

} // namespace

// A row of equal letters drawn into a frame of another size than the canvas: every gap
// between two letters is the same to a pixel, whatever the scale (no letter drifts off).
TEST_F(LanguageFrames, LettersKeepTheirSpacingAtAnyFrameSize) {
    GameObject* p = page();
    Text* t = label(p, "Row", {0, 0}, {700, 80}, "IIIIIIIIIIIIIIIIIIII", 30);
    t->color = Color::white();
    // 450x800 keeps the canvas's proportions at a scale of 0.625; the other two sizes are much
    // wider in shape.
    for (auto [w, h] : {std::pair{900, 700}, std::pair{450, 800}, std::pair{1280, 1024}}) {
        SCOPED_TRACE(fmt::format("{}x{}", w, h));
        // Only the renderer is replaced. The page and label live on, so the same text is drawn at
        // each size, and TearDown closes the last renderer.
        Renderer::close();
        ASSERT_TRUE(Renderer::openOffscreen(w, h));
        Renderer::drawFrame();
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
        SDL_RenderReadPixels(Renderer::sdl(), nullptr, SDL_PIXELFORMAT_RGBA32, s->pixels, s->pitch);
        // Columns with ink across the label's middle band.
        std::vector<bool> ink(static_cast<std::size_t>(w), false);
        // Thirteen rows around the middle, where the label is centred. A column counts as ink if
        // any of them is bright.
        for (int y = h / 2 - 6; y <= h / 2 + 6; ++y)
            for (int x = 0; x < w; ++x) {
                auto* q = static_cast<Uint8*>(s->pixels) + y * s->pitch + x * 4;
                // Red alone tells letter from page: the page has 28 and white has 255, so faint
                // letter edges stay below the limit.
                if (q[0] > 110) ink[static_cast<std::size_t>(x)] = true;
            }
        // Released before the assertion below, which would leave the test at once on failure.
        SDL_FreeSurface(s);
        std::vector<int> starts;
        // A letter starts where an inked column follows a blank one: ink at 10, 11 and 14 gives
        // starts 10 and 14. Counting from 1 keeps the look back inside the row.
        for (int x = 1; x < w; ++x)
            if (ink[static_cast<std::size_t>(x)] && !ink[static_cast<std::size_t>(x - 1)])
                starts.push_back(x);
        // Letters that run together would share one start and bring the count below 20.
        ASSERT_EQ(starts.size(), 20u);
        // Larger than any frame width used here, so the first gap always replaces it.
        int lo = 1 << 20, hi = 0;
        for (std::size_t i = 1; i < starts.size(); ++i) {
            lo = std::min(lo, starts[i] - starts[i - 1]);
            hi = std::max(hi, starts[i] - starts[i - 1]);
        }
        // One pixel is allowed for rounding: an ideal step of 12.4 puts letters at 0, 12, 25 and
        // 37, with gaps of 12 and 13.
        EXPECT_LE(hi - lo, 1) << "letter steps from " << lo << " to " << hi << " pixels";
    }
}
