#pragma once
// A small JSON writer for the dump, the bot's lines and the subsystems' report sections.
//
//   engine::JsonObject o;
//   o.add("scene", name).add("frame", 180).add("time", 3.0).addRaw("game", section);
//   std::string text = o.str();   // {"scene": "game", "frame": 180, "time": 3, "game": …}
//
// Strings are escaped (and made valid UTF-8) by jsonString; numbers that are not finite
// are written as null; a float is written with at most `decimals` decimals and no trailing
// zeros, or with exactly `decimals` decimals when asked for a fixed number.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/core/report.h"

namespace engine {

namespace json {
// A number in its shortest form with at most `decimals` decimals (no "-0").
[[nodiscard]] std::string number(double v, int decimals = 4);
// A number with exactly `decimals` decimals.
[[nodiscard]] std::string fixed(double v, int decimals);
// The value of `key` in a flat JSON line written as this writer writes it ("key": value): a
// string's text with its escapes taken off, or a number, true, false or null as written;
// nothing when the key is missing or its value is cut short. Enough for one program to read
// another's one-line reports (the bot's games, the level check's figures).
[[nodiscard]] std::optional<std::string> flatField(std::string_view line, std::string_view key);
} // namespace json

class JsonObject {
  public:
    JsonObject& addRaw(std::string_view key, std::string_view json); // a value already in JSON
    JsonObject& add(std::string_view key, std::string_view text) {
        return addRaw(key, jsonString(std::string(text)));
    }
    JsonObject& add(std::string_view key, const std::string& text) {
        return add(key, std::string_view(text));
    }
    JsonObject& add(std::string_view key, const char* text) { return add(key, std::string_view(text)); }
    JsonObject& add(std::string_view key, bool v) { return addRaw(key, v ? "true" : "false"); }
    JsonObject& add(std::string_view key, std::nullptr_t) { return addRaw(key, "null"); }
    template <class T>
    requires(std::is_integral_v<T> && !std::is_same_v<T, bool>) JsonObject& add(std::string_view key, T v) {
        return addRaw(key, std::to_string(v));
    }
    JsonObject& add(std::string_view key, double v, int decimals = 4) {
        return addRaw(key, json::number(v, decimals));
    }
    JsonObject& add(std::string_view key, const JsonObject& o) { return addRaw(key, o.str()); }
    template <class T> JsonObject& add(std::string_view key, const std::optional<T>& v) {
        return v ? add(key, *v) : addRaw(key, "null");
    }

    [[nodiscard]] std::string str() const { return "{" + body_ + "}"; }
    [[nodiscard]] bool empty() const { return body_.empty(); }

  private:
    std::string body_;
};

// An array written item by item, each one line when `lines` is set (the dump's objects).
class JsonArray {
  public:
    explicit JsonArray(std::string indent = {}) : indent_(std::move(indent)) {}
    JsonArray& addRaw(std::string_view json);
    JsonArray& add(const JsonObject& o) { return addRaw(o.str()); }
    [[nodiscard]] std::string str() const;

  private:
    std::string indent_; // items on lines of their own with this indent; empty: one line
    std::string body_;
    bool any_ = false;
};

} // namespace engine
