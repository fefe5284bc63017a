/*
 * Checks how numbers become text and are read back in several locales, and how the default locale
 * is found. The formatters take a locale or, without one, use the device locale, which comes from
 * an explicit setting or else from LC_ALL and LANG. That setting is global, so the fixture clears
 * it after each test. Warnings go to the recent log, which is emptied before each test so that a
 * search finds only the test's own lines.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

#include "engine/core/log.h"
#include "engine/locale/locale.h"
#include "engine/locale/numbers.h"
#include "tests/support/scoped_env.h"

using namespace engine;

namespace {

bool logMentions(std::string_view text) {
    for (const auto& line : Log::recent())
        if (line.find(text) != std::string::npos) return true;
    return false;
}

class NumbersTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Log::setQuiet(true);
        Log::clearRecent();
    }
    void TearDown() override { setDeviceLocale(""); }
};

struct Case {
    double value;
    const char* locale;
    const char* text;
};

TEST_F(NumbersTest, N2GroupsDigitsAndKeepsTwoDecimals) {
    // 999.995 carries through every digit to 1000.00 and so also gains a separator. 1234567.125 is
    // exact in binary, so it is a true half; rounding halves to even would give .12.
    const Case cases[] = {
        {1234.5, "en-US", "1,234.50"},
        {1234.5, "de-DE", "1.234,50"},
        {1234.5, "fr-FR", "1\u202F234,50"},
        {1234.5, "es-ES", "1.234,50"}, // grouped also with four digits
        {1234567, "hi-IN", "12,34,567.00"},
        {1234.5, "ar-EG", "١٬٢٣٤٫٥٠"},
        {-1234.5, "en-US", "-1,234.50"},
        {0, "en-US", "0.00"},
        {-0.001, "en-US", "0.00"},              // no "-0.00"
        {1234567.125, "en-US", "1,234,567.13"}, // halves away from zero
        {2.675, "en-US", "2.68"},               // as written, not as the nearest double 2.67499…
        {0.1 + 0.2, "en-US", "0.30"},
        {999.995, "de-DE", "1.000,00"},
    };
    for (const auto& c : cases) EXPECT_EQ(formatN2(c.value, c.locale), c.text) << c.value << " " << c.locale;
    EXPECT_EQ(formatGrouped(1234.5, 0, "en-US"), "1,235");
    EXPECT_EQ(formatGrouped(1234.5, 3, "de-DE"), "1.234,500");
}

TEST_F(NumbersTest, GeneralFormHasAtMostSevenSignificantDigits) {
    // The form is chosen after rounding to seven digits: exponents start at ten million and below
    // 0.0001, with at least two exponent digits, and trailing zeros are dropped.
    const Case cases[] = {
        {1234.5678, "en-US", "1234.568"},
        {12.345678, "en-US", "12.34568"},
        {1234, "en-US", "1234"},
        {-2.5, "en-US", "-2.5"},
        {0, "en-US", "0"},
        {-0.0, "en-US", "0"},
        {0.1 + 0.2, "en-US", "0.3"},
        {9999999, "en-US", "9999999"},
        {9999999.5, "en-US", "1E+07"}, // rounding carries into the exponent form
        {10000000, "en-US", "1E+07"},
        {12345678, "en-US", "1.234568E+07"},
        {123456789012.0, "en-US", "1.234568E+11"},
        {1e100, "en-US", "1E+100"},
        {0.0001, "en-US", "0.0001"},
        {0.00001, "en-US", "1E-05"},
        {-0.000012345678, "en-US", "-1.234568E-05"},
        {1234.5625, "en-US", "1234.563"}, // a true half, away from zero
        {1234.5678, "de-DE", "1234,568"},
        {12345678, "de-DE", "1,234568E+07"},
        {1234567.5, "fr-FR", "1234568"}, // never grouped
        {1234.5678, "ar-EG", "١٢٣٤٫٥٦٨"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(formatGeneral(c.value, c.locale), c.text) << c.value << " " << c.locale;
    // Three digits cannot hold the four before the decimal point, so the exponent form is used.
    EXPECT_EQ(formatGeneral(1234.5678, "en-US", 3), "1.23E+03");
}

TEST_F(NumbersTest, TextsReadBackInTheirLocale) {
    for (const char* locale : {"en-US", "de-DE", "fr-FR", "es-ES", "hi-IN", "ar-EG", "fa-IR"}) {
        SCOPED_TRACE(locale);
        for (double v : {1234.5, -98765.43, 0.0, 0.25, 1234567.89}) {
            auto n2 = parseNumber(formatN2(v, locale), locale);
            // Stops the whole test, not just this value, because the next line dereferences the
            // result.
            ASSERT_TRUE(n2) << formatN2(v, locale);
            EXPECT_DOUBLE_EQ(*n2, v);
        }
        for (double v : {1234.568, 12345678.0, 0.00001, -42.0}) {
            auto general = parseNumber(formatGeneral(v, locale), locale);
            ASSERT_TRUE(general) << formatGeneral(v, locale);
            // Compared with the rounded text, not with v: 12345678 is written 1.234568E+07 and
            // reads back as 12345680.
            EXPECT_DOUBLE_EQ(*general, std::stod(formatGeneral(v, "en-US")));
        }
    }
    EXPECT_EQ(parseNumber("  1,234.50 ", "en-US"), 1234.5);
    EXPECT_EQ(parseNumber("0.25", "en-US"), 0.25);
    EXPECT_EQ(parseNumber("1234,5", "de-DE"), 1234.5);
}

TEST_F(NumbersTest, GarbledTextReportsFailure) {
    // In de-DE the comma is the decimal mark, so a point after it is an error. The last text is
    // not valid UTF-8.
    const std::pair<const char*, const char*> cases[] = {
        {"", "en-US"},         {"   ", "en-US"},   {"abc", "en-US"},
        {"12abc", "en-US"},    {"1.2.3", "en-US"}, {"1 234,50", "en-US"},
        {"1,234.50", "de-DE"}, {"--5", "en-US"},   {"\xff\xfe", "en-US"},
    };
    for (const auto& [text, locale] : cases) EXPECT_EQ(parseNumber(text, locale), std::nullopt) << text;
}

TEST_F(NumbersTest, TheDeviceLocaleComesFromTheEnvironment) {
    test::ScopedEnv env;
    struct Env {
        const char* lcAll;
        const char* lang;
        const char* expected;
    } cases[] = {
        {nullptr, "de_DE.UTF-8", "de-DE"},
        {nullptr, "fr_CA", "fr-CA"},
        {nullptr, "C", "en-US"},
        {nullptr, "POSIX", "en-US"},
        {nullptr, "C.UTF-8", "en-US"},
        {nullptr, nullptr, "en-US"},
        {"ar_EG.UTF-8", "de_DE.UTF-8", "ar-EG"},
        {"", "hi_IN.UTF-8", "hi-IN"},
        {nullptr, "sr_RS.UTF-8@latin", "sr-Latn-RS"},
    };
    // LC_ALL wins over LANG unless it is empty, C and POSIX give en-US, and the modifier @latin
    // becomes a script part. Both variables are set in each row, so none keeps its value from the
    // row before.
    for (const auto& c : cases) {
        env.set("LC_ALL", c.lcAll);
        env.set("LANG", c.lang);
        EXPECT_EQ(deviceLocale(), c.expected) << (c.lcAll ? c.lcAll : "-") << " " << (c.lang ? c.lang : "-");
    }
    env.set("LANG", "de_DE.UTF-8");
    env.set("LC_ALL", nullptr);
    EXPECT_EQ(formatN2(1234.5), "1.234,50");
    // An explicit setting overrides the environment, and clearing it brings the environment's
    // de-DE back.
    setDeviceLocale("fr-FR");
    EXPECT_EQ(deviceLocale(), "fr-FR");
    EXPECT_EQ(formatGeneral(1.5), "1,5");
    setDeviceLocale("");
    EXPECT_EQ(deviceLocale(), "de-DE");
}

TEST_F(NumbersTest, UnknownLocalesFallBackToEnglishWithAWarning) {
    EXPECT_EQ(localeFromPosix("not a locale!"), "en-US");
    EXPECT_TRUE(logMentions("not a locale!"));
    // Unlike the text above, this has the form of a locale name but names no known one.
    EXPECT_EQ(formatN2(1234.5, "xx-YY"), "1,234.50");
    EXPECT_TRUE(logMentions("xx-YY"));
}

} // namespace
