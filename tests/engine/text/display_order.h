#pragma once
// Arabic-script text joined into presentation forms and put in display order, the form in
// which the game's shaping step hands such texts to the labels.
#include <unicode/ubidi.h>
#include <unicode/unistr.h>
#include <unicode/ushape.h>

#include <string>

namespace test {

inline std::string displayOrderArabic(const std::string& logical) {
    icu::UnicodeString in = icu::UnicodeString::fromUTF8(logical);
    UErrorCode err = U_ZERO_ERROR;
    std::u16string shaped(static_cast<std::size_t>(in.length()) * 2 + 4, u'\0');
    int32_t n = u_shapeArabic(in.getBuffer(), in.length(), reinterpret_cast<UChar*>(shaped.data()),
                              static_cast<int32_t>(shaped.size()), U_SHAPE_LETTERS_SHAPE, &err);
    if (U_FAILURE(err)) return {};
    UBiDi* bidi = ubidi_open();
    ubidi_setPara(bidi, reinterpret_cast<const UChar*>(shaped.data()), n, UBIDI_DEFAULT_RTL, nullptr, &err);
    std::u16string visual(static_cast<std::size_t>(n) * 2 + 4, u'\0');
    int32_t m = ubidi_writeReordered(bidi, reinterpret_cast<UChar*>(visual.data()),
                                     static_cast<int32_t>(visual.size()), UBIDI_DO_MIRRORING, &err);
    ubidi_close(bidi);
    if (U_FAILURE(err)) return {};
    std::string out;
    icu::UnicodeString(reinterpret_cast<const UChar*>(visual.data()), m).toUTF8String(out);
    return out;
}

} // namespace test
