// The per-language texts of the windows: groups, the agreement line's shape, shaping.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/locale/arabic.h"
#include "i18n/language_index.h"
#include "i18n/window_texts.h"
#include "i18n/window_words.h"

using namespace i18n;

// Checks the text lookups keyed by language number: the card window, agreement line, logo slot,
// consent prompt, tracking, rating and own-name functions. Several numbers resolve to one
// language's row, so many checks compare the answer for one number with that for another instead
// of repeating the text. Arabic and Urdu texts are compared with engine::shapeArabic of the
// logical words, because the lookups hand out display form. The functions differ in what they do
// for a number without a row: the card lookup returns nothing, the own-name lookup an empty
// string, and the tracking and rating lookups fall back to English.
TEST(WindowTexts, CardWindowHasARowForEveryLanguageNumber) {
    auto en = cardWindowTexts(3);
    ASSERT_TRUE(en);
    EXPECT_EQ(en->chooseTitle, "CHOOSE YOUR CARD");
    EXPECT_EQ(en->chooseContent, "Please select a payment card to\nexchange for cash");
    EXPECT_EQ(en->chooseOR, "OR");
    EXPECT_EQ(en->choose, "Choose");
    EXPECT_EQ(en->cardTitle, "CONFIRM YOUR CARD");
    EXPECT_EQ(en->cardContent, "You choose this card to redeem\nyour cash");
    EXPECT_EQ(en->cardButText, "Change");
    std::set<std::string> titles;
    for (int l : allLanguageIndexes()) {
        auto t = cardWindowTexts(l);
        // The assertion comes before the dereferences below, so a number without a row ends the
        // test with that number in the message.
        ASSERT_TRUE(t) << l;
        EXPECT_NE(t->chooseContent.find('\n'), std::string::npos) << l;
        EXPECT_NE(t->cardContent.find('\n'), std::string::npos) << l;
        titles.insert(t->chooseTitle);
    }
    EXPECT_EQ(titles.size(), 38u); // one row per language
    // These numbers answer with the English row, so they add no title to the set counted above.
    for (int l : {19, 26, 115}) EXPECT_EQ(cardWindowTexts(l)->chooseTitle, "CHOOSE YOUR CARD");
    EXPECT_EQ(cardWindowTexts(5)->cardContent, cardWindowTexts(43)->cardContent);
    EXPECT_EQ(cardWindowTexts(9)->choose, cardWindowTexts(59)->choose);
    // 0 and 61 have no row although 115 has one: the valid numbers are not one unbroken range, and
    // a bounds check alone cannot replace the lookup.
    EXPECT_FALSE(cardWindowTexts(0));
    EXPECT_FALSE(cardWindowTexts(61));
    // Arabic is shaped; Urdu's two-line contents are shaped line by line.
    EXPECT_EQ(cardWindowTexts(22)->chooseTitle, engine::shapeArabic("اختر بطاقتك"));
    EXPECT_EQ(cardWindowTexts(16)->chooseContent,
              engine::shapeArabic("نقد رقم کے بدلے") + "\n" + engine::shapeArabic("ادائیگی کارڈ منتخب کریں"));
}

// The shape is tested with the one-letter addresses P and T, which makes the order of the links
// readable from a single character. Left-to-right languages put the privacy link first; shaped
// ones put the terms link first, since their line is stored as it is displayed.
TEST(WindowTexts, AgreementLineHasTwoLinksInTheLanguagesOrder) {
    EXPECT_EQ(
        agreementLine(3, "https://q.example/privacy.html", "https://q.example/terms.html"),
        "Agree the <a href=https://q.example/privacy.html><color=#098881>Privacy Policy</color></a> & <a "
        "href=https://q.example/terms.html><color=#098881>Terms of Use</color></a>");
    for (int l : allLanguageIndexes()) {
        std::string line = agreementLine(l, "P", "T");
        std::size_t first = line.find("<a href=");
        std::size_t second = line.find("<a href=", first + 1);
        // One check covers both links: if the first search fails, npos + 1 wraps to 0, the second
        // search starts from the beginning and fails as well.
        ASSERT_NE(second, std::string::npos) << l;
        // The text "<a href=" is 8 characters long, so first + 8 is the position of the address.
        std::string firstAddress = line.substr(first + 8, 1);
        EXPECT_EQ(firstAddress, isShaped(l) ? "T" : "P") << l;
        std::string colour = "<color=" + std::string(agreementLinkColour(l)) + ">";
        EXPECT_NE(line.find(colour), std::string::npos) << l;
    }
    // Blanks before the second link: one in Germany, two in Austria and Switzerland.
    auto blanksBeforeSecond = [](int l) {
        // Counts backwards from the second link: n is both the blanks found so far and the offset
        // to the next character to look at. For " & <a href=T" it passes one blank, meets '&' and
        // returns 1.
        std::string line = agreementLine(l, "P", "T");
        std::size_t second = line.find("<a href=T");
        int n = 0;
        while (second > 0 && line[second - 1 - n] == ' ') ++n;
        return n;
    };
    EXPECT_EQ(blanksBeforeSecond(12), 1);
    EXPECT_EQ(blanksBeforeSecond(36), 2);
    EXPECT_EQ(blanksBeforeSecond(37), 2);
    EXPECT_EQ(agreementLinkColour(15), "#F5B856");
    EXPECT_EQ(agreementLinkColour(16), "#F9F256");
    EXPECT_EQ(agreementLinkColour(17), "#F9F256");
    EXPECT_EQ(agreementLinkColour(115), "#098881");
    // The whole line is compared, so words, colour, blanks and link order must all agree between
    // the two numbers.
    EXPECT_EQ(agreementLine(115, "P", "T"), agreementLine(3, "P", "T"));
    EXPECT_EQ(agreementLine(21, "P", "T"), agreementLine(9, "P", "T"));
}

TEST(WindowTexts, ArabicAndUrduAgreementLinesAreStoredInDisplayForm) {
    // The stored display form is the shaping of the logical words, read from the right.
    for (int l : {14, 16}) {
        const data::AgreementWords* a = nullptr;
        // The table is searched by textLanguage(l), not by l itself, because its rows belong to
        // languages and not to language numbers.
        for (int i = 0; i < data::kWindowWordsCount; ++i)
            if (textLanguage(l) == data::kWindowWords[i].language) a = &data::kWindowWords[i].agreement;
        ASSERT_TRUE(a);
        // The pieces are joined in reverse, from after to before, and each is shaped by itself.
        // Shaping the joined line would run over the tags and addresses too, which must stay as
        // they are.
        std::string expected =
            engine::shapeArabic(a->after) + "<a href=T><color=" + std::string(agreementLinkColour(l)) + ">" +
            engine::shapeArabic(a->terms) + "</color></a>" + engine::shapeArabic(a->between) +
            "<a href=P><color=" + std::string(agreementLinkColour(l)) + ">" +
            engine::shapeArabic(a->privacy) + "</color></a>" + engine::shapeArabic(a->before);
        EXPECT_EQ(agreementLine(l, "P", "T"), expected) << l;
    }
}

TEST(WindowTexts, LogoSlots) {
    struct Case {
        int l, slot;
    };
    // A slot is the language number less one, as with 16 giving 15. The exceptions take the slot
    // of the number whose language they share: 19 and 115 that of 3, 59 that of 9, 56 that of 14.
    // Number 43 keeps its own slot, 42, although it shares texts with 5.
    for (Case c : {Case{1, 0},
                   {3, 2},
                   {19, 2},
                   {115, 2},
                   {9, 8},
                   {59, 8},
                   {14, 13},
                   {56, 13},
                   {16, 15},
                   {17, 16},
                   {43, 42},
                   {60, 59}})
        EXPECT_EQ(logoSlot(c.l), c.slot) << c.l;
}

TEST(WindowTexts, ConsentPromptByGroup) {
    ConsentTexts en = consentPromptTexts(3);
    EXPECT_EQ(en.title, "Enter The Game？");
    EXPECT_EQ(en.content, "After agreeing to the Privacy Policy & Terms of Use can we provide you with game "
                          "services, Confirm the agreement？");
    EXPECT_EQ(en.yesText, "YES");
    EXPECT_EQ(en.noText, "No");
    EXPECT_EQ(consentPromptTexts(115).title, en.title);
    EXPECT_EQ(consentPromptTexts(36).content, consentPromptTexts(12).content);
    EXPECT_EQ(consentPromptTexts(37).yesText, consentPromptTexts(12).yesText);
    EXPECT_EQ(consentPromptTexts(43).content, consentPromptTexts(5).content);
    // Guards the two comparisons above: they would also hold if 12, 36 and 37 all fell back to
    // English.
    EXPECT_NE(consentPromptTexts(12).content, en.content);
    EXPECT_EQ(consentPromptTexts(60).title, "進入遊戲？");
    // Arabic shaped; Urdu's content in five lines, each shaped on its own.
    EXPECT_EQ(consentPromptTexts(23).yesText, engine::shapeArabic("نعم"));
    std::string urdu = consentPromptTexts(16).content;
    // Four line breaks make five lines. The first is compared with the shaping of its own words,
    // which fails if the content is shaped as one piece.
    EXPECT_EQ(std::count(urdu.begin(), urdu.end(), '\n'), 4);
    EXPECT_EQ(urdu.substr(0, urdu.find('\n')), engine::shapeArabic("رازداری کی پالیسی اور"));
}

// Numbers outside the six languages get the English texts, even 14, whose other windows are in
// Arabic.
TEST(WindowTexts, TrackingAndRatingInSixLanguages) {
    TrackingTexts en = trackingTexts(3);
    EXPECT_EQ(
        en.agreementText2,
        "To help us improve ‘Quillory 2021’\n and to provide you with a better ads\nexperience, we need your "
        "consent.");
    EXPECT_EQ(en.agreementButText, "NEXT");
    EXPECT_EQ(trackingTexts(14).agreementTitle, "Important");
    EXPECT_NE(trackingTexts(1).agreementText2.find("クイロリー2021"), std::string::npos);
    EXPECT_NE(trackingTexts(4).agreementText2.find("Квиллори 2021"), std::string::npos);
    for (int l : {11, 12})
        EXPECT_NE(trackingTexts(l).agreementText2.find("Quillory 2021"), std::string::npos);
    EXPECT_EQ(trackingTexts(36).agreementTitle, "Important"); // only Germany's number has German

    EXPECT_EQ(ratingTexts(3).titleText, "Write a review");
    EXPECT_EQ(ratingTexts(3).butText, "Evaluation");
    EXPECT_EQ(ratingTexts(12).titleText, "Eine Rezension schreiben");
    EXPECT_EQ(ratingTexts(12).butText, "Auswertung");
    EXPECT_EQ(ratingTexts(1).titleText, "レビューを書");
    // 37 shares the consent prompt of 12 but not its rating texts, so the groupings of one window
    // cannot be reused for another.
    EXPECT_EQ(ratingTexts(37).titleText, "Write a review");
}

TEST(WindowTexts, OwnLanguageNames) {
    EXPECT_EQ(ownLanguageName(1), "日本語");
    EXPECT_EQ(ownLanguageName(3), "English");
    EXPECT_EQ(ownLanguageName(14), engine::shapeArabic("العربية"));
    // An empty name is the answer for an unknown number, so this loop proves that the known ones
    // are found.
    for (int l : allLanguageIndexes()) EXPECT_FALSE(ownLanguageName(l).empty()) << l;
    EXPECT_EQ(ownLanguageName(99), "");
}
