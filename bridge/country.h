#pragma once
// The device country, as the host names it ("LANG_" and the two-letter code in capitals), to
// the language number the game starts in.
#include <string_view>

namespace bridge {

// The 59 countries with a language of their own; every other value is English (3). The
// comparison is exact.
int languageOfCountry(std::string_view hostCountry);
// The host's own request to set the language from a country: Japan, Korea, Russia, France and
// Germany have theirs, every other country English.
int languageOfReturnedCountry(std::string_view hostCountry);

// India read by a device not set to Hindi: English texts with rupee amounts.
inline constexpr int kIndia = 15;
inline constexpr int kIndiaEnglish = 115;
inline constexpr int kEnglish = 3;

} // namespace bridge
