#pragma once
// Markup inside label texts. With rich text on, two elements are understood and draw no
// characters of their own:
//   <color=#RRGGBB>…</color>, also #RRGGBBAA, #RGB, #RGBA and the usual colour names;
//   <a href=ADDRESS>…</a>, a link: its text is drawn as usual and its span is reported.
// An element counts only when it is closed; anything else is drawn as written (a lone "<"
// is just a character), and a malformed colour element is reported in the log.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"

namespace engine::text {

struct Rgba {
    uint8_t r = 255, g = 255, b = 255, a = 255;
    constexpr bool operator==(const Rgba&) const = default;
    static Rgba from(Color c);
    Color toColor() const { return Color::rgba8(r, g, b, a); }
};

// "#RRGGBB", "#RRGGBBAA", "#RGB", "#RGBA" or a colour name; nullopt otherwise.
std::optional<Rgba> parseColor(std::string_view value);

struct ParsedText {
    struct Link {
        std::string address;
        std::size_t first = 0, end = 0; // character indices [first, end)
    };
    std::vector<uint32_t> chars;   // code points, markup removed
    std::vector<uint32_t> offsets; // byte offset of each character in the source text
    std::vector<int16_t> colorOf;  // index into colors, or -1 for the label's colour
    std::vector<Rgba> colors;
    std::vector<Link> links;
};

// Decodes UTF-8 (bad bytes become U+FFFD, with one warning) and, when rich, takes the
// markup out.
ParsedText parseText(std::string_view utf8, bool rich);

} // namespace engine::text
