#include "bridge/country.h"

#include <array>
#include <cstdlib>
#include <utility>

#include "engine/store/settings_store.h"
#include "progress/keys.h"
#include "progress/menu_star.h"

namespace bridge {

namespace {
constexpr std::array<std::pair<std::string_view, int>, 59> kCountries{{
    {"LANG_JP", 1},  {"LANG_KR", 2},  {"LANG_RU", 4},  {"LANG_BR", 5},  {"LANG_ID", 6},  {"LANG_PH", 7},
    {"LANG_TH", 8},  {"LANG_MX", 9},  {"LANG_VN", 10}, {"LANG_FR", 11}, {"LANG_DE", 12}, {"LANG_TR", 13},
    {"LANG_EG", 14}, {"LANG_IN", 15}, {"LANG_PK", 16}, {"LANG_BD", 17}, {"LANG_ZA", 18}, {"LANG_NG", 19},
    {"LANG_CO", 20}, {"LANG_AR", 21}, {"LANG_SA", 22}, {"LANG_AE", 23}, {"LANG_ET", 24}, {"LANG_KE", 25},
    {"LANG_GH", 26}, {"LANG_ES", 27}, {"LANG_IT", 28}, {"LANG_NL", 29}, {"LANG_RO", 30}, {"LANG_GR", 31},
    {"LANG_PL", 32}, {"LANG_SE", 33}, {"LANG_QA", 34}, {"LANG_KW", 35}, {"LANG_AT", 36}, {"LANG_CH", 37},
    {"LANG_BE", 38}, {"LANG_NO", 39}, {"LANG_IE", 40}, {"LANG_DK", 41}, {"LANG_FI", 42}, {"LANG_PT", 43},
    {"LANG_PE", 44}, {"LANG_EC", 45}, {"LANG_MY", 46}, {"LANG_CL", 47}, {"LANG_CZ", 48}, {"LANG_HU", 49},
    {"LANG_VE", 50}, {"LANG_UZ", 51}, {"LANG_KG", 52}, {"LANG_KZ", 53}, {"LANG_UA", 54}, {"LANG_MA", 55},
    {"LANG_DZ", 56}, {"LANG_UY", 57}, {"LANG_PY", 58}, {"LANG_BO", 59}, {"LANG_TW", 60},
}};
} // namespace

int languageOfCountry(std::string_view hostCountry) {
    for (auto [code, language] : kCountries)
        if (code == hostCountry) return language;
    return kEnglish;
}

int languageOfReturnedCountry(std::string_view hostCountry) {
    constexpr std::array<std::pair<std::string_view, int>, 5> kReturned{
        {{"LANG_JP", 1}, {"LANG_KR", 2}, {"LANG_RU", 4}, {"LANG_FR", 11}, {"LANG_DE", 12}}};
    for (auto [code, language] : kReturned)
        if (code == hostCountry) return language;
    return kEnglish;
}

int languageOfLocale(std::string_view locale) {
    // language[_COUNTRY][.codeset][@modifier]
    locale = locale.substr(0, locale.find_first_of(".@"));
    auto underscore = locale.find('_');
    if (underscore == std::string_view::npos) return kEnglish;
    std::string_view language = locale.substr(0, underscore), country = locale.substr(underscore + 1);
    if (country.size() != 2) return kEnglish;
    std::string code = "LANG_";
    for (char c : country) {
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) return kEnglish;
        code += static_cast<char>(c >= 'a' ? c - 'a' + 'A' : c);
    }
    int index = languageOfCountry(code);
    if (index == kIndia && language != "hi") return kIndiaEnglish;
    return index;
}

std::string systemLocale() {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"})
        if (const char* value = std::getenv(name); value && *value) return value;
    return {};
}

void chooseLanguageFromLocale(std::string_view locale) {
    if (engine::SettingsStore::instance().has(progress::keys::Language)) return;
    progress::MenuStar::saveLanguage(languageOfLocale(locale));
}

} // namespace bridge
