/*
 * Converts colours to hexadecimal strings or a packed integer, and reads such strings back. The
 * two HexToColor forms differ in strictness: one accepts whatever hexRegex and the markup's colour
 * reader both allow, the other exactly six digits. Both fall back to opaque black.
 */
#include "startup/color_conversion.h"

#include <fmt/format.h>

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/locale/regex.h"

namespace startup {

namespace {

// Compiled on first use and then shared; the dereference relies on hexRegex being a valid pattern.
const engine::Regex& hexPattern() {
    static const engine::Regex r = *engine::Regex::compile(ColorAlgorithmConversion::hexRegex);
    return r;
}

} // namespace

std::string ColorAlgorithmConversion::ColorToHex(engine::text::Rgba c, ColorType type) {
    if (type == ColorType::RGBA) return fmt::format("#{:02X}{:02X}{:02X}{:02X}", c.r, c.g, c.b, c.a);
    return fmt::format("#{:02X}{:02X}{:02X}", c.r, c.g, c.b);
}

int32_t ColorAlgorithmConversion::ColorRGBAToInt(engine::Color c) {
    auto channel = [](float v) {
        // For example, 0.5 gives 127.5, which rounds to 128, the even neighbour.
        int n = engine::roundHalfEven(static_cast<double>(v) * 255.0);
        return static_cast<uint32_t>(std::clamp(n, 0, 255));
    };
    // Opaque red packs to 0xFF0000FF, which the signed result shows as -16776961.
    uint32_t v = channel(c.r) << 24 | channel(c.g) << 16 | channel(c.b) << 8 | channel(c.a);
    return static_cast<int32_t>(v);
}

void ColorAlgorithmConversion::HexToColor(std::string_view hex, engine::text::Rgba& out, ColorType type) {
    // Set before any check, so each early return leaves opaque black.
    out = {0, 0, 0, 255};
    if (!hexPattern().matches(hex)) return;
    if (hex.front() == '#') hex.remove_prefix(1);
    // The markup's colour reader knows the 3, 4, 6 and 8 digit forms.
    auto c = engine::text::parseColor("#" + std::string(hex));
    if (!c) return;
    out = *c;
    if (type == ColorType::RGB) out.a = 255;
}

engine::Color ColorAlgorithmConversion::HexToColor(std::string_view hex) {
    auto c = hex.size() == 6 ? engine::text::parseColor("#" + std::string(hex)) : std::nullopt;
    if (!c) {
        engine::Log::warn("colour: \"{}\" is not six hexadecimal digits; black is used", hex);
        return engine::Color::black();
    }
    return {c->r / 255.f, c->g / 255.f, c->b / 255.f, 1.f};
}

} // namespace startup
