/*
 * Builds the list of labels for one language in a fixed order: the table keys first, then the
 * texts of the separate windows. Table keys get their box and suffix from boxForKey; the other
 * texts have their box named here. The lookup functions return Arabic and Urdu in display order
 * already, so nothing is shaped again here. The list has 43 entries with the card window and 36
 * without it.
 */
#include "i18n/text_catalog.h"

#include "i18n/tip_words.h"
#include "i18n/window_texts.h"

namespace i18n {

std::vector<CatalogText> textCatalog(int languageIndex, const TableState& state) {
    using namespace boxes;
    std::vector<CatalogText> out;
    for (std::string_view key : tableKeys()) {
        KeyBox kb = boxForKey(key);
        std::string text = translate(key, languageIndex, state);
        // The level-info window's lines put a value after a colon, the way the language sets it.
        if (kb.suffix.starts_with(':'))
            text = labelled(text, kb.suffix.substr(1), languageIndex);
        else
            text += kb.suffix;
        out.push_back({"key:" + std::string(key), text, kb.box});
    }
    out.push_back({"settings.privacyOptions", privacyOptionsCaption(languageIndex), kSettingsLink});
    // A language without window words gives no card texts, so these seven entries are left out.
    // The agreement and the consent prompt fall back to the first word set instead.
    if (auto card = cardWindowTexts(languageIndex)) {
        out.push_back({"card.chooseTitle", card->chooseTitle, kWindowTitle});
        out.push_back({"card.chooseContent", card->chooseContent, kCardContent});
        out.push_back({"card.chooseOR", card->chooseOR, kCardOr});
        out.push_back({"card.chooseButText", card->choose, kWindowButton});
        out.push_back({"card.cardTitle", card->cardTitle, kWindowTitle});
        out.push_back({"card.cardContent", card->cardContent, kCardContent});
        out.push_back({"card.cardButText", card->cardButText, kWindowButton});
    }
    out.push_back({"agreement",
                   agreementLine(languageIndex, "https://quillory.example/privacy.html",
                                 "https://quillory.example/terms.html"),
                   kAgreementLine});
    ConsentTexts consent = consentPromptTexts(languageIndex);
    out.push_back({"consent.title", consent.title, kWindowTitle});
    out.push_back({"consent.content", consent.content, kConsentContent});
    out.push_back({"consent.yesText", consent.yesText, kConsentYes});
    out.push_back({"consent.noText", consent.noText, kConsentNo});
    TrackingTexts tracking = trackingTexts(languageIndex);
    out.push_back({"tracking.agreementTitle", tracking.agreementTitle, kTrackingTitle});
    out.push_back({"tracking.agreementText1", tracking.agreementText1, kTrackingLine});
    out.push_back({"tracking.agreementText2", tracking.agreementText2, kTrackingText});
    out.push_back({"tracking.agreementText3", tracking.agreementText3, kTrackingNote});
    out.push_back({"tracking.agreementButText", tracking.agreementButText, kWindowButton});
    RatingTexts rating = ratingTexts(languageIndex);
    out.push_back({"rating.titleText", rating.titleText, kWindowTitle});
    out.push_back({"rating.butText", rating.butText, kWindowButton});
    out.push_back({"chooser.name", ownLanguageName(languageIndex), kChooserName});
    return out;
}

} // namespace i18n
