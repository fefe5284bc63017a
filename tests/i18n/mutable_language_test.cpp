// The lookup in the current language with the app state's counts, and the picture holder.
#include <gtest/gtest.h>

#include "i18n/multilingua_script.h"
#include "i18n/mutable_language.h"
#include "i18n/tip_words.h"
#include "tests/scenes/game_fixture.h"

namespace {

using i18n::MutableLanguage;

// The lookups read progress::MenuStar, so these tests run on the game fixture and set its fields
// directly. The picture holder at the end needs no app state and is tested without it.
class CurrentLanguage : public test::GameFixture {};

TEST_F(CurrentLanguage, ReadsTheLanguageAndTheCountsAtEachCall) {
    // With no MenuStar the counts fall back to defaults: a maxLevel of 0 leaves 5 levels, and 20
    // times remain.
    ASSERT_EQ(progress::MenuStar::Instance, nullptr);
    EXPECT_EQ(progress::MenuStar::languageIndex, 3); // English before anything is stored
    EXPECT_EQ(MutableLanguage::translateLanguage("Menu"), "menu");
    EXPECT_EQ(MutableLanguage::translateLanguage("levels left to get more"), "5 levels left to get more");
    EXPECT_EQ(MutableLanguage::translateLanguage("Remaining times"), "Remaining times 20");

    play(test::level({"3 3 3"}));
    ASSERT_TRUE(progress::MenuStar::Instance);
    // 12 is three short of 15, so the same call that gave 5 above now gives 3: nothing is kept
    // from the earlier lookup.
    progress::MenuStar::Instance->maxLevel = 12;
    progress::MenuStar::Instance->surplusAdCount = 4;
    EXPECT_EQ(MutableLanguage::translateLanguage("levels left to get more"), "3 levels left to get more");
    EXPECT_EQ(MutableLanguage::translateLanguage("Remaining times"), "Remaining times 4");
    progress::MenuStar::languageIndex = 1;
    EXPECT_EQ(MutableLanguage::translateLanguage("Remaining times"), "残り4回");
    progress::MenuStar::languageIndex = 115;
    EXPECT_EQ(MutableLanguage::translateLanguage("$"), "₹");
    EXPECT_EQ(MutableLanguage::translateLanguage("nothing"), "");
}

TEST_F(CurrentLanguage, TipLinesAndThePrivacyCaptionHaveLookupsOfTheirOwn) {
    const std::string tip(i18n::tipKey(0));
    // 13 has to stay last: the Turkish texts expected after the loop are read in the language it
    // leaves set.
    for (int l : {3, 1, 13}) {
        progress::MenuStar::languageIndex = l;
        // Not keys of the table: the table's lookup gives nothing for them.
        EXPECT_EQ(MutableLanguage::translateLanguage(tip), "") << l;
        EXPECT_EQ(MutableLanguage::translateLanguage(i18n::kPrivacyOptionsKey), "") << l;
        EXPECT_EQ(MutableLanguage::tip(tip), i18n::tipLine(tip, l)) << l;
        EXPECT_EQ(MutableLanguage::privacyOptions(), i18n::privacyOptionsCaption(l)) << l;
        // "Play" is a key of the table, but the tip lookup knows tip lines only.
        EXPECT_EQ(MutableLanguage::tip("Play"), "") << l;
    }
    EXPECT_EQ(MutableLanguage::tip(tip), "Nişan almak için sürükle, atmak için parmağını kaldır");
    EXPECT_EQ(MutableLanguage::privacyOptions(), "Gizlilik seçenekleri");
    progress::MenuStar::languageIndex = 11;
    EXPECT_EQ(MutableLanguage::translateLabelled("level", "4"), "Niveau\u202F: 4");
}

TEST(MultilinguaScript, PicturesAreTakenByLanguageNumberModuloAHundred) {
    i18n::MultilinguaScript pictures;
    for (int l = 1; l <= 60; ++l) pictures.moneyImages.push_back("money_" + std::to_string(l));
    EXPECT_EQ(pictures.moneyImageFor(1), "money_1");
    EXPECT_EQ(pictures.moneyImageFor(60), "money_60");
    // 115 modulo 100 is 15, which is entry 14 counted from zero.
    EXPECT_EQ(pictures.moneyImageFor(115), "money_15"); // India's
    EXPECT_EQ(i18n::MultilinguaScript::entryFor(115), 14);
    // 0 lies before the first entry and 61 past the sixtieth; both give an empty name.
    EXPECT_EQ(pictures.moneyImageFor(0), "");
    EXPECT_EQ(pictures.moneyImageFor(61), "");
}

} // namespace
