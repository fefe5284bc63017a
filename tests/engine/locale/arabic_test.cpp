#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/locale/arabic.h"

using namespace engine;

namespace {

// The code points of UTF-8 text, for readable failures.
std::u32string codePoints(const std::string& s) {
    std::u32string out;
    for (size_t i = 0; i < s.size();) {
        auto c = static_cast<unsigned char>(s[i]);
        int n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        char32_t cp = n == 1 ? c : c & (0x7F >> n);
        for (int k = 1; k < n; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
        out += cp;
        i += static_cast<size_t>(n);
    }
    return out;
}

std::string hex(const std::u32string& s) {
    std::string out;
    for (char32_t c : s) out += fmt::format("{:04X} ", static_cast<uint32_t>(c));
    return out;
}

#define EXPECT_SHAPED(text, options, ...)                                                                    \
    do {                                                                                                     \
        std::u32string expected{__VA_ARGS__};                                                                \
        EXPECT_EQ(hex(codePoints(shapeArabic(text, options))), hex(expected)) << text;                       \
    } while (0)

// Expected forms from the Arabic Presentation Forms-A and -B tables, in display order (left to
// right as drawn):
//   seen U+0633: initial FEB3, medial FEB4      lam+alef after a joining letter: FEFC (final)
//   meem U+0645: isolated FEE1, initial FEE3, final FEE2
//   reh U+0631: isolated FEAD                    qaf U+0642: initial FED7
//   peh U+067E: initial FB58                     keheh U+06A9: initial FB90
//   teh U+062A: medial FE98                      alef U+0627: final FE8E
//   noon U+0646: isolated FEE5
TEST(ArabicShaping, JoinsLettersAndPutsThemInDisplayOrder) {
    // سلام: seen initial, lam-alef final, meem isolated (alef does not join to the left).
    EXPECT_SHAPED("سلام", {}, 0xFEE1, 0xFEFC, 0xFEB3);
    // Urdu: پاکستان
    EXPECT_SHAPED("پاکستان", {}, 0xFEE5, 0xFE8E, 0xFE98, 0xFEB4, 0xFB90, 0xFE8E, 0xFB58);
    // Brackets are mirrored for their new order.
    EXPECT_SHAPED("(سلام)", {}, U'(', 0xFEE1, 0xFEFC, 0xFEB3, U')');
    // Each line on its own.
    EXPECT_SHAPED("سلام\nسلام", {}, 0xFEE1, 0xFEFC, 0xFEB3, U'\n', 0xFEE1, 0xFEFC, 0xFEB3);
    // Text of left-to-right scripts is left as it is.
    EXPECT_EQ(shapeArabic("Level 5\nFULL"), "Level 5\nFULL");
    EXPECT_EQ(shapeArabic(""), "");
}

TEST(ArabicShaping, DiacriticsAreKeptOnTheirLettersOrRemoved) {
    // سَلَامٌ: fatha U+064E on seen and on lam, dammatan U+064C on meem.
    const char* word = "سَلَامٌ";
    EXPECT_SHAPED(word, {.keepDiacritics = false}, 0xFEE1, 0xFEFC, 0xFEB3);
    // Kept, each mark follows its letter (the lam's fatha goes with the lam-alef ligature).
    EXPECT_SHAPED(word, {.keepDiacritics = true}, 0xFEE1, 0x064C, 0xFEFC, 0x064E, 0xFEB3, 0x064E);
    // Shadda with kasra U+0651 U+0650, superscript alef U+0670: all harakat go.
    EXPECT_SHAPED("مِّم", {}, 0xFEE2, 0xFEE3);
    EXPECT_SHAPED("مٰم", {}, 0xFEE2, 0xFEE3);
}

TEST(ArabicShaping, DigitsAreKeptOrTurnedIntoEasternDigits) {
    // رقم 25: the number stays left to right at the line's end (drawn leftmost).
    EXPECT_SHAPED("رقم 25", {}, U'2', U'5', U' ', 0xFEE2, 0xFED7, 0xFEAD);
    EXPECT_SHAPED("رقم 25", {.digits = ArabicDigits::ArabicIndic}, 0x0662, 0x0665, U' ', 0xFEE2, 0xFED7,
                  0xFEAD);
    EXPECT_SHAPED("رقم 25", {.digits = ArabicDigits::ExtendedArabicIndic}, 0x06F2, 0x06F5, U' ', 0xFEE2,
                  0xFED7, 0xFEAD);
    EXPECT_SHAPED("سَلَامٌ 2", (ArabicShapeOptions{true, ArabicDigits::ArabicIndic}), 0x0662, U' ', 0xFEE1,
                  0x064C, 0xFEFC, 0x064E, 0xFEB3, 0x064E);
}

} // namespace
