#pragma once
// The words of one language for the short interface texts (the data behind the translation
// table; see translation_table.h for what each text is). Only the table's code reads this.
//
// A text with a count carries "{n}" where the count goes; the cash-out sentence carries
// "{amount}" where the column's amount with its currency goes. Arabic and Urdu texts are
// written in logical order; the table shapes them for display.
namespace i18n::data {

// A sentence with a count in the forms the language's plural rules ask for (CLDR categories);
// a missing form falls back to `other`.
struct Plural {
    const char* other = nullptr;
    const char* one = nullptr;
    const char* two = nullptr;
    const char* few = nullptr;
    const char* many = nullptr;
};

struct Wording {
    const char* tag;            // BCP 47, for the plural rules
    const char* returnToGame;   // "Return": close the settings and play on
    const char* retry;          // "Retry": play the level again
    const char* language;       // "language": the settings' language button
    const char* menu;           // "Menu": back to the level map
    const char* chooseLanguage; // "choose language": the chooser's title
    const char* tapToContinue;  // "Tap to continue"
    const char* play;           // "Play": start the level
    const char* level;          // "level"/"Level": the level-info window adds ":" and the number
    const char* best;           // "Best ": the level-info window adds ":" and the score (a blank before
                                // the colon only where the language writes one)
    const char* withdraw;       // "Withdraw": the wallet's button
    const char* receive;        // "Receive": take a reward
    const char* continueGame;   // "Continue": five more moves
    const char* moves;          // "Moves": the caption under the moves counter
    Plural levelsLeft;          // "{n} levels left to get more" (n is 1 to 5)
    const char* withdrawCash;   // "Withdraw cash when you get {amount}"
    const char* remainingTimes; // "Remaining times {n}": videos left today (n is 0 to 20)
    const char* noTimesLeft;    // "Don't have enough times today"
    const char* adFailed;       // "The AD failed to play. Please try again later"
    const char* privacyPolicy;  // "Privacy Policy"
    const char* termsOfUse;     // "Terms of Use"
};

// One language each; where countries share a language they share its words unless the
// country's usage differs.
extern const Wording kEnglish, kJapanese, kKorean, kRussian, kPortugueseBrazil, kPortuguesePortugal,
    kIndonesian, kFilipino, kThai, kSpanishLatin, kSpanishSpain, kVietnamese, kFrench, kGerman, kTurkish,
    kArabic, kHindi, kUrdu, kBengali, kAfrikaans, kAmharic, kSwahili, kItalian, kDutch, kRomanian, kGreek,
    kPolish, kSwedish, kNorwegian, kIrish, kDanish, kFinnish, kMalay, kCzech, kHungarian, kUzbek, kKyrgyz,
    kKazakh, kUkrainian, kChineseTraditional;

} // namespace i18n::data
