#pragma once
// The per-language texts of the windows that lay out their own words rather than reading the
// translation table: the card window, the loading screen's agreement line, the consent
// prompt, the tracking explanation and the rating window. Each function gives the texts ready
// to show: Arabic and Urdu already shaped for display.
#include <optional>
#include <string>
#include <string_view>

namespace i18n {

// The language a language number's window texts are written in: "ja", "en", "es", "pt", "de",
// "ar", "zh-Hant" … (countries of one language share one set); "" for a number that is no
// language. 115 is English.
std::string_view textLanguage(int languageIndex);

// The card window `DoubleReward`: seven texts (both choose buttons show `choose`). The two
// contents are two lines each. Nothing for a number that is no language.
struct CardTexts {
    std::string chooseTitle, chooseContent, chooseOR, choose, cardTitle, cardContent, cardButText;
};
std::optional<CardTexts> cardWindowTexts(int languageIndex);

// The loading screen's agreement line: the words and two links, each link written as
// "<a href=" address "><color=" colour ">" link text "</color></a>". Arabic and Urdu lines are
// kept in display form with the terms link first; every other line has the privacy link first.
std::string agreementLine(int languageIndex, std::string_view privacyAddress, std::string_view termsAddress);
// "#098881", "#F5B856" or "#F9F256".
std::string_view agreementLinkColour(int languageIndex);
// The slot of the language's logo in the loading screen's logo list.
int logoSlot(int languageIndex);

// The consent prompt `AgreementSelect`.
struct ConsentTexts {
    std::string title, content, yesText, noText;
};
ConsentTexts consentPromptTexts(int languageIndex);

// The tracking explanation `Agreement`: Japanese, Korean, Russian, French, German, else English.
struct TrackingTexts {
    std::string agreementTitle, agreementText1, agreementText2, agreementText3, agreementButText;
};
TrackingTexts trackingTexts(int languageIndex);

// The rating window `NewScore`: Japanese, Korean, Russian, French, German, else English.
struct RatingTexts {
    std::string titleText, butText;
};
RatingTexts ratingTexts(int languageIndex);

// The language's own name in its own script, as the language chooser shows it ("日本語",
// "Português (Brasil)"); shaped for display where needed. "" for a number that is no language.
std::string ownLanguageName(int languageIndex);

} // namespace i18n
