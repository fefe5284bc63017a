#pragma once
// The one lookup every window uses for its short texts: the translation table read in the
// current language (MenuStar::languageIndex) at the moment of the call, with the counts of the
// app state (the highest level won and the videos left today, or a fresh start's 0 and 20
// before any app state exists). No state of its own: a change of language shows in the next
// call.
#include <string>
#include <string_view>

#include "i18n/translation_table.h"

namespace i18n {

class MutableLanguage {
  public:
    // The text of a key in the current language; "" for a key that is not in the table (the tip
    // lines and the privacy-options caption are not: they have lookups of their own below).
    static std::string translateLanguage(std::string_view key);
    // A key's text with a value after its colon, as the language writes it ("Level:12",
    // "Niveau : 12"); see labelled().
    static std::string translateLabelled(std::string_view key, std::string_view value);
    // A tip line of the first levels, by its English line; "" for a text that is no tip line.
    static std::string tip(std::string_view englishLine);
    // The settings window's privacy-options caption.
    static std::string privacyOptions();
    // What the computed texts are computed from right now.
    static TableState currentState();
};

} // namespace i18n
