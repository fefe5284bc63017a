#pragma once
// The device country, as the host names it ("LANG_" and the two-letter code in capitals), to
// the language number the game starts in.
#include <string_view>

#include "i18n/language_index.h"

namespace bridge {

// The 59 countries with a language of their own; every other value is English. The
// comparison is exact.
i18n::LanguageIndex languageOfCountry(std::string_view hostCountry);
// The host's own request to set the language from a country: Japan, Korea, Russia, France and
// Germany have theirs, every other country English.
i18n::LanguageIndex languageOfReturnedCountry(std::string_view hostCountry);

} // namespace bridge
