// The small JSON writer: objects and arrays, escaped strings, numbers without noise.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>

#include "engine/core/json.h"

namespace {

using engine::JsonArray;
using engine::JsonObject;

// Numbers are rounded to four decimals and lose their trailing zeros: 2.123456 becomes 2.1235. A
// tiny negative value rounds to 0 and must lose its sign too, or it would read "-0". JSON has no
// infinity or NaN, so both are written as null.
TEST(Json, NumbersAreShortAndNeverNoise) {
    const std::pair<double, const char*> cases[] = {
        {3.0, "3"},
        {0.25, "0.25"},
        {-1.5, "-1.5"},
        {1e-6, "0"},
        {-0.00001, "0"},
        {2.123456, "2.1235"},
        {std::numeric_limits<double>::infinity(), "null"},
        {std::nan(""), "null"},
    };
    for (auto [v, text] : cases) EXPECT_EQ(engine::json::number(v), text) << v;
    // Unlike number, fixed keeps the zeros up to the requested count of decimals.
    EXPECT_EQ(engine::json::fixed(1, 2), "1.00");
    EXPECT_EQ(engine::json::fixed(std::nan(""), 2), "null");
}

TEST(Json, ObjectsArraysAndStrings) {
    JsonObject inner;
    inner.add("n", 7).add("ok", true);
    JsonObject o;
    o.add("name", "a \"quoted\"\nline").add("none", nullptr).add("x", 0.5).add("inner", inner);
    o.add("missing", std::optional<int>{}).add("given", std::optional<int>{4});
    EXPECT_EQ(o.str(), "{\"name\": \"a \\\"quoted\\\"\\nline\", \"none\": null, \"x\": 0.5, "
                       "\"inner\": {\"n\": 7, \"ok\": true}, \"missing\": null, \"given\": 4}");
    JsonArray flat;
    EXPECT_EQ(flat.str(), "[]");
    flat.add(inner).addRaw("1");
    EXPECT_EQ(flat.str(), "[{\"n\": 7, \"ok\": true}, 1]");
    // An array given an indent puts each item on its own line behind it. The closing bracket
    // stands at two spaces here, two fewer than the items.
    JsonArray lines("    ");
    lines.addRaw("1").addRaw("2");
    EXPECT_EQ(lines.str(), "[\n    1,\n    2\n  ]");
}

// One program reads another's one-line reports: a value is found by its key, whatever it holds.
TEST(Json, FlatFieldsReadBackWhatTheWriterWrote) {
    std::string line = engine::JsonObject()
                           .add("result", "win")
                           .add("note", "a, \"quoted\" } word")
                           .add("moves", 12)
                           .add("level", nullptr)
                           .add("short", false)
                           .str();
    // Strings come back unescaped, other values as their written text, so null is the word "null"
    // and only an absent key gives no value. The note holds a comma, a quote and a brace that must
    // not end it early, and "sult" must not match the tail of "result".
    struct Case {
        const char* key;
        std::optional<std::string> value;
    } cases[] = {
        {"result", "win"},  {"note", "a, \"quoted\" } word"}, {"moves", "12"},       {"level", "null"},
        {"short", "false"}, {"missing", std::nullopt},        {"sult", std::nullopt}};
    for (const Case& c : cases) EXPECT_EQ(engine::json::flatField(line, c.key), c.value) << c.key;
    EXPECT_EQ(engine::json::flatField("{\"cut\": \"no end", "cut"), std::nullopt);
    // A number with nothing after it may itself be cut short, 12 from 123 for example, so it is
    // not returned.
    EXPECT_EQ(engine::json::flatField("{\"cut\": 12", "cut"), std::nullopt);
}

} // namespace
