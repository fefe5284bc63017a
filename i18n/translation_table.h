#pragma once
// The translation table of the short interface texts: one row per English key, one column per
// language number 1 to 60, compiled into the game. 115 (English with Indian rupees) reads the
// English column, with the rupee sign and the rupee cash-out amount.
//
// Keys are compared exactly ("level" and "Level" are both keys, of one row; "menu" is not a
// key, "Menu" is); a key that is not in the table gives "". The counts inside two texts are
// worked out at each call: "levels left to get more" from the highest level won, "Remaining
// times" from the videos left today. Arabic and Urdu texts come out shaped for display.
#include <span>
#include <string>
#include <string_view>

namespace i18n {

// What the computed texts are computed from.
struct TableState {
    int maxLevel = 0;        // highest level won
    int surplusAdCount = 20; // rewarded videos left today
};

// The keys in table order ("level" and "Level" both, next to each other).
std::span<const std::string_view> tableKeys();
bool isTableKey(std::string_view key);

// The text of a key in a language. A number that is no language reads English.
std::string translate(std::string_view key, int languageIndex, const TableState& state = {});
// The same text before the shaping step: Arabic and Urdu in logical order (for checks of the
// wording and for the tools).
std::string logicalText(std::string_view key, int languageIndex, const TableState& state = {});
// The language the column of a number is written in, as BCP 47 ("pt-BR", "es-419", "ar" …).
std::string_view tableLanguage(int languageIndex);

// A label and its value on one line, as the level-info window shows "Level" and "Best":
// label + ":" + value. French sets the colon off with a narrow no-break space before it and a
// space after it ("Niveau : 12"); in Arabic and Urdu the label comes shaped (display order), so
// the number is put where a right-to-left reader meets it last.
std::string labelled(std::string_view label, std::string_view value, int languageIndex);

// 5 − (maxLevel mod 5): 5, 4, 3, 2, 1, never 0.
int levelsLeftToGetMore(int maxLevel);

// The currency symbol of a language number (the key "$"), before shaping.
std::string_view currencySymbol(int languageIndex);
// The cash-out amount of a language number with its currency, as its sentence names it.
std::string_view cashOutAmount(int languageIndex);

// The shaping step for the Arabic-script numbers: a text that carries a number or an amount keeps
// its diacritic marks and its digits; any other text loses its marks and writes its digits as
// Arabic-Indic digits. Each line is shaped on its own. Texts of any other number pass unchanged.
std::string shapeForDisplay(std::string_view logical, int languageIndex, bool carriesNumber);

} // namespace i18n
