#pragma once
// Number text in a locale's own notation (its digits, decimal and grouping separators, minus sign),
// in the two forms the game shows: grouped with a fixed number of decimals ("{0:N2}") and the
// general form with at most seven significant digits ("G7", the default text of a float).
// `locale` is a BCP 47 name; empty means the device's locale.
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// Digit grouping and exactly `decimals` decimals, halves rounded away from zero:
// 1234.5 gives "1,234.50" in en-US, "1.234,50" in de-DE, "1 234,50" in fr-FR (with the locale's
// narrow no-break space), "12,34,567.00" for 1234567 in hi-IN. Never "-0.00".
std::string formatGrouped(double value, int decimals, std::string_view locale = {});
inline std::string formatN2(double value, std::string_view locale = {}) {
    return formatGrouped(value, 2, locale);
}

// The general form: at most `significantDigits` significant digits (halves away from zero),
// trailing zeros dropped, no grouping; exponent form ("1.234568E+07", "1E-05") when the
// exponent is -5 or below or at least `significantDigits`. 1234.5678 gives "1234.568", 0.0001
// gives "0.0001", 42 gives "42".
std::string formatGeneral(double value, std::string_view locale = {}, int significantDigits = 7);

// Reads a number written in the locale's notation (either form above, with or without grouping);
// surrounding blanks are allowed. nullopt when the text is not a whole number text in that locale.
std::optional<double> parseNumber(std::string_view text, std::string_view locale = {});

} // namespace engine
