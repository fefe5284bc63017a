/*
 * Translates a language number into its name, its tag, its text column and its script properties.
 * Numbers 1 to kColumns index one table, while IndiaEnglish has no row there, so the lookups
 * handle it separately. Any int may be passed in: unknown numbers get a fallback instead of an
 * error.
 */
#include "i18n/language_index.h"

namespace i18n {
namespace {

// The row's position is its number, so inserting or reordering rows would give existing numbers
// another language. Both views point at string literals and stay valid for the whole run.
struct Language {
    std::string_view member;
    // A language tag, with a region where the row needs one: "pt-BR" and "pt-PT" share a language
    // but not a row.
    std::string_view tag;
};

// Indexed by number − 1.
constexpr std::array<Language, kColumns> kLanguages{{
    {"JepenessN", "ja"},
    {"KoreaN", "ko"},
    {"EnglishN", "en"},
    {"RussiaN", "ru"},
    {"Brazil", "pt-BR"},
    {"Indonesia", "id"},
    {"Philippines", "fil"},
    {"Thailand", "th"},
    {"Mexico", "es-MX"},
    {"Vietnam", "vi"},
    {"France", "fr"},
    {"Germany", "de"},
    {"Turkey", "tr"},
    {"Egypt", "ar-EG"},
    {"India", "hi"},
    {"Pakistan", "ur"},
    {"Bengal", "bn"},
    {"SouthAfrica", "af"},
    {"Nigeria", "en-NG"},
    {"Colombia", "es-CO"},
    {"Argentina", "es-AR"},
    {"SaudiArabia", "ar-SA"},
    {"UnitedArabEmirates", "ar-AE"},
    {"LanguageEthiopia", "am"},
    {"LanguageKenya", "sw"},
    {"LanguageGhana", "en-GH"},
    {"LanguageSpain", "es-ES"},
    {"LanguageItaly", "it"},
    {"LanguageNetherlands", "nl"},
    {"LanguageRomania", "ro"},
    {"LanguageGreece", "el"},
    {"LanguagePoland", "pl"},
    {"LanguageSweden", "sv"},
    {"LanguageQatar", "ar-QA"},
    {"LanguageKuwait", "ar-KW"},
    {"LanguageAustria", "de-AT"},
    {"LanguageSwitzerland", "de-CH"},
    {"LanguageBelgium", "nl-BE"},
    {"LanguageNorway", "nb"},
    {"LanguageIreland", "ga"},
    {"LanguageDenmark", "da"},
    {"LanguageFinland", "fi"},
    {"LanguagePortugal", "pt-PT"},
    {"LanguagePeru", "es-PE"},
    {"LanguageEcuador", "es-EC"},
    {"LanguageMalaysia", "ms"},
    {"LanguageChile", "es-CL"},
    {"LanguageCzechRepublic", "cs"},
    {"LanguageHungary", "hu"},
    {"LanguageVenezuela", "es-VE"},
    {"LanguageUzbekistan", "uz"},
    {"LanguageKyrgyzstan", "ky"},
    {"LanguageKazakhstan", "kk"},
    {"LanguageUkraine", "uk"},
    {"LanguageMorocco", "ar-MA"},
    {"LanguageAlgeria", "ar-DZ"},
    {"LanguageUruguay", "es-UY"},
    {"LanguageParaguay", "es-PY"},
    {"LanguageBolivia", "es-BO"},
    {"LanguageTaiwan", "zh-Hant-TW"},
}};

// Lists 1 to 60 in order and puts IndiaEnglish last, at index 60. The size 61 is kColumns + 1
// written out; raising kColumns alone would index past the end, which a constant expression
// refuses to compile.
constexpr std::array<int, 61> makeAll() {
    std::array<int, 61> all{};
    for (int i = 0; i < kColumns; ++i) all[i] = i + 1;
    all[kColumns] = toInt(LanguageIndex::IndiaEnglish);
    return all;
}
constexpr std::array<int, 61> kAll = makeAll();

} // namespace

// IndiaEnglish is a valid choice although it has no column of its own.
bool isLanguageIndex(int number) {
    return (number >= 1 && number <= kColumns) || number == toInt(LanguageIndex::IndiaEnglish);
}

const std::array<int, 61>& allLanguageIndexes() {
    return kAll;
}

// Number 1 gives "JepenessN" and 3 gives "EnglishN"; an unknown number such as 0 gives an empty
// view.
std::string_view memberName(int number) {
    if (number == toInt(LanguageIndex::IndiaEnglish)) return "IndiaEnglish";
    if (number < 1 || number > kColumns) return "";
    return kLanguages[number - 1].member;
}

// Unlike memberName, this falls back to a usable value: 0 gives "en", so callers never receive an
// empty tag.
std::string_view languageTag(int number) {
    if (number == toInt(LanguageIndex::IndiaEnglish)) return "en-IN";
    if (number < 1 || number > kColumns) return "en";
    return kLanguages[number - 1].tag;
}

// IndiaEnglish and unknown numbers read the English column; 16 stays 16.
int columnOf(int number) {
    if (number >= 1 && number <= kColumns) return number;
    return toInt(LanguageIndex::EnglishN);
}

// True for the languages written in Arabic script, whose letters join and change form: the rows
// tagged "ar-…" and "ur". The tags are not consulted, so a new row in that script must be added to
// this list as well.
bool isShaped(int number) {
    switch (static_cast<LanguageIndex>(number)) {
    case LanguageIndex::Egypt:
    case LanguageIndex::Pakistan:
    case LanguageIndex::SaudiArabia:
    case LanguageIndex::UnitedArabEmirates:
    case LanguageIndex::LanguageQatar:
    case LanguageIndex::LanguageKuwait:
    case LanguageIndex::LanguageMorocco:
    case LanguageIndex::LanguageAlgeria:
        return true;
    default:
        return false;
    }
}

// Pakistan also satisfies isShaped, so code that treats Urdu differently must ask this as well.
bool isUrdu(int number) {
    return number == toInt(LanguageIndex::Pakistan);
}

} // namespace i18n
