/*
 * Checks the command line parser directly, without starting the program. parseOptions returns
 * either the filled Options or an error text, and both tests go through parse, then look at which
 * of the two came back. The argument lists begin with the first option and hold no program name.
 */
#include <gtest/gtest.h>

#include "app/options.h"

namespace {

std::variant<app::Options, std::string> parse(std::vector<std::string> a) {
    return app::parseOptions(a);
}

TEST(OptionsTest, ReadsEveryOption) {
    auto r = parse({"--headless", "--frames", "120", "--script", "s.txt", "--dump", "-", "--screenshot",
                    "o.png", "--seed", "42", "--profile", "/tmp/p", "--level", "3", "--window", "300x600",
                    "--host", "h.txt"});
    // The message after << is built only when the check fails. On success the variant holds no
    // string, and std::get would throw.
    ASSERT_TRUE(std::holds_alternative<app::Options>(r)) << std::get<std::string>(r);
    const auto& o = std::get<app::Options>(r);
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(*o.frames, 120);
    EXPECT_EQ(*o.script, "s.txt");
    EXPECT_EQ(*o.dump, "-");
    EXPECT_EQ(*o.seed, 42u);
    EXPECT_EQ(*o.level, 3);
    EXPECT_EQ(o.windowWidth, 300);
    EXPECT_EQ(o.windowHeight, 600);
    EXPECT_EQ(*o.host, "h.txt");
}

TEST(OptionsTest, MistakesGiveOneClearLine) {
    struct Case {
        std::vector<std::string> args;
        std::string says;
    };
    // Each fragment names the option or the rule that was broken, so the wording around it is free
    // to change. "zero" is no number while 0 is one that is out of range, yet both must point to
    // --level.
    std::vector<Case> cases = {
        {{"--level", "zero"}, "--level"},
        {{"--level", "0"}, "--level"},
        {{"--frames"}, "--frames"},
        {{"--host"}, "--host"},
        {{"--headless", "--frames", "10", "--seconds", "2"}, "not both"},
        {{"--dump", "-"}, "need --headless"},
        {{"--window", "450by800"}, "--window"},
        {{"--bogus"}, "unknown option --bogus"},
        {{"--headless", "--seconds", "-1"}, "--seconds"},
        {{"--level", "2", "--level-file", "x"}, "not both"},
        {{"--replay", "r.rec", "--level", "3"}, "does not take --level"},
        {{"--replay", "r.rec", "--headless", "--seconds", "3"}, "does not take --seconds"},
        {{"--replay", "r.rec", "--frames", "3"}, "need --headless"},
        {{"--replay", "r.rec", "--record", "again.rec"}, "does not take --record"},
        {{"--replay", "r.rec", "--host", "h.txt"}, "does not take --host"},
        {{"--record"}, "--record needs a value"},
    };
    for (auto& c : cases) {
        auto r = parse(c.args);
        // The first argument labels a failure, so a case needs at least one.
        ASSERT_TRUE(std::holds_alternative<std::string>(r)) << c.args[0];
        EXPECT_NE(std::get<std::string>(r).find(c.says), std::string::npos) << std::get<std::string>(r);
        EXPECT_EQ(std::get<std::string>(r).find('\n'), std::string::npos);
    }
}

} // namespace
