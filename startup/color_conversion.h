#pragma once
// Colours to hexadecimal colour strings and back, for the link underlines and anything else
// that keeps a colour as text.
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/math.h"
#include "engine/text/rich_text.h"

namespace startup {

class ColorAlgorithmConversion {
  public:
    enum class ColorType { RGB = 0, RGBA = 1 };

    // What a colour string must look like: 3, 4, 6, 7 or 8 hexadecimal digits, "#" optional.
    static constexpr std::string_view hexRegex = "^#?(?:[0-9a-fA-F]{3,4}){1,2}$";

    // "#RRGGBB" (RGB) or "#RRGGBBAA" (RGBA), upper-case digits.
    static std::string ColorToHex(engine::text::Rgba color, ColorType type);

    // R × 2^24 + G × 2^16 + B × 2^8 + A, each channel channel × 255 rounded with halves to the
    // even neighbour (and kept within 0 to 255); red above 127 wraps into the sign bit as 32-bit arithmetic
    // does.
    static int32_t ColorRGBAToInt(engine::Color color);

    // Reads a colour string that matches hexRegex ("#" optional). RGB reads the red, green and
    // blue pairs and makes the colour opaque; RGBA reads the alpha pair too (a string with
    // only three pairs stays opaque). The short forms of 3 and 4 digits stand for their digits
    // doubled ("#0AB" is "#00AABB"). Anything else, 7 digits included, gives opaque black.
    static void HexToColor(std::string_view hex, engine::text::Rgba& out, ColorType type);

    // Exactly six hexadecimal digits without "#" ("098881"), channels 0 to 1, alpha 1; any
    // other string gives opaque black and a warning in the log.
    static engine::Color HexToColor(std::string_view hex);
};

} // namespace startup
