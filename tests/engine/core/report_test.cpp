#include <gtest/gtest.h>

#include <string>

#include "engine/core/report.h"
#include "tests/support/utf8.h"

using engine::escapeControls;
using engine::jsonString;
using engine::quoteInput;

namespace {

using test::validUtf8;

TEST(Report, JsonStringsAreValidUtf8WhateverTheBytes) {
    // Each bad byte is replaced by itself, so the three bytes of the surrogate give three marks.
    // The length 7 is given because a string made from a bare literal would end at its first zero
    // byte.
    struct Case {
        std::string in, out;
    } cases[] = {
        {"plain", "\"plain\""},
        {"a\"b\\c\n\t\x01", "\"a\\\"b\\\\c\\n\\t\\u0001\""},
        {"\xC3\xA9\xE0\xA4\xB9", "\"\xC3\xA9\xE0\xA4\xB9\""}, // é and a Devanagari letter stay
        {"\xFF\xFE", "\"\\uFFFD\\uFFFD\""},                   // not UTF-8 at all
        {"\xC3", "\"\\uFFFD\""},                              // cut short
        {"\xC0\xAF", "\"\\uFFFD\\uFFFD\""},                   // overlong "/"
        {"\xED\xA0\x80", "\"\\uFFFD\\uFFFD\\uFFFD\""},        // a surrogate
        {std::string("nul\0end", 7), "\"nul\\u0000end\""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(jsonString(c.in), c.out);
        EXPECT_TRUE(validUtf8(jsonString(c.in)));
    }
}

TEST(Report, MessagesShowControlsAndInvisibleCharactersEscaped) {
    struct Case {
        std::string in, out;
    } cases[] = {
        {"MODE 1", "MODE 1"},
        {"a\x01\x1b[31mb\x7F", "a\\x01\\x1B[31mb\\x7F"},
        {"\xEF\xBB\xBFx\xE2\x80\xAEy", "\\u{FEFF}x\\u{202E}y"}, // a byte order mark, a bidi override
        {"\xFF ok \xC3\xA9", "\\xFF ok \xC3\xA9"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(escapeControls(c.in), c.out);
        EXPECT_TRUE(validUtf8(escapeControls(c.in)));
    }
}

TEST(Report, QuotedInputIsEscapedAndCutAtACharacterBoundary) {
    EXPECT_EQ(quoteInput("short\x1b]0;x\x07"), "short\\x1B]0;x\\x07");
    std::string big(5000, 'a');
    EXPECT_EQ(quoteInput(big, 10), "aaaaaaaaaa\u2026(5000 bytes)");
    // "é" is two bytes: a cut after the first backs up to before it.
    std::string accents = "abc\xC3\xA9\xC3\xA9";
    EXPECT_EQ(quoteInput(accents, 4), "abc\u2026(7 bytes)");
    EXPECT_TRUE(validUtf8(quoteInput(accents, 4)));
}

} // namespace
