/*
 * Turns label source text into code points with a byte offset and a colour index each, plus lists
 * of colours and link spans. When markup is on, parseText first collects candidate elements with
 * readTag, then pairs openings with closings and drops the rest. A second pass decodes the UTF-8
 * and steps over the surviving elements, which lie in source order. That pass relies on the
 * pairing: it pops the colour stack and takes the last link without checking, because each closing
 * that is left has its opening before it.
 */
#include "engine/text/rich_text.h"

#include <unicode/utf8.h>

#include <algorithm>
#include <array>
#include <cctype>

#include "engine/core/log.h"

namespace engine::text {

Rgba Rgba::from(Color c) {
    // Clamping first keeps the cast in range, and adding 0.5 rounds to nearest: 0.5 becomes 127.5
    // + 0.5 = 128.
    auto u8 = [](float v) { return static_cast<uint8_t>(std::clamp(v, 0.f, 1.f) * 255.f + 0.5f); };
    return {u8(c.r), u8(c.g), u8(c.b), u8(c.a)};
}

namespace {

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

struct Named {
    const char* name;
    Rgba color;
};
constexpr std::array<Named, 22> kNamed{{
    {"aqua", {0, 255, 255, 255}},        {"black", {0, 0, 0, 255}},      {"blue", {0, 0, 255, 255}},
    {"brown", {165, 42, 42, 255}},       {"cyan", {0, 255, 255, 255}},   {"darkblue", {0, 0, 160, 255}},
    {"fuchsia", {255, 0, 255, 255}},     {"green", {0, 128, 0, 255}},    {"grey", {128, 128, 128, 255}},
    {"lightblue", {173, 216, 230, 255}}, {"lime", {0, 255, 0, 255}},     {"magenta", {255, 0, 255, 255}},
    {"maroon", {128, 0, 0, 255}},        {"navy", {0, 0, 128, 255}},     {"olive", {128, 128, 0, 255}},
    {"orange", {255, 165, 0, 255}},      {"purple", {128, 0, 128, 255}}, {"red", {255, 0, 0, 255}},
    {"silver", {192, 192, 192, 255}},    {"teal", {0, 128, 128, 255}},   {"white", {255, 255, 255, 255}},
    {"yellow", {255, 255, 0, 255}},
}};

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

// One element found in the source text.
struct Tag {
    enum Kind { OpenColor, CloseColor, OpenLink, CloseLink } kind;
    std::size_t begin, end; // bytes of the whole tag
    std::string value;      // colour text or address
    bool used = false;      // matched with its partner
};

// at must not exceed s.size(), or the unsigned subtraction wraps around.
bool startsWith(std::string_view s, std::size_t at, std::string_view p) {
    return s.size() - at >= p.size() && s.compare(at, p.size(), p) == 0;
}

// The element starting at s[at] == '<', if it is one of ours.
std::optional<Tag> readTag(std::string_view s, std::size_t at) {
    if (startsWith(s, at, "</color>")) return Tag{Tag::CloseColor, at, at + 8, {}};
    if (startsWith(s, at, "</a>")) return Tag{Tag::CloseLink, at, at + 4, {}};
    // Reads a value that must be non-empty and followed directly by '>', and returns it with the
    // position after the '>'. With blanksEnd a blank stops the value, so "<a href=x y>" is not an
    // element, while a colour value may contain blanks.
    auto valueUpTo = [&](std::size_t from,
                         bool blanksEnd) -> std::optional<std::pair<std::string, std::size_t>> {
        std::size_t i = from;
        while (i < s.size() && s[i] != '>' && !(blanksEnd && isBlank(s[i]))) ++i;
        if (i >= s.size() || s[i] != '>' || i == from) return std::nullopt;
        return std::make_pair(std::string(s.substr(from, i - from)), i + 1);
    };
    if (startsWith(s, at, "<color=")) {
        auto v = valueUpTo(at + 7, false);
        if (!v) return std::nullopt;
        return Tag{Tag::OpenColor, at, v->second, v->first};
    }
    if (startsWith(s, at, "<a href=")) {
        auto v = valueUpTo(at + 8, true);
        if (!v) return std::nullopt;
        return Tag{Tag::OpenLink, at, v->second, v->first};
    }
    return std::nullopt;
}

} // namespace

std::optional<Rgba> parseColor(std::string_view v) {
    // Strips one pair of matching quotes; the size test keeps a lone quote from counting as both
    // ends.
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        v = v.substr(1, v.size() - 2);
    if (!v.empty() && v.front() == '#') {
        std::string_view h = v.substr(1);
        for (char c : h)
            if (hexDigit(c) < 0) return std::nullopt;
        auto pair = [&](std::size_t i) {
            return static_cast<uint8_t>(hexDigit(h[i]) * 16 + hexDigit(h[i + 1]));
        };
        // Multiplying by 17 doubles the digit: A gives 10 * 17 = 170, the same as AA.
        auto single = [&](std::size_t i) { return static_cast<uint8_t>(hexDigit(h[i]) * 17); };
        switch (h.size()) {
        case 3:
            return Rgba{single(0), single(1), single(2), 255};
        case 4:
            return Rgba{single(0), single(1), single(2), single(3)};
        case 6:
            return Rgba{pair(0), pair(2), pair(4), 255};
        case 8:
            return Rgba{pair(0), pair(2), pair(4), pair(6)};
        default:
            return std::nullopt;
        }
    }
    std::string name(v);
    // Names match in any letter case because the table is all lower case; the unsigned char cast
    // keeps tolower defined for negative char values.
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const Named& n : kNamed)
        if (name == n.name) return n.color;
    return std::nullopt;
}

ParsedText parseText(std::string_view s, bool rich) {
    ParsedText out;
    out.chars.reserve(s.size());
    out.offsets.reserve(s.size());
    out.colorOf.reserve(s.size());

    // Find the elements and pair them up; unpaired ones are plain text.
    std::vector<Tag> tags;
    if (rich && s.find('<') != std::string_view::npos) {
        for (std::size_t i = s.find('<'); i != std::string_view::npos; i = s.find('<', i + 1))
            if (auto t = readTag(s, i)) {
                tags.push_back(*t);
                // The loop's search resumes at i + 1, which is the first byte after the element,
                // so nothing inside it is read as another one.
                i = t->end - 1;
            }
        std::vector<std::size_t> colorStack;
        // SIZE_MAX means that no link is open. Links do not nest, whereas colours need a stack so
        // that a closing ends the innermost one.
        std::size_t openLink = SIZE_MAX;
        for (std::size_t k = 0; k < tags.size(); ++k) {
            Tag& t = tags[k];
            switch (t.kind) {
            case Tag::OpenColor:
                if (parseColor(t.value))
                    colorStack.push_back(k);
                else
                    Log::warn("text: \"<color={}>\" is not a colour; it is shown as written", t.value);
                break;
            case Tag::CloseColor:
                if (!colorStack.empty()) {
                    tags[colorStack.back()].used = true;
                    t.used = true;
                    colorStack.pop_back();
                }
                break;
            case Tag::OpenLink:
                openLink = k;
                break; // a second opening replaces the first
            case Tag::CloseLink:
                if (openLink != SIZE_MAX) {
                    tags[openLink].used = true;
                    t.used = true;
                    openLink = SIZE_MAX;
                }
                break;
            }
        }
        // What is removed here is no longer skipped by the decoding loop and so comes out as
        // ordinary characters.
        std::erase_if(tags, [](const Tag& t) { return !t.used; });
    }

    std::vector<int16_t> colorStack;
    std::size_t tag = 0;
    bool badUtf8 = false;
    int32_t i = 0;
    const auto n = static_cast<int32_t>(s.size());
    const auto* bytes = reinterpret_cast<const uint8_t*>(s.data());
    while (i < n) {
        // '<' is a single byte that never occurs inside a multi-byte character, so decoding
        // arrives exactly at each element's first byte.
        if (tag < tags.size() && static_cast<std::size_t>(i) == tags[tag].begin) {
            const Tag& t = tags[tag++];
            switch (t.kind) {
            case Tag::OpenColor:
                // The cap keeps indices within int16_t; beyond it, further openings share the last
                // stored colour. Dereferencing is valid because only values that parseColor
                // accepted were paired.
                if (out.colors.size() < 32000) out.colors.push_back(*parseColor(t.value));
                colorStack.push_back(static_cast<int16_t>(out.colors.size() - 1));
                break;
            case Tag::CloseColor:
                colorStack.pop_back();
                break;
            case Tag::OpenLink:
                // Positions count decoded characters, not bytes: in "ab<a href=x>cd</a>" the link
                // covers [2, 4). It starts out empty and gets its end at the closing element.
                out.links.push_back({t.value, out.chars.size(), out.chars.size()});
                break;
            case Tag::CloseLink:
                out.links.back().end = out.chars.size();
                break;
            }
            i = static_cast<int32_t>(t.end);
            continue;
        }
        int32_t start = i;
        UChar32 c;
        // U8_NEXT moves i past what it read and gives a negative value for malformed input, so the
        // loop advances on bad bytes too.
        U8_NEXT(bytes, i, n, c);
        if (c < 0) {
            c = 0xFFFD;
            badUtf8 = true;
        }
        out.chars.push_back(static_cast<uint32_t>(c));
        out.offsets.push_back(static_cast<uint32_t>(start));
        out.colorOf.push_back(colorStack.empty() ? int16_t(-1) : colorStack.back());
    }
    if (badUtf8) Log::warn("text: the text is not valid UTF-8; bad bytes are shown as U+FFFD");
    return out;
}

} // namespace engine::text
