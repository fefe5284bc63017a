/*
 * Maps a table key to its box and the sample suffix it is measured with, and a box to the style
 * the text layout takes. textCatalog joins the key's text with that suffix, while styleFor needs
 * just the box and the language number.
 */
#include "i18n/text_boxes.h"

#include <string>

#include "i18n/language_index.h"

namespace i18n {

KeyBox boxForKey(std::string_view key) {
    using namespace boxes;
    if (key == "Return" || key == "Retry" || key == "Menu" || key == "language") return {kSettingsButton, ""};
    if (key == "Privacy Policy" || key == "Terms of Use") return {kSettingsLink, ""};
    if (key == "choose language") return {kChooserTitle, ""};
    if (key == "Tap to continue") return {kTapLine, ""};
    if (key == "Play" || key == "Withdraw" || key == "Receive" || key == "Continue")
        return {kWindowButton, ""};
    if (key == "Moves") return {kHudCaption, ""};
    // The leading colon tells textCatalog to join the parts with labelled(), which gets "300" as
    // the value.
    if (key == "level" || key == "Level") return {kLevelTitle, ":300"};
    if (key == "Best") return {kBestLine, ":1234567"};
    if (key == "$") return {kMoneyAmount, "123,456.78"};
    if (key == "levels left to get more" || key == "Remaining times") return {kNoteLine, ""};
    if (key == "Withdraw cash when you get $50") return {kWithdrawRule, ""};
    // Reached by the two message keys (no times left, failed ad) as well as by unknown ones.
    return {kMessage, ""};
}

engine::text::TextStyle styleFor(const TextBox& box, int languageIndex) {
    engine::text::TextStyle style;
    style.size = box.size;
    // Best fit can shrink but not enlarge, as the upper limit is the nominal size: kHudCaption
    // ranges from 16 down to 13.
    style.bestFit = true;
    style.minSize = box.minSize;
    style.maxSize = box.size;
    style.wrap = box.wrap;
    style.hAlign = engine::text::HAlign::Center;
    style.vAlign = engine::text::VAlign::Middle;
    style.fontStyle = box.bold ? engine::text::FontStyle::Bold : engine::text::FontStyle::Regular;
    style.language = std::string(languageTag(languageIndex));
    return style;
}

} // namespace i18n
