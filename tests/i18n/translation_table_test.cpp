// The translation table: keys, computed counts, currencies, the rupee column and shaping.
#include <gtest/gtest.h>

#include <string>

#include "engine/locale/arabic.h"
#include "i18n/language_index.h"
#include "i18n/translation_table.h"

using namespace i18n;

namespace {

// Tells whether the text holds any digit of one script, by encoding each of its ten digits and
// searching for those bytes. Only the one-byte and two-byte forms are built, so `zero` must lie
// below U+0800, as U+0030 and U+0660 do.
bool hasDigit(const std::string& s, char32_t zero) {
    // UTF-8 of the ten digits starting at `zero`.
    for (char32_t c = zero; c < zero + 10; ++c) {
        std::string u;
        if (c < 0x80)
            u = std::string(1, static_cast<char>(c));
        else {
            // The upper five bits go into the lead byte and the lower six into the next one:
            // U+0660 becomes 0xD9 0xA0.
            u += static_cast<char>(0xC0 | (c >> 6));
            u += static_cast<char>(0x80 | (c & 0x3F));
        }
        if (s.find(u) != std::string::npos) return true;
    }
    return false;
}

} // namespace

TEST(TranslationTable, EnglishColumnIsNotTheKey) {
    EXPECT_EQ(translate("Menu", 3), "menu");
    EXPECT_EQ(translate("Return", 3), "return");
    // The blank at the end belongs to the text; the label test below counts on it.
    EXPECT_EQ(translate("Best", 3), "Best ");
    EXPECT_EQ(translate("menu", 3), ""); // keys are case-sensitive
    // The one word here that is found under both spellings, so callers may use either.
    for (int l : allLanguageIndexes()) EXPECT_EQ(translate("level", l), translate("Level", l)) << l;
}

TEST(TranslationTable, MovesIsAWordOfEveryLanguage) {
    EXPECT_EQ(translate("Moves", 3), "Moves");
    EXPECT_EQ(translate("Moves", 115), "Moves");
    EXPECT_EQ(translate("Moves", 1), "手数");
    EXPECT_EQ(translate("Moves", 12), "Züge");
    // translate would return the shaped letters, so the plain word is compared through
    // logicalText.
    EXPECT_EQ(logicalText("Moves", 22), "الحركات");
    EXPECT_EQ(translate("moves", 3), "");
    for (int l = 1; l <= kColumns; ++l) {
        // In an English column the word equals its key, which would fail the check without being a
        // missing translation.
        if (tableLanguage(l) != "en") {
            EXPECT_NE(translate("Moves", l), "Moves") << l;
        }
    }
}

TEST(TranslationTable, ALabelAndItsValueAreSetAsTheLanguageWritesThem) {
    struct Case {
        int l;
        const char* key;
        const char* value;
        std::string expected;
    };
    // French sets a narrow no-break space before the colon and a blank after it. In language 14
    // the value leads the string and the shaped word follows the colon.
    for (const Case& c : {Case{3, "level", "12", "Level:12"},
                          {3, "Best", "980", "Best :980"}, // the English word keeps its blank
                          {12, "level", "7", "Level:7"},
                          {11, "level", "1", "Niveau\u202F: 1"},
                          {11, "Best", "0", "Record\u202F: 0"},
                          {14, "level", "3", "3:" + translate("level", 14)}}) {
        EXPECT_EQ(labelled(translate(c.key, c.l), c.value, c.l), c.expected) << c.l << " " << c.key;
    }
}

TEST(TranslationTable, ANumberThatIsNoLanguageReadsEnglish) {
    // 61 and 100 fall in the gap between the sixty columns and 115, the others outside both ends.
    // All read the English column, its dollar sign included.
    for (int l : {0, -1, 61, 100, 116}) {
        EXPECT_EQ(translate("Play", l), "Play") << l;
        EXPECT_EQ(translate("$", l), "$") << l;
    }
}

TEST(TranslationTable, UnknownKeyIsEmptyInEveryLanguage) {
    for (int l : allLanguageIndexes()) {
        // Unlike an unknown number, an unknown key has no fallback to English. The last of these
        // differs from a real key only in the case of its first letter.
        EXPECT_EQ(translate("No such key", l), "") << l;
        EXPECT_EQ(translate("", l), "") << l;
        EXPECT_EQ(translate("tap to continue", l), "") << l;
    }
}

TEST(TranslationTable, EveryEntryIsFilledAndOtherLanguagesAreNotEnglishCopies) {
    for (int l : allLanguageIndexes())
        for (std::string_view key : tableKeys())
            EXPECT_FALSE(translate(key, l).empty()) << key << " in " << l;
    // Languages other than English say "Tap to continue" their own way.
    for (int l = 1; l <= kColumns; ++l) {
        // Columns that read English have nothing to differ in; 19, for one, has English words with
        // a currency of its own, as its cash-out sentence below shows.
        if (columnOf(l) == 3 || l == 19 || l == 26) continue;
        EXPECT_NE(translate("Tap to continue", l), "Tap to continue") << l;
        EXPECT_NE(translate("Privacy Policy", l), "Privacy Policy") << l;
    }
}

TEST(TranslationTable, LevelsLeftCountsDownToTheNextFive) {
    struct Case {
        int maxLevel;
        int n;
    };
    // The count runs from 5 down to 1 and starts over at each multiple of five: 14 leaves 1, while
    // 15 leaves 5 and not 0.
    for (Case c : {Case{0, 5}, {10, 5}, {12, 3}, {14, 1}, {15, 5}, {299, 1}}) {
        EXPECT_EQ(levelsLeftToGetMore(c.maxLevel), c.n);
        std::string n = std::to_string(c.n);
        EXPECT_EQ(translate("levels left to get more", 3, {.maxLevel = c.maxLevel}),
                  n + (c.n == 1 ? " level left to get more" : " levels left to get more"));
        // The count is searched for as Western digits, so a translation may not spell out "one",
        // and the Arabic columns must keep these digits too.
        for (int l : allLanguageIndexes())
            EXPECT_NE(translate("levels left to get more", l, {.maxLevel = c.maxLevel}).find(n),
                      std::string::npos)
                << l << " at maxLevel " << c.maxLevel;
    }
    // The number stands where each sentence needs it, in the form its count asks for.
    EXPECT_EQ(translate("levels left to get more", 1, {.maxLevel = 12}), "あと3レベルで追加ゲット");
    // Russian needs three noun forms, for 1, 3 and 5, which the maxLevel values 14, 12 and 10
    // produce.
    EXPECT_EQ(translate("levels left to get more", 4, {.maxLevel = 14}), "Ещё 1 уровень до новой награды");
    EXPECT_EQ(translate("levels left to get more", 4, {.maxLevel = 12}), "Ещё 3 уровня до новой награды");
    EXPECT_EQ(translate("levels left to get more", 4, {.maxLevel = 10}), "Ещё 5 уровней до новой награды");
    // In Spanish the verb changes with the count as well as the noun.
    EXPECT_EQ(translate("levels left to get more", 27, {.maxLevel = 14}), "Falta 1 nivel para ganar más");
    EXPECT_EQ(translate("levels left to get more", 27, {.maxLevel = 10}), "Faltan 5 niveles para ganar más");
}

TEST(TranslationTable, RemainingTimesFollowsTheVideosLeft) {
    EXPECT_EQ(translate("Remaining times", 3), "Remaining times 20");
    // Zero is a count like the others and is printed; only a state left out gives the default of
    // 20.
    EXPECT_EQ(translate("Remaining times", 3, {.surplusAdCount = 0}), "Remaining times 0");
    EXPECT_EQ(translate("Remaining times", 1, {.surplusAdCount = 7}), "残り7回");
    EXPECT_EQ(translate("Remaining times", 12, {.surplusAdCount = 7}), "Verbleibende Versuche: 7");
    EXPECT_EQ(translate("Remaining times", 11, {.surplusAdCount = 7}), "Essais restants\u202F: 7");
}

TEST(TranslationTable, CurrenciesAndCashOutAmounts) {
    struct Case {
        int l;
        const char* symbol;
        const char* amount;
    };
    // The sign alone and the amount are separate texts and may be written differently: Brazil has
    // "R$" but "250R $", and Korea puts a blank before its sign.
    for (Case c : {Case{1, "円", "5000円"},
                   {2, "원", "50000 원"},
                   {3, "$", "$50"},
                   {5, "R$", "250R $"},
                   {12, "€", "€50"},
                   {15, "₹", "₹4000"},
                   {37, "CHF", "CHF50"},
                   {38, "€", "€50,-"},
                   {53, "〒", "〒15000"},
                   {60, "NT", "2500NT"},
                   {115, "₹", "₹4000"}}) {
        EXPECT_EQ(translate("$", c.l), c.symbol) << c.l;
        // Only the amount is looked for, as the sentence around it differs from language to
        // language.
        EXPECT_NE(translate("Withdraw cash when you get $50", c.l).find(c.amount), std::string::npos) << c.l;
    }
    EXPECT_EQ(translate("Withdraw cash when you get $50", 19), "Withdraw cash when you get ₦25000");
}

TEST(TranslationTable, IndiaEnglishReadsEnglishWithRupees) {
    EXPECT_EQ(translate("$", 115), "₹");
    EXPECT_EQ(translate("Withdraw cash when you get $50", 115), "Withdraw cash when you get ₹4000");
    for (std::string_view key : tableKeys()) {
        // These two keys carry the money and are the only ones allowed to differ from the English
        // column.
        if (key == "$" || key == "Withdraw cash when you get $50") continue;
        EXPECT_EQ(translate(key, 115), translate(key, 3)) << key;
    }
}

TEST(TranslationTable, ArabicScriptColumnsAreShaped) {
    for (int l : {14, 22}) {
        std::string tap = translate("Tap to continue", l);
        // translate returns the letters already shaped for drawing, while logicalText returns them
        // as typed. An expected Arabic literal must therefore pass through shapeArabic before it
        // is compared with the former.
        EXPECT_EQ(tap, engine::shapeArabic("اضغط للمتابعة")) << l;
        EXPECT_EQ(logicalText("Tap to continue", l), "اضغط للمتابعة") << l;
        // The cash-out sentence keeps its Western digits and its marks.
        std::string cash = translate("Withdraw cash when you get $50", l);
        // Both directions are checked: a Western digit is present and no Arabic-Indic one has
        // slipped in beside it.
        EXPECT_TRUE(hasDigit(cash, U'0')) << l;
        EXPECT_FALSE(hasDigit(cash, U'\u0660')) << l;
        EXPECT_NE(cash.find("\u064B"), std::string::npos) << "tanween kept in " << l;
        // Other texts lose their marks.
        EXPECT_EQ(translate("The AD failed to play. Please try again later", l).find("\u064F"),
                  std::string::npos);
    }
    // The digits must keep their order in the right-to-left text: 12 may not turn into 21.
    EXPECT_NE(translate("Remaining times", 14, {.surplusAdCount = 12}).find("12"), std::string::npos);
    // An amount with Latin letters keeps its own order inside the right-to-left sentence.
    EXPECT_NE(translate("Withdraw cash when you get $50", 14).find("750 £E"), std::string::npos);
    EXPECT_NE(translate("Withdraw cash when you get $50", 55).find("500DH"), std::string::npos);
    // A text without a number writes digits the Arabic way.
    EXPECT_TRUE(hasDigit(shapeForDisplay("مستوى 12", 14, false), U'\u0660'));
    // The last argument chooses the digits: with false the 12 is rewritten in Arabic-Indic digits
    // and no Western one is left, with true it stays as typed.
    EXPECT_FALSE(hasDigit(shapeForDisplay("مستوى 12", 14, false), U'0'));
    EXPECT_TRUE(hasDigit(shapeForDisplay("مستوى 12", 14, true), U'0'));
    // Two lines are shaped one by one.
    EXPECT_EQ(shapeForDisplay("نعم\nلا", 22, false),
              engine::shapeArabic("نعم") + "\n" + engine::shapeArabic("لا"));
    // Other numbers pass unchanged.
    EXPECT_EQ(shapeForDisplay("مستوى 12", 3, false), "مستوى 12");
}

TEST(TranslationTable, CountriesOfOneLanguageShareItsWords) {
    for (std::string_view key : tableKeys()) {
        // Countries that share their words may still differ in currency, so the sign and the
        // cash-out sentence are left out.
        if (key == "$" || key == "Withdraw cash when you get $50") continue;
        EXPECT_EQ(translate(key, 12), translate(key, 36)) << key; // German, Austria
        EXPECT_EQ(translate(key, 22), translate(key, 55)) << key; // Arabic
        EXPECT_EQ(translate(key, 9), translate(key, 20)) << key;  // Spanish, Latin America
    }
    // Argentina and Uruguay address the player as every Spanish column, its tips and its windows do.
    EXPECT_EQ(translate("Tap to continue", 9), translate("Tap to continue", 21));
    EXPECT_EQ(tableLanguage(57), "es-419");
    // The opposite case: these two columns share a language but keep words of their own, so one
    // may not be copied over the other.
    EXPECT_NE(translate("Withdraw", 5), translate("Withdraw", 43)); // Brazil and Portugal
}
