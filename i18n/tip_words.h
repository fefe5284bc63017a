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
inline constexpr std::string_view kPrivacyOptionsKey = "Privacy options";

} // namespace i18n
