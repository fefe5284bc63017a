/*
 * Writes doubles as text in a locale's notation and reads them back through ICU. Each public
 * function resolves the locale first, then takes g_mutex and works with that locale's cached
 * Formatters, so this lock and the one inside resolve are not held together. formatGrouped leaves
 * the rounding to ICU. formatGeneral rounds in roundedDigits, picks plain or exponent form and
 * hands ICU an exact decimal text, so that ICU only supplies the notation.
 */
#include "engine/locale/numbers.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <map>
#include <memory>
#include <mutex>
#include <unicode/numberformatter.h>
#include <unicode/numfmt.h>
#include <unicode/uchar.h>

#include "engine/core/log.h"
#include "engine/locale/icu_support.h"

namespace engine {
namespace {

using icu::number::LocalizedNumberFormatter;
using icu::number::NumberFormatter;
using icu::number::Precision;

// ICU formatters are costly to make and cheap to use: one set per locale, made on first use.
struct Formatters {
    std::map<int, LocalizedNumberFormatter> grouped; // by number of decimals
    std::optional<LocalizedNumberFormatter> plain;
    std::optional<LocalizedNumberFormatter> scientific;
    std::unique_ptr<icu::NumberFormat> parser;
};

std::mutex g_mutex;

// Call with g_mutex held, and keep it while the reference is in use. An empty `plain` marks a new
// entry; `grouped` and `parser` are filled later, by formatGrouped and parseNumber.
Formatters& formattersFor(const locale_detail::ResolvedLocale& loc) {
    static std::map<std::string, Formatters> cache;
    Formatters& f = cache[loc.name];
    if (!f.plain) {
        auto base = NumberFormatter::withLocale(loc.icu).sign(UNUM_SIGN_NEGATIVE).grouping(UNUM_GROUPING_OFF);
        // Unlimited because the digits arrive already rounded; ICU's default would cut the
        // fraction after six places.
        f.plain = base.precision(Precision::unlimited());
        f.scientific =
            base.precision(Precision::unlimited())
                .notation(
                    icu::number::Notation::scientific().withMinExponentDigits(2).withExponentSignDisplay(
                        UNUM_SIGN_ALWAYS));
    }
    return f;
}

// `status` also brings in a failure of the formatting call before it, so callers need no check of
// their own; the fallback text ignores the locale.
std::string toText(const icu::number::FormattedNumber& formatted, UErrorCode& status, double value) {
    icu::UnicodeString text = formatted.toString(status);
    if (U_FAILURE(status)) {
        Log::warn("cannot write the number {} as text ({})", value, u_errorName(status));
        return fmt::format("{}", value);
    }
    return locale_detail::toUtf8(text);
}

// The decimal digits of |value| rounded to `precision` significant digits, halves away from zero
// (from the shortest text that reads back as the same double, so 0.1 + 0.2 is 0.3), without
// trailing zeros, and the decimal exponent of the first digit.
struct Digits {
    std::string digits;
    int exponent = 0;
};

// `value` must be finite, since infinity and NaN have no exponent part to find. For 1234.5678 and
// 7 digits, to_chars gives "1.2345678e+03": digits "12345678", exponent 3. The eighth digit, 8,
// rounds the seventh up, which leaves "1234568". Zero gives "0" with exponent 0.
Digits roundedDigits(double value, int precision) {
    char buf[64];
    auto result = std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::scientific);
    std::string_view text(buf, static_cast<size_t>(result.ptr - buf));
    auto e = text.find('e');
    Digits d;
    for (char c : text.substr(0, e))
        if (c != '.') d.digits += c;
    // from_chars refuses a leading plus sign, so it is stepped over; a minus is read.
    std::from_chars(text.data() + e + 1 + (text[e + 1] == '+'), text.data() + text.size(), d.exponent);
    if (static_cast<int>(d.digits.size()) > precision) {
        bool up = d.digits[static_cast<size_t>(precision)] >= '5';
        d.digits.resize(static_cast<size_t>(precision));
        // Carries leftwards through nines, "1299" becoming "1300". `up` is still true afterwards
        // only if every digit was 9.
        for (size_t i = d.digits.size(); up && i-- > 0;) {
            if (d.digits[i] == '9') {
                d.digits[i] = '0';
            } else {
                ++d.digits[i];
                up = false;
            }
        }
        if (up) { // 9.99… rounded up to 10
            d.digits.insert(d.digits.begin(), '1');
            d.digits.pop_back();
            ++d.exponent;
        }
    }
    while (d.digits.size() > 1 && d.digits.back() == '0') d.digits.pop_back();
    return d;
}

} // namespace

std::string formatGrouped(double value, int decimals, std::string_view locale) {
    decimals = std::clamp(decimals, 0, 15);
    auto loc = locale_detail::resolve(locale);
    std::lock_guard lock(g_mutex);
    Formatters& f = formattersFor(loc);
    auto it = f.grouped.find(decimals);
    if (it == f.grouped.end()) {
        // ICU rounds halves to even by default, which would write 0.125 as "0.12" instead of
        // "0.13". ON_ALIGNED groups four-digit numbers even in locales such as Spanish that
        // normally leave them whole.
        it = f.grouped
                 .emplace(decimals, NumberFormatter::withLocale(loc.icu)
                                        .precision(Precision::fixedFraction(decimals))
                                        .roundingMode(UNUM_ROUND_HALFUP)
                                        .grouping(UNUM_GROUPING_ON_ALIGNED)
                                        .sign(UNUM_SIGN_NEGATIVE))
                 .first;
    }
    UErrorCode status = U_ZERO_ERROR;
    return toText(it->second.formatDouble(value, status), status, value);
}

std::string formatGeneral(double value, std::string_view locale, int significantDigits) {
    significantDigits = std::clamp(significantDigits, 1, 17);
    auto loc = locale_detail::resolve(locale);
    std::lock_guard lock(g_mutex);
    Formatters& f = formattersFor(loc);
    UErrorCode status = U_ZERO_ERROR;
    if (!std::isfinite(value)) return toText(f.plain->formatDouble(value, status), status, value);
    Digits d = roundedDigits(value, significantDigits);
    // Judged after rounding: 9999999.9 has exponent 6 but rounds to digit 1 with exponent 7, so
    // seven digits give "1E+07".
    bool scientific = d.digits != "0" && (d.exponent < -4 || d.exponent >= significantDigits);
    // The rounded value as an exact decimal text for ICU, which writes it in the locale's symbols.
    std::string decimal = value < 0 && d.digits != "0" ? "-" : "";
    if (scientific) {
        decimal += d.digits.substr(0, 1);
        if (d.digits.size() > 1) decimal += "." + d.digits.substr(1);
        decimal += "E" + std::to_string(d.exponent);
    } else if (d.exponent < 0) {
        // 0.00012 has digits "12" and exponent -4, so three zeros follow the point.
        decimal += "0." + std::string(static_cast<size_t>(-d.exponent - 1), '0') + d.digits;
    } else {
        // 1200 is "12" with exponent 3: four integer digits, so two zeros are added. 1234.568 is
        // split after its fourth digit.
        size_t intDigits = static_cast<size_t>(d.exponent) + 1;
        if (d.digits.size() <= intDigits) {
            decimal += d.digits + std::string(intDigits - d.digits.size(), '0');
        } else {
            decimal += d.digits.substr(0, intDigits) + "." + d.digits.substr(intDigits);
        }
    }
    const auto& formatter = scientific ? *f.scientific : *f.plain;
    return toText(formatter.formatDecimal(icu::StringPiece(decimal), status), status, value);
}

std::optional<double> parseNumber(std::string_view text, std::string_view locale) {
    icu::UnicodeString u = locale_detail::toUnicode(text);
    // The trimming steps by whole code points, so a surrogate pair is not split.
    int32_t begin = 0, end = u.length();
    while (begin < end && u_isUWhiteSpace(u.char32At(begin))) begin = u.moveIndex32(begin, 1);
    while (end > begin && u_isUWhiteSpace(u.char32At(u.moveIndex32(end, -1)))) end = u.moveIndex32(end, -1);
    if (begin == end) return std::nullopt;
    icu::UnicodeString trimmed(u, begin, end - begin);

    auto loc = locale_detail::resolve(locale);
    std::lock_guard lock(g_mutex);
    Formatters& f = formattersFor(loc);
    UErrorCode status = U_ZERO_ERROR;
    if (!f.parser) {
        f.parser.reset(icu::NumberFormat::createInstance(loc.icu, status));
        if (U_FAILURE(status) || !f.parser) {
            // Left empty so that the next call tries again.
            f.parser.reset();
            Log::error("cannot read numbers in locale {} ({})", loc.name, u_errorName(status));
            return std::nullopt;
        }
    }
    icu::Formattable result;
    icu::ParsePosition pos(0);
    f.parser->parse(trimmed, result, pos);
    // A parse may stop early and still succeed: "12abc" ends at index 2 of 5 and is refused here.
    if (pos.getErrorIndex() >= 0 || pos.getIndex() != trimmed.length()) return std::nullopt;
    double v = result.getDouble(status);
    if (U_FAILURE(status)) return std::nullopt;
    return v;
}

} // namespace engine
