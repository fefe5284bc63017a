/*
 * Checks the regex wrapper, mostly with patterns that pick links and colours out of marked-up
 * text. A pattern is compiled first, which gives an empty result if it is invalid, and the
 * compiled object then finds, tests or replaces. Positions are byte offsets into the UTF-8 text,
 * so they can be used with std::string directly. The log is emptied before each test because two
 * tests expect a failure to leave a line in it.
 */
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/locale/regex.h"

using namespace engine;

namespace {

class RegexTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Log::setQuiet(true);
        Log::clearRecent();
    }
};

// Group 1 is the address, group 2 the link's text. The lazy .*? stops at the first closing tag; a
// greedy one would, with singleLine, swallow everything up to the last tag and turn two links into
// one.
const char* kHref = "<a href=([^>\\n\\s]+)>(.*?)(</a>)";
const char* kColor = "<color=([^>\\n\\s]+)>(.*?)(</color>)";

TEST_F(RegexTest, SingleLineLetsTheDotCrossLineBreaks) {
    const std::string text =
        "Agree the <a href=https://q.example/privacy.html><color=#098881>Privacy\nPolicy</color>"
        "</a> & <a href=https://q.example/terms.html><color=#098881>Terms of Use</color></a>";
    auto href = Regex::compile(kHref, {.singleLine = true});
    ASSERT_TRUE(href);
    auto links = href->findAll(text);
    ASSERT_EQ(links.size(), 2u);
    EXPECT_EQ(links[0][1].text, "https://q.example/privacy.html");
    EXPECT_EQ(links[0][2].text, "<color=#098881>Privacy\nPolicy</color>");
    EXPECT_EQ(links[0].begin(), text.find("<a href"));
    EXPECT_EQ(links[1][1].text, "https://q.example/terms.html");
    EXPECT_EQ(links[1].end(), text.size());

    auto color = Regex::compile(kColor, {.singleLine = true});
    // Searches the captured text alone, so positions in this match would count from its start, not
    // from the whole text's.
    auto inner = color->find(links[0][2].text);
    ASSERT_TRUE(inner);
    EXPECT_EQ((*inner)[1].text, "#098881");
    EXPECT_EQ((*inner)[2].text, "Privacy\nPolicy");

    // Without the flag the first link's text cannot span the line break.
    auto plain = Regex::compile(kHref);
    auto found = plain->findAll(text);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0][1].text, "https://q.example/terms.html");
}

TEST_F(RegexTest, PositionsAreUtf8ByteOffsets) {
    const std::string text = "اتفق على <a href=p>سياسة</a>";
    auto href = Regex::compile(kHref, {.singleLine = true});
    auto m = href->find(text);
    ASSERT_TRUE(m);
    // Seven Arabic letters of two bytes and two spaces come first, so the offset is 16 bytes but 9
    // code points.
    EXPECT_EQ(m->begin(), text.find("<a"));
    EXPECT_EQ(utf8Length(text.substr(0, m->begin())), 9u); // code points before the link
    EXPECT_EQ(text.substr((*m)[2].begin, (*m)[2].end - (*m)[2].begin), "سياسة");
    EXPECT_EQ(utf8Length((*m)[2].text), 5u);
    // Searching on from a byte offset, and an unmatched optional group.
    auto opt = Regex::compile("(x)?(y)");
    // The search starts at the space, past the first y, and finds xy at offset 2.
    auto second = opt->find("y xy", 1);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->begin(), 2u);
    EXPECT_TRUE((*second)[1].matched);
    auto first = opt->find("y xy");
    EXPECT_FALSE((*first)[1].matched);
    EXPECT_FALSE(opt->find("y", 5));
}

TEST_F(RegexTest, MatchesTheWholeText) {
    // One or two runs of three or four digits allow 3, 4, 6, 7 or 8 digits. Seven passes as 3 + 4;
    // five cannot be split.
    auto hex = Regex::compile("^#?(?:[0-9a-fA-F]{3,4}){1,2}$");
    ASSERT_TRUE(hex);
    const std::pair<const char*, bool> cases[] = {
        {"#098881", true}, {"098881", true},   {"#0988", true}, {"#FFF", true},     {"#098881FF", true},
        {"#09888", false}, {"#GGGGGG", false}, {"", false},     {"#0988810", true}, {"#098881\n", false},
    };
    for (const auto& [text, ok] : cases) EXPECT_EQ(hex->matches(text), ok) << text;
    EXPECT_TRUE(Regex::compile("level", {.ignoreCase = true})->matches("LeVeL"));
    EXPECT_EQ(Regex::compile("^\\d+$", {.multiLine = true})->findAll("12\nab\n345").size(), 2u);
}

TEST_F(RegexTest, ReplacesWithGroupsOrAFunction) {
    auto href = Regex::compile(kHref, {.singleLine = true});
    EXPECT_EQ(href->replace("a <a href=x>y\nz</a> b <a href=u>v</a>", "[$2]($1)"), "a [y\nz](x) b [v](u)");
    EXPECT_EQ(href->replace("no links", "$1"), "no links");
    EXPECT_EQ(
        href->replace("<a href=x>y</a>!", [](const RegexMatch& m) { return m[2].text + "@" + m[1].text; }),
        "y@x!");
    EXPECT_EQ(Regex::compile("\\s+")->replace("a  b\n c", " "), "a b c");
    // A replacement naming a group the pattern lacks leaves the text alone and says so.
    EXPECT_EQ(href->replace("<a href=x>y</a>", "$7"), "<a href=x>y</a>");
    EXPECT_FALSE(Log::recent().empty());
}

TEST_F(RegexTest, AnInvalidPatternReportsAnError) {
    for (const char* bad : {"(unclosed", "[a-", "*x", "a{2,1}", "(?<name>x"}) {
        std::string error;
        // Without this, a line logged for the previous pattern would satisfy the check below.
        Log::clearRecent();
        EXPECT_FALSE(Regex::compile(bad, {}, &error)) << bad;
        EXPECT_NE(error.find(bad), std::string::npos) << error;
        EXPECT_FALSE(Log::recent().empty());
    }
}

} // namespace
