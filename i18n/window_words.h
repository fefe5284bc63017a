#pragma once
// The data behind window_texts.h: one set of window texts per language, in logical order
// (the Arabic and Urdu agreement lines excepted, see window_words.cpp).
namespace i18n::data {

struct CardWords {
    const char* chooseTitle;
    const char* chooseContent; // two lines
    const char* chooseOR;
    const char* choose;
    const char* cardTitle;
    const char* cardContent; // two lines
    const char* change;
};

// before + privacy link + between + terms link + after.
struct AgreementWords {
    const char* before;
    const char* privacy;
    const char* between;
    const char* terms;
    const char* after;
};

struct ConsentWords {
    const char* title;
    const char* content;
    const char* yes;
    const char* no;
};

struct WindowWords {
    const char* language; // as textLanguage() names it
    CardWords card;
    AgreementWords agreement;
    ConsentWords consent;
};

// Every language of the windows, English first.
extern const WindowWords kWindowWords[];
extern const int kWindowWordsCount;

} // namespace i18n::data
