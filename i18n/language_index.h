#pragma once
// The interface languages. A language number is what MenuStar::languageIndex holds and what is
// stored under "Language"; each number is named after a country, because it also picks that
// country's currency, money amounts and logo. A language spoken in several countries has one
// number per country.
#include <array>
#include <cstdint>
#include <string_view>

namespace i18n {

enum class LanguageIndex : int32_t {
    JepenessN = 1,
    KoreaN = 2,
    EnglishN = 3,
    RussiaN = 4,
    Brazil = 5,
    Indonesia = 6,
    Philippines = 7,
    Thailand = 8,
    Mexico = 9,
    Vietnam = 10,
    France = 11,
    Germany = 12,
    Turkey = 13,
    Egypt = 14,
    India = 15,
    Pakistan = 16,
    Bengal = 17,
    SouthAfrica = 18,
    Nigeria = 19,
    Colombia = 20,
    Argentina = 21,
    SaudiArabia = 22,
    UnitedArabEmirates = 23,
    LanguageEthiopia = 24,
    LanguageKenya = 25,
    LanguageGhana = 26,
    LanguageSpain = 27,
    LanguageItaly = 28,
    LanguageNetherlands = 29,
    LanguageRomania = 30,
    LanguageGreece = 31,
    LanguagePoland = 32,
    LanguageSweden = 33,
    LanguageQatar = 34,
    LanguageKuwait = 35,
    LanguageAustria = 36,
    LanguageSwitzerland = 37,
    LanguageBelgium = 38,
    LanguageNorway = 39,
    LanguageIreland = 40,
    LanguageDenmark = 41,
    LanguageFinland = 42,
    LanguagePortugal = 43,
    LanguagePeru = 44,
    LanguageEcuador = 45,
    LanguageMalaysia = 46,
    LanguageChile = 47,
    LanguageCzechRepublic = 48,
    LanguageHungary = 49,
    LanguageVenezuela = 50,
    LanguageUzbekistan = 51,
    LanguageKyrgyzstan = 52,
    LanguageKazakhstan = 53,
    LanguageUkraine = 54,
    LanguageMorocco = 55,
    LanguageAlgeria = 56,
    LanguageUruguay = 57,
    LanguageParaguay = 58,
    LanguageBolivia = 59,
    LanguageTaiwan = 60,
    // English texts with Indian rupee amounts: not a column of its own.
    IndiaEnglish = 115,
};

inline constexpr int kColumns = 60; // numbers 1 to 60 have a column each

constexpr int toInt(LanguageIndex l) {
    return static_cast<int>(l);
}

// 1 to 60 and 115.
bool isLanguageIndex(int number);
// Every language number, 1 to 60 then 115.
const std::array<int, 61>& allLanguageIndexes();
// The member's name ("JepenessN", "IndiaEnglish"); "" for a number that is no language.
std::string_view memberName(int number);
// The language the texts of a number are written in, as a BCP 47 tag ("ja", "es-AR",
// "zh-Hant-TW"); the text layout picks fonts by it. "en" for a number that is no language.
std::string_view languageTag(int number);
// The column a number reads: the number itself, 3 for 115 (English words); 3 for a number
// that is no language.
int columnOf(int number);
// Numbers whose texts are Arabic script and go through the shaping step: Arabic (14, 22, 23,
// 34, 35, 55, 56) and Urdu (16).
bool isShaped(int number);
bool isUrdu(int number);

} // namespace i18n
