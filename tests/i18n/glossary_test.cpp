// One name for one thing: every text of a language uses the words of i18n/glossary.txt, and the
// texts follow their language's own punctuation.
#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <unicode/unistr.h>
#include <vector>

#include "i18n/language_index.h"
#include "i18n/tip_words.h"
#include "i18n/translation_table.h"
#include "i18n/window_texts.h"
#include "i18n/window_words.h"

namespace {

using namespace i18n;

// The things the glossary names, as English texts name them (in lower case).
constexpr std::array<std::string_view, 5> kThings{"level", "move", "gold", "privacy", "withdraw"};

struct Word {
    std::string caption;            // as a caption or a button shows it
    std::vector<std::string> forms; // what every text naming the thing contains (folded)
};
using Words = std::array<Word, kThings.size()>;

std::string folded(std::string_view s) {
    std::string out;
    icu::UnicodeString::fromUTF8(icu::StringPiece(s.data(), static_cast<int32_t>(s.size())))
        .foldCase()
        .toUTF8String(out);
    return out;
}

std::string trimmed(std::string s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
    while (!s.empty() && s.front() == ' ') s.erase(0, 1);
    return s;
}

std::vector<std::string> split(const std::string& s, char by) {
    std::vector<std::string> out;
    std::stringstream in(s);
    for (std::string part; std::getline(in, part, by);) out.push_back(trimmed(part));
    return out;
}

// Language (as tableLanguage names it) → its words.
const std::map<std::string, Words>& glossary() {
    static const std::map<std::string, Words> words = [] {
        std::map<std::string, Words> out;
        std::ifstream in(QUILLORY_I18N_DIR "/glossary.txt");
        EXPECT_TRUE(in) << "no " QUILLORY_I18N_DIR "/glossary.txt";
        for (std::string line; std::getline(in, line);) {
            if (line.empty() || line[0] == '#') continue;
            std::vector<std::string> cells = split(line, '|');
            if (cells.size() != kThings.size() + 1) {
                ADD_FAILURE() << "a glossary line needs a language and " << kThings.size()
                              << " words: " << line;
                continue;
            }
            Words& w = out[cells[0]];
            for (std::size_t i = 0; i < kThings.size(); ++i) {
                const std::string& cell = cells[i + 1];
                std::size_t eq = cell.find(" = ");
                w[i].caption = trimmed(cell.substr(0, eq));
                for (const std::string& form :
                     split(eq == std::string::npos ? w[i].caption : cell.substr(eq + 3), '/'))
                    w[i].forms.push_back(folded(form));
            }
        }
        return out;
    }();
    return words;
}

struct Text {
    std::string where;
    std::string english;
    std::string own; // before shaping
};

// Every text of a language number with its English counterpart: the table (with one and with
// five levels left, for the plural forms), the tip lines, the privacy-options caption and the
// window texts.
std::vector<Text> textsOf(int l) {
    std::vector<Text> out;
    for (int maxLevel : {14, 10})
        for (std::string_view key : tableKeys())
            out.push_back({"key " + std::string(key), logicalText(key, 3, {.maxLevel = maxLevel}),
                           logicalText(key, l, {.maxLevel = maxLevel})});
    for (int i = 0; i < kTipLines; ++i)
        out.push_back({"tip " + std::to_string(i), std::string(tipWords(i, 3)), std::string(tipWords(i, l))});
    out.push_back(
        {"privacy options", std::string(privacyOptionsWords(3)), std::string(privacyOptionsWords(l))});
    const data::WindowWords& en = data::kWindowWords[0];
    for (int i = 0; i < data::kWindowWordsCount; ++i) {
        const data::WindowWords& w = data::kWindowWords[i];
        if (w.language != textLanguage(l)) continue;
        auto add = [&](const char* where, const char* english, const char* own) {
            out.push_back({where, english, own});
        };
        add("card title", en.card.chooseTitle, w.card.chooseTitle);
        add("card content", en.card.chooseContent, w.card.chooseContent);
        add("card button", en.card.choose, w.card.choose);
        add("card confirmation", en.card.cardContent, w.card.cardContent);
        add("agreement privacy link", en.agreement.privacy, w.agreement.privacy);
        add("consent title", en.consent.title, w.consent.title);
        add("consent content", en.consent.content, w.consent.content);
    }
    return out;
}

TEST(Glossary, EveryLanguageOfTheTableHasItsWords) {
    for (int l : allLanguageIndexes()) {
        auto it = glossary().find(std::string(tableLanguage(l)));
        ASSERT_NE(it, glossary().end()) << "no glossary line for " << tableLanguage(l) << " (" << l << ")";
        for (std::size_t i = 0; i < kThings.size(); ++i) {
            const Word& w = it->second[i];
            ASSERT_FALSE(w.caption.empty()) << tableLanguage(l) << " " << kThings[i];
            bool own = false;
            for (const std::string& f : w.forms) own = own || folded(w.caption).find(f) != std::string::npos;
            EXPECT_TRUE(own) << tableLanguage(l) << ": the stems of \"" << w.caption << "\" are not in it";
        }
    }
}

TEST(Glossary, EveryTextNamesAThingByTheLanguagesWord) {
    for (int l : allLanguageIndexes()) {
        const Words& words = glossary().at(std::string(tableLanguage(l)));
        // The captions that show the word alone are the word itself.
        EXPECT_EQ(logicalText("Level", l), words[0].caption) << l;
        EXPECT_EQ(logicalText("Moves", l), words[1].caption) << l;
        EXPECT_EQ(logicalText("Withdraw", l), words[4].caption) << l;
        for (const Text& t : textsOf(l)) {
            std::string english = folded(t.english), own = folded(t.own);
            for (std::size_t i = 0; i < kThings.size(); ++i) {
                if (english.find(kThings[i]) == std::string::npos) continue;
                bool found = false;
                for (const std::string& f : words[i].forms) found = found || own.find(f) != std::string::npos;
                EXPECT_TRUE(found) << "language " << l << ", " << t.where << ": \"" << t.own
                                   << "\" does not say \"" << words[i].caption << "\" for " << kThings[i];
            }
        }
    }
}

bool startsAt(const std::string& s, std::size_t at, std::string_view what) {
    return s.compare(at, what.size(), what) == 0;
}

// French sets ":" ";" "?" "!" off with a (narrow) no-break space, never a breaking one, and
// opens and closes « » the same way.
TEST(Glossary, FrenchPunctuationIsSetOffByANoBreakSpace) {
    constexpr std::string_view kNarrow = "\u202F", kNoBreak = "\u00A0";
    std::vector<Text> texts = textsOf(toInt(LanguageIndex::France));
    TrackingTexts tracking = trackingTexts(toInt(LanguageIndex::France));
    for (const std::string& s : {tracking.agreementText1, tracking.agreementText2, tracking.agreementText3})
        texts.push_back({"tracking", "", s});
    for (const Text& t : texts) {
        const std::string& s = t.own;
        for (std::size_t i = 0; i < s.size(); ++i) {
            bool before =
                std::string_view(":;?!").find(s[i]) != std::string_view::npos || startsAt(s, i, "»");
            if (before) {
                bool set =
                    (i >= 3 && (startsAt(s, i - 3, kNarrow))) || (i >= 2 && startsAt(s, i - 2, kNoBreak));
                EXPECT_TRUE(set) << t.where << ": \"" << s << "\" at " << i;
                EXPECT_FALSE(i >= 1 && s[i - 1] == ' ') << t.where << ": \"" << s << "\"";
            }
            if (startsAt(s, i, "«")) {
                EXPECT_TRUE(startsAt(s, i + 2, kNarrow) || startsAt(s, i + 2, kNoBreak))
                    << t.where << ": \"" << s << "\"";
            }
        }
    }
}

// Arabic writes "و" (and) joined to the word it comes before, also before the terms link of the
// agreement line.
TEST(Glossary, ArabicAndIsJoinedToItsWord) {
    for (const Text& t : textsOf(toInt(LanguageIndex::Egypt)))
        EXPECT_EQ(t.own.find(" و "), std::string::npos) << t.where << ": \"" << t.own << "\"";
    // In display order the letter stands on the right of the terms link's text, a space after it.
    std::string line = agreementLine(toInt(LanguageIndex::Egypt), "P", "T");
    EXPECT_EQ(line.find(" \uFEED "), std::string::npos) << line;
    EXPECT_NE(line.find("</a>\uFEED <a"), std::string::npos) << line;
}

} // namespace
