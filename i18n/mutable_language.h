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
    // The text of a key in the current language; "" for a key that is not in the table.
    static std::string translateLanguage(std::string_view key);
    // What the computed texts are computed from right now.
    static TableState currentState();
};

} // namespace i18n
