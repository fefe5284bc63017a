#pragma once
// The tip lines of the first levels (the window "Tutorial") and the settings window's
// privacy-options caption in every language: the English text is the key, as in the
// translation table.
#include <string>
#include <string_view>

namespace i18n {

inline constexpr int kTipLines = 13;
// The English lines, in the order of the tips (levels 1 to 8, 11, 15, 17, 26, 41).
std::string_view tipKey(int entry);
// The line of a key in a language, ready to show (Arabic and Urdu shaped); "" when the key is
// no tip line. A language without its own lines reads English.
std::string tipLine(std::string_view key, int languageIndex);
// The same line of entry 0 to kTipLines − 1 before shaping (Arabic and Urdu in logical order).
std::string_view tipWords(int entry, int languageIndex);

// The settings window's privacy-options caption (English "Privacy options"), ready to show, and
// before shaping.
inline constexpr std::string_view kPrivacyOptionsKey = "Privacy options";
std::string privacyOptionsCaption(int languageIndex);
std::string_view privacyOptionsWords(int languageIndex);

} // namespace i18n
