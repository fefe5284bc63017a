/*
 * Maps a host country string or a desktop locale to the language number the game starts in, with
 * English as the answer whenever nothing matches. A locale is cut down to its two-letter country,
 * rewritten in the host's form and looked up in the same table as a host country, so both routes
 * share one list. A language request that comes from the host itself uses a much shorter list.
 * Saving happens in one function, which leaves a stored language alone.
 */
#include "bridge/country.h"

#include <array>
#include <cstdlib>
#include <utility>

#include "engine/store/settings_store.h"
#include "progress/keys.h"
#include "progress/menu_star.h"

namespace bridge {

using i18n::LanguageIndex;

namespace {
// The length is written by hand. A longer list would not compile, and a shorter one would leave
// entries with an empty code that an empty country string matches, so change the number together
// with the rows.
constexpr std::array<std::pair<std::string_view, LanguageIndex>, 59> kCountries{{
    {"LANG_JP", LanguageIndex::JepenessN},
    {"LANG_KR", LanguageIndex::KoreaN},
    {"LANG_RU", LanguageIndex::RussiaN},
    {"LANG_BR", LanguageIndex::Brazil},
    {"LANG_ID", LanguageIndex::Indonesia},
    {"LANG_PH", LanguageIndex::Philippines},
    {"LANG_TH", LanguageIndex::Thailand},
    {"LANG_MX", LanguageIndex::Mexico},
    {"LANG_VN", LanguageIndex::Vietnam},
    {"LANG_FR", LanguageIndex::France},
    {"LANG_DE", LanguageIndex::Germany},
    {"LANG_TR", LanguageIndex::Turkey},
    {"LANG_EG", LanguageIndex::Egypt},
    {"LANG_IN", LanguageIndex::India},
    {"LANG_PK", LanguageIndex::Pakistan},
    {"LANG_BD", LanguageIndex::Bengal},
    {"LANG_ZA", LanguageIndex::SouthAfrica},
    {"LANG_NG", LanguageIndex::Nigeria},
    {"LANG_CO", LanguageIndex::Colombia},
    {"LANG_AR", LanguageIndex::Argentina},
    {"LANG_SA", LanguageIndex::SaudiArabia},
    {"LANG_AE", LanguageIndex::UnitedArabEmirates},
    {"LANG_ET", LanguageIndex::LanguageEthiopia},
    {"LANG_KE", LanguageIndex::LanguageKenya},
    {"LANG_GH", LanguageIndex::LanguageGhana},
    {"LANG_ES", LanguageIndex::LanguageSpain},
    {"LANG_IT", LanguageIndex::LanguageItaly},
    {"LANG_NL", LanguageIndex::LanguageNetherlands},
    {"LANG_RO", LanguageIndex::LanguageRomania},
    {"LANG_GR", LanguageIndex::LanguageGreece},
    {"LANG_PL", LanguageIndex::LanguagePoland},
    {"LANG_SE", LanguageIndex::LanguageSweden},
    {"LANG_QA", LanguageIndex::LanguageQatar},
    {"LANG_KW", LanguageIndex::LanguageKuwait},
    {"LANG_AT", LanguageIndex::LanguageAustria},
    {"LANG_CH", LanguageIndex::LanguageSwitzerland},
    {"LANG_BE", LanguageIndex::LanguageBelgium},
    {"LANG_NO", LanguageIndex::LanguageNorway},
    {"LANG_IE", LanguageIndex::LanguageIreland},
    {"LANG_DK", LanguageIndex::LanguageDenmark},
    {"LANG_FI", LanguageIndex::LanguageFinland},
    {"LANG_PT", LanguageIndex::LanguagePortugal},
    {"LANG_PE", LanguageIndex::LanguagePeru},
    {"LANG_EC", LanguageIndex::LanguageEcuador},
    {"LANG_MY", LanguageIndex::LanguageMalaysia},
    {"LANG_CL", LanguageIndex::LanguageChile},
    {"LANG_CZ", LanguageIndex::LanguageCzechRepublic},
    {"LANG_HU", LanguageIndex::LanguageHungary},
    {"LANG_VE", LanguageIndex::LanguageVenezuela},
    {"LANG_UZ", LanguageIndex::LanguageUzbekistan},
    {"LANG_KG", LanguageIndex::LanguageKyrgyzstan},
    {"LANG_KZ", LanguageIndex::LanguageKazakhstan},
    {"LANG_UA", LanguageIndex::LanguageUkraine},
    {"LANG_MA", LanguageIndex::LanguageMorocco},
    {"LANG_DZ", LanguageIndex::LanguageAlgeria},
    {"LANG_UY", LanguageIndex::LanguageUruguay},
    {"LANG_PY", LanguageIndex::LanguageParaguay},
    {"LANG_BO", LanguageIndex::LanguageBolivia},
    {"LANG_TW", LanguageIndex::LanguageTaiwan},
}};
} // namespace

// A plain scan, so row order has no effect while the codes are distinct. "LANG_jp" and "JP" both
// miss and give English.
LanguageIndex languageOfCountry(std::string_view hostCountry) {
    for (auto [code, language] : kCountries)
        if (code == hostCountry) return language;
    return LanguageIndex::EnglishN;
}

// Kept apart from the large table on purpose of its result: "LANG_BR" gives Brazil in
// languageOfCountry but English here.
LanguageIndex languageOfReturnedCountry(std::string_view hostCountry) {
    constexpr std::array<std::pair<std::string_view, LanguageIndex>, 5> kReturned{
        {{"LANG_JP", LanguageIndex::JepenessN},
         {"LANG_KR", LanguageIndex::KoreaN},
         {"LANG_RU", LanguageIndex::RussiaN},
         {"LANG_FR", LanguageIndex::France},
         {"LANG_DE", LanguageIndex::Germany}}};
    for (auto [code, language] : kReturned)
        if (code == hostCountry) return language;
    return LanguageIndex::EnglishN;
}

// Example: "de_DE.UTF-8" is cut to "de_DE", split into "de" and "DE", and looked up as "LANG_DE",
// which gives Germany.
LanguageIndex languageOfLocale(std::string_view locale) {
    // language[_COUNTRY][.codeset][@modifier]
    locale = locale.substr(0, locale.find_first_of(".@"));
    // The split is at the first underscore, so "zh_Hant_TW" leaves "Hant_TW" as the country, which
    // the length check turns into English.
    auto underscore = locale.find('_');
    if (underscore == std::string_view::npos) return LanguageIndex::EnglishN;
    std::string_view language = locale.substr(0, underscore), country = locale.substr(underscore + 1);
    if (country.size() != 2) return LanguageIndex::EnglishN;
    std::string code = "LANG_";
    for (char c : country) {
        // Plain ASCII ranges keep the test independent of the C locale. A digit, as in "xx_4A",
        // ends in English.
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) return LanguageIndex::EnglishN;
        // After the check above, a character at or past 'a' is a small letter, so "de_de" also
        // becomes "LANG_DE".
        code += static_cast<char>(c >= 'a' ? c - 'a' + 'A' : c);
    }
    // India read by a device not set to Hindi: English texts with rupee amounts.
    LanguageIndex index = languageOfCountry(code);
    // "hi_IN" stays India, while "en_IN" and "ta_IN" become IndiaEnglish. The language part is
    // compared as written, without folding case.
    if (index == LanguageIndex::India && language != "hi") return LanguageIndex::IndiaEnglish;
    return index;
}

std::string systemLocale() {
    // The order is the precedence: LC_ALL overrides the other two. The empty check makes a
    // variable set to "" fall through to the next one.
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"})
        if (const char* value = std::getenv(name); value && *value) return value;
    return {};
}

void chooseLanguageFromLocale(std::string_view locale) {
    // The test is for the key's presence, not its value, and it must come before the save, or each
    // launch would replace the player's choice.
    if (engine::SettingsStore::instance().has(progress::keys::Language)) return;
    progress::MenuStar::saveLanguage(i18n::toInt(languageOfLocale(locale)));
}

} // namespace bridge
