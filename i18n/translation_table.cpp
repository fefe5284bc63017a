/*
 * Turns an English key and a language number into a finished text. findKey maps the key to a Row,
 * columnFor picks the wording and amounts of the number, and entry selects the text and fills in
 * its {n} or {amount}. Shaping for Arabic and Urdu comes last, because the markers have to be
 * replaced while the text is still in logical order. labelled works on the result of translate,
 * not on logical text. The tables are constant; the one thing that changes at run time is the
 * cache of plural rules.
 */
#include "i18n/translation_table.h"

#include <algorithm>
#include <array>
#include <map>
#include <memory>
#include <unicode/locid.h>
#include <unicode/plurrule.h>

#include "engine/core/log.h"
#include "engine/locale/arabic.h"
#include "i18n/language_index.h"
#include "i18n/wording.h"

namespace i18n {
namespace {

using data::Wording;

// What one language number reads. Several numbers can share a Wording, so an edit to kSpanishLatin
// shows in each column that points to it, while currency and amount stay separate. The amount is
// stored whole because its layout differs even for one currency: "50 €", "€50", "€50,-". words
// must not be null, as entry dereferences it unchecked.
struct Column {
    const Wording* words;
    std::string_view currency; // the key "$"
    std::string_view cashOut;  // the amount in "Withdraw cash when you get $50"
};

// Indexed by language number − 1.
const std::array<Column, kColumns> kTable{{
    {&data::kJapanese, "円", "5000円"},
    {&data::kKorean, "원", "50000 원"},
    {&data::kEnglish, "$", "$50"},
    {&data::kRussian, "₽", "5000₽"},
    {&data::kPortugueseBrazil, "R$", "250R $"},
    {&data::kIndonesian, "RP", "RP750000"},
    {&data::kFilipino, "₱", "₱ 2500"},
    {&data::kThai, "฿", "฿1500"},
    {&data::kSpanishLatin, "Mex$", "Mex$ 1000"},
    {&data::kVietnamese, "₫", "1000000 ₫"},
    {&data::kFrench, "€", "50 €"},
    {&data::kGerman, "€", "€50"},
    {&data::kTurkish, "₺", "750₺"},
    {&data::kArabic, "£E", "750 £E"},
    {&data::kHindi, "₹", "₹4000"},
    {&data::kUrdu, "₨", "10000 روپے"},
    {&data::kBengali, "৳", "৳5000"},
    {&data::kAfrikaans, "R.", "R.1000"},
    {&data::kEnglish, "₦", "₦25000"},
    {&data::kSpanishLatin, "P", "P 250000"},
    {&data::kSpanishLatin, "P", "P 10000"},
    {&data::kArabic, "﷼", "﷼150"},
    {&data::kArabic, "د.إ", "150 د.إ"},
    {&data::kAmharic, "ብር", "ብር 2500"},
    {&data::kSwahili, "KSh", "KSh5000"},
    {&data::kEnglish, "₵", "₵500"},
    {&data::kSpanishSpain, "€", "€50"},
    {&data::kItalian, "€", "50€"},
    {&data::kDutch, "€", "€ 50"},
    {&data::kRomanian, "L", "200 L"},
    {&data::kGreek, "€", "50€"},
    {&data::kPolish, "zł", "200 zł"},
    {&data::kSwedish, "kr", "500 kr"},
    {&data::kArabic, "ر.ق", "150 ر.ق"},
    {&data::kArabic, "د.ك", "50 د.ك"},
    {&data::kGerman, "€", "€50"},
    {&data::kGerman, "CHF", "CHF50"},
    {&data::kDutch, "€", "€50,-"},
    {&data::kNorwegian, "kr", "kr500"},
    {&data::kIrish, "€", "€50"},
    {&data::kDanish, "kr", "250kr"},
    {&data::kFinnish, "€", "50€"},
    {&data::kPortuguesePortugal, "€", "€50"},
    {&data::kSpanishLatin, "S/.", "S/.150"},
    {&data::kSpanishLatin, "$", "$50"},
    {&data::kMalay, "RM", "RM200"},
    {&data::kSpanishLatin, "CLP$", "CLP$40000"},
    {&data::kCzech, "Kč", "1000 Kč"},
    {&data::kHungarian, "Ft", "15000 Ft"},
    {&data::kSpanishLatin, "Bs.S.", "Bs.S.1500"},
    {&data::kUzbek, "Cym", "Cym500000"},
    {&data::kKyrgyz, "Com", "Com2500"},
    {&data::kKazakh, "〒", "〒15000"},
    {&data::kUkrainian, "₴", "₴1500"},
    {&data::kArabic, "DH", "500DH"},
    {&data::kArabic, "دج", "5000 دج"},
    {&data::kSpanishLatin, "$", "$1500"},
    {&data::kSpanishLatin, "₲", "₲250000"},
    {&data::kSpanishLatin, "Bs", "Bs300"},
    {&data::kChineseTraditional, "NT", "2500NT"},
}};

// Shared by columnFor and the two currency lookups further down, so the sentence and the bare
// symbol or amount agree for IndiaEnglish.
constexpr std::string_view kRupee = "₹";
constexpr std::string_view kRupeeCashOut = "₹4000";

// One value per text, not per key: "level" and "Level" share Row::Level. The values are matched by
// the switch in entry and not used as indexes, so their order is free.
enum class Row {
    Return,
    Retry,
    Language,
    Menu,
    ChooseLanguage,
    TapToContinue,
    Play,
    Level,
    Best,
    Withdraw,
    Receive,
    Continue,
    Moves,
    Currency,
    LevelsLeft,
    WithdrawCash,
    RemainingTimes,
    NoTimesLeft,
    AdFailed,
    PrivacyPolicy,
    TermsOfUse,
};

// Ties the exact spelling a caller passes to the text it stands for; several keys may name the
// same row.
struct Key {
    std::string_view key;
    Row row;
};

// The order here is the order of tableKeys and so of the text catalog. A further pair needs the
// array size raised with it. A new row also needs a case in entry, and a place in carriesNumber if
// digits are put into its text.
constexpr std::array<Key, 22> kKeys{{
    {"Return", Row::Return},
    {"Retry", Row::Retry},
    {"language", Row::Language},
    {"Menu", Row::Menu},
    {"choose language", Row::ChooseLanguage},
    {"Tap to continue", Row::TapToContinue},
    {"Play", Row::Play},
    {"level", Row::Level},
    {"Level", Row::Level},
    {"Best", Row::Best},
    {"Withdraw", Row::Withdraw},
    {"Receive", Row::Receive},
    {"Continue", Row::Continue},
    {"Moves", Row::Moves},
    {"$", Row::Currency},
    {"levels left to get more", Row::LevelsLeft},
    {"Withdraw cash when you get $50", Row::WithdrawCash},
    {"Remaining times", Row::RemainingTimes},
    {"Don't have enough times today", Row::NoTimesLeft},
    {"The AD failed to play. Please try again later", Row::AdFailed},
    {"Privacy Policy", Row::PrivacyPolicy},
    {"Terms of Use", Row::TermsOfUse},
}};

constexpr std::array<std::string_view, kKeys.size()> makeKeyNames() {
    std::array<std::string_view, kKeys.size()> names{};
    for (std::size_t i = 0; i < kKeys.size(); ++i) names[i] = kKeys[i].key;
    return names;
}
// Has static storage, so the span handed out by tableKeys stays valid for the whole run.
constexpr std::array<std::string_view, kKeys.size()> kKeyNames = makeKeyNames();

// Compares case-sensitively from the front; the result points into kKeys and is null for an
// unknown key.
const Key* findKey(std::string_view key) {
    for (const Key& k : kKeys)
        if (k.key == key) return &k;
    return nullptr;
}

// The search goes on behind the inserted value, so a value that contained the marker would not be
// replaced again. The marker must not be empty: it would match at each position and the loop would
// not end.
std::string replaceAll(std::string text, std::string_view marker, std::string_view value) {
    for (std::size_t at = text.find(marker); at != std::string::npos;
         at = text.find(marker, at + value.size()))
        text.replace(at, marker.size(), value);
    return text;
}

// The CLDR plural category of a count ("one", "few" …) in a language.
std::string pluralCategory(const char* tag, int n) {
    // Rules are built once per tag and kept. A failed tag is stored as a null pointer, so the
    // warning is logged once and later calls go straight to "other".
    static std::map<std::string, std::unique_ptr<icu::PluralRules>> rules;
    auto it = rules.find(tag);
    if (it == rules.end()) {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::PluralRules> r(
            icu::PluralRules::forLocale(icu::Locale::forLanguageTag(tag, status), status));
        if (U_FAILURE(status)) {
            engine::Log::warn("No plural rules for \"{}\": {}", tag, u_errorName(status));
            r.reset();
        }
        it = rules.emplace(tag, std::move(r)).first;
    }
    if (!it->second) return "other";
    std::string out;
    it->second->select(static_cast<int32_t>(n)).toUTF8String(out);
    return out;
}

// Picks the wording for a count; in Russian 1 is "one", 3 is "few" and 5 is "many". A category
// without a form of its own, "zero" included, takes p.other, which therefore has to be set in each
// Wording.
const char* pluralForm(const data::Plural& p, const char* tag, int n) {
    std::string category = pluralCategory(tag, n);
    const char* form = nullptr;
    if (category == "one")
        form = p.one;
    else if (category == "two")
        form = p.two;
    else if (category == "few")
        form = p.few;
    else if (category == "many")
        form = p.many;
    return form ? form : p.other;
}

// Returns the text in logical order with its markers filled in. The column is passed in and not
// looked up here, so translate can hand over an amount it has changed first.
std::string entry(Row row, const Column& column, const TableState& state) {
    const Wording& w = *column.words;
    switch (row) {
    case Row::Return:
        return w.returnToGame;
    case Row::Retry:
        return w.retry;
    case Row::Language:
        return w.language;
    case Row::Menu:
        return w.menu;
    case Row::ChooseLanguage:
        return w.chooseLanguage;
    case Row::TapToContinue:
        return w.tapToContinue;
    case Row::Play:
        return w.play;
    case Row::Level:
        return w.level;
    case Row::Best:
        return w.best;
    case Row::Withdraw:
        return w.withdraw;
    case Row::Receive:
        return w.receive;
    case Row::Continue:
        return w.continueGame;
    case Row::Moves:
        return w.moves;
    case Row::Currency:
        return std::string(column.currency);
    case Row::LevelsLeft: {
        // The same n picks the plural form and is printed: with maxLevel 7 it is 3, so the form
        // for 3 gets "3" in place of {n}.
        int n = levelsLeftToGetMore(state.maxLevel);
        return replaceAll(pluralForm(w.levelsLeft, w.tag, n), "{n}", std::to_string(n));
    }
    case Row::WithdrawCash:
        return replaceAll(w.withdrawCash, "{amount}", column.cashOut);
    case Row::RemainingTimes:
        return replaceAll(w.remainingTimes, "{n}", std::to_string(state.surplusAdCount));
    case Row::NoTimesLeft:
        return w.noTimesLeft;
    case Row::AdFailed:
        return w.adFailed;
    case Row::PrivacyPolicy:
        return w.privacyPolicy;
    case Row::TermsOfUse:
        return w.termsOfUse;
    }
    // Reached just for a value outside the enumerators, as each of them has its case above.
    return {};
}

// Rows whose marker is replaced by a count or an amount. shapeForDisplay keeps the digits of these
// as written; a row missing here would have them changed to Arabic-script digits.
bool carriesNumber(Row row) {
    return row == Row::LevelsLeft || row == Row::WithdrawCash || row == Row::RemainingTimes;
}

} // namespace

std::span<const std::string_view> tableKeys() {
    return kKeyNames;
}

bool isTableKey(std::string_view key) {
    return findKey(key) != nullptr;
}

int levelsLeftToGetMore(int maxLevel) {
    int r = maxLevel % 5;
    // The remainder of a negative number is negative in C++: −1 gives −1, raised to 4, so the
    // result is 1. Without this step it would be 6.
    if (r < 0) r += 5;
    return 5 - r;
}

std::string_view currencySymbol(int languageIndex) {
    if (languageIndex == toInt(LanguageIndex::IndiaEnglish)) return kRupee;
    // The array access is unchecked, so columnOf has to give 1 to kColumns for whatever number
    // comes in. The view refers to constant text and stays valid.
    return kTable[columnOf(languageIndex) - 1].currency;
}

std::string_view cashOutAmount(int languageIndex) {
    if (languageIndex == toInt(LanguageIndex::IndiaEnglish)) return kRupeeCashOut;
    return kTable[columnOf(languageIndex) - 1].cashOut;
}

// Reorders the text, so it must run once, on logical text that is complete.
std::string shapeForDisplay(std::string_view logical, int languageIndex, bool carriesNumber) {
    if (!isShaped(languageIndex)) return std::string(logical);
    engine::ArabicShapeOptions options;
    if (carriesNumber) {
        options.keepDiacritics = true;
        options.digits = engine::ArabicDigits::Keep;
    } else {
        options.keepDiacritics = false;
        // Urdu asks for the extended digit set (U+06F0 to U+06F9), Arabic for U+0660 to U+0669.
        options.digits = isUrdu(languageIndex) ? engine::ArabicDigits::ExtendedArabicIndic
                                               : engine::ArabicDigits::ArabicIndic;
    }
    return engine::shapeArabic(logical, options);
}

namespace {

// A column as a language number reads it: 115 takes the English column with rupees.
Column columnFor(int languageIndex) {
    // A copy, so the rupee values here and the isolated amount in translate can replace fields
    // without touching the shared table.
    Column column = kTable[columnOf(languageIndex) - 1];
    if (languageIndex == toInt(LanguageIndex::IndiaEnglish)) {
        column.currency = kRupee;
        column.cashOut = kRupeeCashOut;
    }
    return column;
}

} // namespace

// Differs from translate for Arabic and Urdu alone: no isolate marks around the amount and no
// shaping.
std::string logicalText(std::string_view key, int languageIndex, const TableState& state) {
    const Key* k = findKey(key);
    if (!k) return {};
    return entry(k->row, columnFor(languageIndex), state);
}

// Unknown keys give an empty text before a column is looked up. For Arabic and Urdu the amount is
// isolated first, then filled into its sentence, and the whole is shaped as one text.
std::string translate(std::string_view key, int languageIndex, const TableState& state) {
    const Key* k = findKey(key);
    if (!k) return {};
    Column column = columnFor(languageIndex);
    if (!isShaped(languageIndex)) return entry(k->row, column, state);
    // Inside a right-to-left sentence an amount with Latin letters ("750 £E") is kept in its own
    // left-to-right order; without the isolate it would come out as "E£ 750".
    std::string isolated;
    if (std::any_of(column.cashOut.begin(), column.cashOut.end(),
                    [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); })) {
        isolated = "\u2066" + std::string(column.cashOut) + "\u2069";
        // cashOut is a view, so isolated is declared outside this block: it has to live until
        // entry has copied the amount. "750 £E" and "500DH" come this way, "﷼150" does not.
        column.cashOut = isolated;
    }
    return shapeForDisplay(entry(k->row, column, state), languageIndex, carriesNumber(k->row));
}

std::string_view tableLanguage(int languageIndex) {
    // The temporary column is gone after the return, but the tag belongs to the Wording it pointed
    // to.
    return columnFor(languageIndex).words->tag;
}

std::string labelled(std::string_view label, std::string_view value, int languageIndex) {
    std::string out;
    if (isShaped(languageIndex)) {
        // The label is in display order already: read from the right, the number comes last.
        out.append(value).append(":").append(label);
    } else if (std::string_view(columnFor(languageIndex).words->tag) == "fr") {
        // French sets its colon off: a narrow no-break space before, a space after.
        while (label.ends_with(' ')) label.remove_suffix(1);
        // Blanks at the end of the label are gone by now, so the gap before the colon is the
        // narrow space alone. Just the view was shortened; the caller's text is unchanged.
        out.append(label).append("\u202F: ").append(value);
    } else {
        out.append(label).append(":").append(value);
    }
    return out;
}

} // namespace i18n
