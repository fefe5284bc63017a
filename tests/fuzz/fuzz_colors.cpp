// Colour conversions: colour strings of any bytes, and colours of any float values (NaN,
// infinities, out of range) to integers and text.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "engine/core/log.h"
#include "engine/text/rich_text.h"
#include "fuzz_check.h"
#include "startup/color_conversion.h"

using startup::ColorAlgorithmConversion;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    quietLog();
    std::string_view text(reinterpret_cast<const char*>(data), size);
    engine::text::Rgba rgb{}, rgba{};
    ColorAlgorithmConversion::HexToColor(text, rgb, ColorAlgorithmConversion::ColorType::RGB);
    ColorAlgorithmConversion::HexToColor(text, rgba, ColorAlgorithmConversion::ColorType::RGBA);
    FUZZ_CHECK(rgb.a == 255);
    std::string hex = ColorAlgorithmConversion::ColorToHex(rgba, ColorAlgorithmConversion::ColorType::RGBA);
    FUZZ_CHECK(hex.size() == 9 && hex[0] == '#');
    // A colour written out reads back the same.
    engine::text::Rgba again{};
    ColorAlgorithmConversion::HexToColor(hex, again, ColorAlgorithmConversion::ColorType::RGBA);
    FUZZ_CHECK(again.r == rgba.r && again.g == rgba.g && again.b == rgba.b && again.a == rgba.a);
    engine::Color c = ColorAlgorithmConversion::HexToColor(text);
    FUZZ_CHECK(c.a == 1.f);
    (void)engine::text::parseColor(text);
    // The first bytes as the four float channels of a colour, whatever values they hold.
    if (size >= 16) {
        float ch[4];
        std::memcpy(ch, data, sizeof ch);
        (void)ColorAlgorithmConversion::ColorRGBAToInt(engine::Color{ch[0], ch[1], ch[2], ch[3]});
    }
    return 0;
}
