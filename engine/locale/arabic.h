#pragma once
// Arabic-script text for renderers that draw code points left to right as they come: letters
// joined into their presentation forms (initial, medial, final, isolated; lam-alef ligatures)
// and put in display order. UTF-8 in (logical order), UTF-8 out (display order).
#include <string>
#include <string_view>

namespace engine {

enum class ArabicDigits {
    Keep,                // 0-9 stay as they are
    ArabicIndic,         // 0-9 become U+0660-U+0669 (Arabic)
    ExtendedArabicIndic, // 0-9 become U+06F0-U+06F9 (Urdu, Persian)
};

struct ArabicShapeOptions {
    // Keep the vowel and other marks (harakat such as U+064B-U+0652) on their letters; when off
    // they are removed.
    bool keepDiacritics = false;
    ArabicDigits digits = ArabicDigits::Keep;
};

// Shapes and orders each line on its own; line breaks stay where they are. A line is laid out
// right to left unless its first letter is from a left-to-right script.
std::string shapeArabic(std::string_view logical, ArabicShapeOptions options = {});

} // namespace engine
