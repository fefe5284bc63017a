// The tip lines of the first levels in every language.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "i18n/language_index.h"
#include "i18n/tip_words.h"
#include "i18n/window_texts.h"

namespace {

TEST(TipWords, EveryLanguageHasItsOwnLineForEveryTip) {
    for (int n = 1; n <= 115; ++n) {
        if (!i18n::isLanguageIndex(n)) continue;
        SCOPED_TRACE(n);
        std::set<std::string> lines;
        for (int i = 0; i < i18n::kTipLines; ++i) {
            std::string key(i18n::tipKey(i));
            std::string line = i18n::tipLine(key, n);
            ASSERT_FALSE(line.empty());
            if (i18n::textLanguage(n) != "en") {
                EXPECT_NE(line, key) << "untranslated: " << key;
            }
            lines.insert(line);
        }
        EXPECT_EQ(lines.size(), static_cast<std::size_t>(i18n::kTipLines)); // no tip repeats another
        std::string options = i18n::privacyOptionsCaption(n);
        if (i18n::textLanguage(n) != "en") {
            EXPECT_NE(options, i18n::kPrivacyOptionsKey);
        }
    }
    EXPECT_EQ(i18n::tipLine("Play", 3), "");                   // not a tip line
    EXPECT_EQ(i18n::tipLine(i18n::kPrivacyOptionsKey, 1), ""); // a caption of its own table
    EXPECT_EQ(i18n::tipKey(13), "");
}

} // namespace
