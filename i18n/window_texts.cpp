/*
 * Gives the longer texts of the separate windows for a language number. Card, agreement and
 * consent words are found by language through textLanguage and windowWords, so regional numbers
 * share one set; the tracking and rating texts are chosen by exact number instead. Card and
 * consent texts and the language's own name are shaped on the way out. The Arabic and Urdu
 * agreement lines are stored in display form and are put together without shaping.
 */
#include "i18n/window_texts.h"

#include <array>

#include "i18n/language_index.h"
#include "i18n/translation_table.h"
#include "i18n/window_words.h"

namespace i18n {
namespace {

// Null when no set has this language, and the callers differ in what they do then: cardWindowTexts
// reports that there are no texts, while agreementLine and consentPromptTexts use set 0.
const data::WindowWords* windowWords(int languageIndex) {
    std::string_view language = textLanguage(languageIndex);
    for (int i = 0; i < data::kWindowWordsCount; ++i)
        if (language == data::kWindowWords[i].language) return &data::kWindowWords[i];
    return nullptr;
}

// Passing false means that marks are dropped and digits rewritten for Arabic and Urdu, so this
// suits words without counts or amounts.
std::string shaped(const char* text, int languageIndex) {
    return shapeForDisplay(text, languageIndex, false);
}

// The Arabic and Urdu agreement lines in display form, read left to right: the words at the
// sentence's end, the terms link, the words between, the privacy link, the words it starts
// with (the shaping of the logical texts in window_words.cpp, kept as they are drawn).
struct DisplayLine {
    // The order on screen from the left, the reverse of reading order; that is why the terms link
    // stands before the privacy link here.
    const char* left;
    const char* terms;
    const char* between;
    const char* privacy;
    const char* right;
};
// Already in display order: running these pieces through shaped() would reorder them a second
// time.
constexpr DisplayLine kArabicLine{"", "ﻡﺍﺪﺨﺘﺳﻻﺍ ﻁﻭﺮﺷ", "ﻭ ", "ﺔﻴﺻﻮﺼﺨﻟﺍ ﺔﺳﺎﻴﺳ", " ﻰﻠﻋ ﻖﻓﺍﻭﺃ"};
constexpr DisplayLine kUrduLine{"ﮞﻮﮨ ﻖﻔﺘﻣ ﮯﺳ ", "ﻂﺋﺍﺮﺷ ﯽﮐ ﻝﺎﻤﻌﺘﺳﺍ", " ﺭﻭﺍ ", "ﯽﺴﯿﻟﺎﭘ ﯽﮐ ﯼﺭﺍﺩﺯﺍﺭ", " ﮟﯿﻣ"};

// Puts the colour inside the link and closes the two in reverse order. The address is written
// without quotes around it.
std::string link(std::string_view address, std::string_view colour, std::string_view text) {
    std::string s = "<a href=";
    s += address;
    s += "><color=";
    s += colour;
    s += ">";
    s += text;
    s += "</color></a>";
    return s;
}

} // namespace

// Reduces a tag to the part the word tables are keyed by: "pt-BR" and "es-419" give "pt" and "es",
// and a tag without a hyphen stays whole. Traditional Chinese keeps its script, because its name
// is listed under "zh-Hant" and a bare "zh" would miss it.
std::string_view textLanguage(int languageIndex) {
    if (!isLanguageIndex(languageIndex)) return "";
    std::string_view tag = languageTag(languageIndex);
    if (tag.starts_with("zh-Hant")) return "zh-Hant";
    return tag.substr(0, tag.find('-'));
}

std::optional<CardTexts> cardWindowTexts(int languageIndex) {
    const data::WindowWords* w = windowWords(languageIndex);
    if (!w) return std::nullopt;
    const data::CardWords& c = w->card;
    // Filled by position, so the order of these seven has to follow the fields of CardTexts.
    return CardTexts{shaped(c.chooseTitle, languageIndex), shaped(c.chooseContent, languageIndex),
                     shaped(c.chooseOR, languageIndex),    shaped(c.choose, languageIndex),
                     shaped(c.cardTitle, languageIndex),   shaped(c.cardContent, languageIndex),
                     shaped(c.change, languageIndex)};
}

// Goes by number and not by language: 12 and 36 both read the German wording, yet 12 gets the
// default colour and 36 the first one. A new number gets the default unless it is listed.
std::string_view agreementLinkColour(int languageIndex) {
    switch (languageIndex) {
    case 15:
    case 24:
    case 25:
    case 28:
    case 29:
    case 30:
    case 31:
    case 32:
    case 33:
    case 36:
    case 37:
    case 38:
    case 39:
    case 40:
    case 41:
    case 42:
    case 43:
    case 46:
    case 48:
    case 49:
        return "#F5B856";
    case 16:
    case 17:
        return "#F9F256";
    default:
        return "#098881";
    }
}

// Numbers of English, Spanish and Arabic share the slot of the first column in that language: 3, 9
// and 14 less one. Others use their own number less one, so 36 gives 35 and not the slot of 12. A
// number outside 1 to kColumns gives 2, which keeps the result within 0 to kColumns − 1.
int logoSlot(int languageIndex) {
    std::string_view language = textLanguage(languageIndex);
    if (language == "en") return 2;
    if (language == "es") return 8;
    if (language == "ar") return 13;
    if (languageIndex < 1 || languageIndex > kColumns) return 2;
    return languageIndex - 1;
}

std::string agreementLine(int languageIndex, std::string_view privacyAddress, std::string_view termsAddress) {
    std::string_view colour = agreementLinkColour(languageIndex);
    // Has to come before the word lookup, whose pieces are in logical order and would be joined in
    // the wrong order for these scripts.
    if (isShaped(languageIndex)) {
        const DisplayLine& d = isUrdu(languageIndex) ? kUrduLine : kArabicLine;
        return d.left + link(termsAddress, colour, d.terms) + d.between +
               link(privacyAddress, colour, d.privacy) + d.right;
    }
    const data::WindowWords* w = windowWords(languageIndex);
    if (!w) w = &data::kWindowWords[0];
    // A copy, since the regional changes below must not reach the shared set: Austria and
    // Switzerland read the same "de" words as Germany.
    data::AgreementWords a = w->agreement;
    // Austria and Switzerland leave two blanks before the second link.
    if (languageIndex == toInt(LanguageIndex::LanguageAustria) ||
        languageIndex == toInt(LanguageIndex::LanguageSwitzerland))
        a.between = " und die  ";
    // Portugal shares the "pt" words with Brazil and differs in the name of the terms alone.
    if (languageIndex == toInt(LanguageIndex::LanguagePortugal)) a.terms = "Termos de Utilização";
    return a.before + link(privacyAddress, colour, a.privacy) + a.between +
           link(termsAddress, colour, a.terms) + a.after;
}

// Unlike the card window this prompt has words for whatever number it is given, as set 0 stands in
// for a missing language.
ConsentTexts consentPromptTexts(int languageIndex) {
    const data::WindowWords* w = windowWords(languageIndex);
    if (!w) w = &data::kWindowWords[0];
    const data::ConsentWords& c = w->consent;
    return {shaped(c.title, languageIndex), shaped(c.content, languageIndex), shaped(c.yes, languageIndex),
            shaped(c.no, languageIndex)};
}

// The five named numbers have their own texts and the rest read English, even a number such as
// LanguageAustria whose other texts are German. A number without an enumerator also ends in the
// default case. The third text carries its own line breaks because its box, kTrackingText, does
// not wrap.
TrackingTexts trackingTexts(int languageIndex) {
    switch (static_cast<LanguageIndex>(languageIndex)) {
    case LanguageIndex::JepenessN:
        return {"重要なお知らせ", "トラッキングを許可してください",
                "「クイロリー2021」をより良くし、\nより快適な広告体験をお届けするため、\nお客様の同意が必要で"
                "す。",
                "次の画面で「許可」をタップしてください", "次へ"};
    case LanguageIndex::KoreaN:
        return {"중요", "추적을 허용해 주세요",
                "‘퀼로리 2021’을 개선하고\n더 나은 광고 경험을 제공하기 위해\n동의가 필요합니다.",
                "다음 화면에서 ‘허용’을 탭해 주세요", "다음"};
    case LanguageIndex::RussiaN:
        return {"Важно", "Разрешите отслеживание",
                "Чтобы улучшать «Квиллори 2021»\nи показывать вам более подходящую\nрекламу, нам нужно ваше "
                "согласие.",
                "На следующем экране нажмите «Разрешить»", "ДАЛЕЕ"};
    case LanguageIndex::France:
        return {"Important", "Autorisez le suivi",
                "Pour améliorer «\u202FQuillory 2021\u202F»\net vous offrir une meilleure "
                "expérience\npublicitaire, nous "
                "avons besoin de votre accord.",
                "Touchez AUTORISER sur l’écran suivant", "SUIVANT"};
    case LanguageIndex::Germany:
        return {
            "Wichtig", "Bitte erlaube das Tracking",
            "Damit wir „Quillory 2021“ verbessern\nund dir passendere Werbung zeigen können,\nbrauchen wir "
            "deine Zustimmung.",
            "Tippe auf dem nächsten Bildschirm auf „Erlauben“", "WEITER"};
    default:
        return {
            "Important", "Please allow tracking",
            "To help us improve ‘Quillory 2021’\n and to provide you with a better ads\nexperience, we need "
            "your consent.",
            "Please tap ALLOW on the next screen", "NEXT"};
    }
}

// Chosen by exact number, with the same five cases and the same English default as trackingTexts;
// a language added to one does not appear in the other.
RatingTexts ratingTexts(int languageIndex) {
    switch (static_cast<LanguageIndex>(languageIndex)) {
    case LanguageIndex::JepenessN:
        return {"レビューを書", "評価"};
    case LanguageIndex::KoreaN:
        return {"리뷰를 작성", "평가"};
    case LanguageIndex::RussiaN:
        return {"Написать обзор", "Оценка"};
    case LanguageIndex::France:
        return {"Écrire une critique", "Évaluation"};
    case LanguageIndex::Germany:
        return {"Eine Rezension schreiben", "Auswertung"};
    default:
        return {"Write a review", "Evaluation"};
    }
}

// Looks the name up by language, so Brazil and Portugal both read "Português". A further name
// needs the array size raised too.
std::string ownLanguageName(int languageIndex) {
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 38> kNames{{
        {"ja", "日本語"},        {"ko", "한국어"},        {"en", "English"},
        {"ru", "Русский"},       {"pt", "Português"},     {"id", "Bahasa Indonesia"},
        {"fil", "Filipino"},     {"th", "ไทย"},           {"es", "Español"},
        {"vi", "Tiếng Việt"},    {"fr", "Français"},      {"de", "Deutsch"},
        {"tr", "Türkçe"},        {"ar", "العربية"},       {"hi", "हिन्दी"},
        {"ur", "اردو"},          {"bn", "বাংলা"},         {"af", "Afrikaans"},
        {"am", "አማርኛ"},          {"sw", "Kiswahili"},     {"it", "Italiano"},
        {"nl", "Nederlands"},    {"ro", "Română"},        {"el", "Ελληνικά"},
        {"pl", "Polski"},        {"sv", "Svenska"},       {"nb", "Norsk"},
        {"ga", "Gaeilge"},       {"da", "Dansk"},         {"fi", "Suomi"},
        {"ms", "Bahasa Melayu"}, {"cs", "Čeština"},       {"hu", "Magyar"},
        {"uz", "Oʻzbekcha"},     {"ky", "Кыргызча"},      {"kk", "Қазақ тілі"},
        {"uk", "Українська"},    {"zh-Hant", "繁體中文"},
    }};
    std::string_view language = textLanguage(languageIndex);
    for (const auto& [code, name] : kNames)
        if (code == language) return shapeForDisplay(name, languageIndex, false);
    // A number that is no language, or a language without a listed name, gives an empty text.
    return {};
}

} // namespace i18n
