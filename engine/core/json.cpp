/*
 * Builds JSON text piece by piece and picks single values back out of a one-line report. Objects
 * and arrays append each item to a body string, and str() adds the brackets around it. Values
 * handed to addRaw go in unchecked, so the caller must pass well-formed JSON.
 */
#include "engine/core/json.h"

#include <cmath>

#include <fmt/format.h>

namespace engine {

namespace json {

std::string number(double v, int decimals) {
    if (!std::isfinite(v)) return "null";
    // With 4 decimals the threshold is 0.00005, so -0.00003 becomes 0 and prints as "0".
    if (std::fabs(v) < 0.5 * std::pow(10.0, -decimals)) v = 0; // no "-0"
    std::string s = fmt::format("{:.{}f}", v, decimals);
    // Only digits after a point may go: "3.0000" shrinks to "3", but "120" written with no
    // decimals keeps its zero.
    if (s.find('.') != std::string::npos) {
        while (s.back() == '0') s.pop_back();
        if (s.back() == '.') s.pop_back();
    }
    return s;
}

std::string fixed(double v, int decimals) {
    if (!std::isfinite(v)) return "null";
    return fmt::format("{:.{}f}", v, decimals);
}

std::optional<std::string> flatField(std::string_view line, std::string_view key) {
    const std::string needle = "\"" + std::string(key) + "\": ";
    auto at = line.find(needle);
    if (at == std::string_view::npos) return std::nullopt;
    at += needle.size();
    if (at < line.size() && line[at] == '"') {
        std::string text;
        for (std::size_t i = at + 1; i < line.size(); ++i) {
            if (line[i] == '"') return text;
            if (line[i] == '\\' && i + 1 < line.size()) ++i;
            text += line[i];
        }
        return std::nullopt;
    }
    // An unquoted value runs to the next comma or brace: from "frame": 180, comes 180.
    auto end = line.find_first_of(",}", at);
    if (end == std::string_view::npos) return std::nullopt;
    return std::string(line.substr(at, end - at));
}

} // namespace json

// Keys are not compared, so adding one twice writes it twice.
JsonObject& JsonObject::addRaw(std::string_view key, std::string_view json) {
    if (!body_.empty()) body_ += ", ";
    body_ += jsonString(std::string(key));
    body_ += ": ";
    body_ += json.empty() ? std::string_view("null") : json;
    return *this;
}

JsonArray& JsonArray::addRaw(std::string_view json) {
    if (any_) body_ += ",";
    if (!indent_.empty())
        body_ += "\n" + indent_;
    else if (any_)
        body_ += " ";
    body_ += json;
    any_ = true;
    return *this;
}

std::string JsonArray::str() const {
    if (!any_) return "[]";
    if (indent_.empty()) return "[" + body_ + "]";
    // The closing bracket one level out.
    std::string outer = indent_.size() >= 2 ? indent_.substr(0, indent_.size() - 2) : std::string();
    // An indent of four spaces puts the closing bracket after two.
    return "[" + body_ + "\n" + outer + "]";
}

} // namespace engine
