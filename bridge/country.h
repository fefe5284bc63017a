#pragma once
// The device country, as the host names it ("LANG_" and the two-letter code in capitals), to
// the language number the game starts in.
#include <string>
#include <string_view>

#include "i18n/language_index.h"

namespace bridge {

// The 59 countries with a language of their own; every other value is English. The
// comparison is exact.
i18n::LanguageIndex languageOfCountry(std::string_view hostCountry);
// The host's own request to set the language from a country: Japan, Korea, Russia, France and
// Germany have theirs, every other country English.
i18n::LanguageIndex languageOfReturnedCountry(std::string_view hostCountry);

// A desktop's locale ("de_DE.UTF-8", "pt_BR", "en_IN@x") to its language number: the country
// after the underscore through the table above, and India in English unless the locale's own
// language is Hindi. "C", "POSIX", a locale without a country and every other country are
// English.
i18n::LanguageIndex languageOfLocale(std::string_view locale);
// The locale that names the language of messages: the first of LC_ALL, LC_MESSAGES and LANG
// that is set and not empty ("" when none is).
std::string systemLocale();
// The desktop's first launch, where no host names the country: the language from the locale,
// stored through MenuStar::saveLanguage. A language stored already (the player's own choice or
// an earlier launch's) wins, and nothing changes.
void chooseLanguageFromLocale(std::string_view locale);

} // namespace bridge
