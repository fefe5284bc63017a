/*
 * Turns logical-order Arabic text into joined letter forms in display order. shapeArabic splits
 * the text at line breaks and hands each line to shapeLine, which sets the non-spacing marks
 * aside, lets ICU join the letters, puts the marks back and reorders the result. The base text,
 * the marks and the shaped text share one index per UTF-16 unit, which is how marks find their
 * letter again. A line that ICU cannot handle is passed through as it came, with a warning.
 */
#include "engine/locale/arabic.h"

#include <unicode/normalizer2.h>
#include <unicode/ubidi.h>
#include <unicode/uchar.h>
#include <unicode/ushape.h>
#include <vector>

#include "engine/core/log.h"
#include "engine/locale/icu_support.h"

namespace engine {
namespace {

bool inArabicBlock(UChar32 c) {
    switch (ublock_getCode(c)) {
    case UBLOCK_ARABIC:
    case UBLOCK_ARABIC_SUPPLEMENT:
    case UBLOCK_ARABIC_EXTENDED_A:
    case UBLOCK_ARABIC_EXTENDED_B:
    case UBLOCK_ARABIC_PRESENTATION_FORMS_A:
    case UBLOCK_ARABIC_PRESENTATION_FORMS_B:
        return true;
    default:
        return false;
    }
}

// The range holds lam joined with each of four alefs, in isolated and final form.
bool isLamAlef(char16_t c) {
    return c >= 0xFEF5 && c <= 0xFEFC;
}

// One line, logical order in, display order out; false on an ICU failure.
bool shapeLine(const icu::UnicodeString& line, const ArabicShapeOptions& options, icu::UnicodeString& out) {
    UErrorCode status = U_ZERO_ERROR;
    // Composing first turns alef plus a combining hamza (U+0627 U+0654) into the single letter
    // U+0623, so the hamza is not dropped as a mark below.
    icu::UnicodeString text = icu::Normalizer2::getNFCInstance(status)->normalize(line, status);
    if (U_FAILURE(status)) return false;

    // Marks are taken out before the letters are joined (ICU would turn them into spacing forms)
    // and put back after the letter they sit on.
    icu::UnicodeString base, leading;
    std::vector<icu::UnicodeString> marks;
    for (int32_t i = 0; i < text.length();) {
        UChar32 c = text.char32At(i);
        int32_t next = text.moveIndex32(i, 1);
        if (u_charType(c) == U_NON_SPACING_MARK) {
            // Turning diacritics off drops marks from the Arabic blocks; those of other scripts
            // stay. A mark with no letter before it goes to leading, which opens the rebuilt line.
            if (options.keepDiacritics || !inArabicBlock(c)) {
                if (marks.empty())
                    leading.append(c);
                else
                    marks.back().append(c);
            }
        } else {
            // A character outside the BMP takes two units and so gets two mark slots; its marks go
            // to the second, after the whole pair.
            for (int32_t k = i; k < next; ++k) {
                base.append(text[k]);
                marks.emplace_back();
            }
        }
        i = next;
    }

    // The fixed-length mode keeps the output as long as base, without which the indexes into marks
    // would no longer match.
    uint32_t flags =
        U_SHAPE_LETTERS_SHAPE | U_SHAPE_LENGTH_FIXED_SPACES_NEAR | U_SHAPE_TEXT_DIRECTION_LOGICAL;
    if (options.digits == ArabicDigits::ArabicIndic) flags |= U_SHAPE_DIGITS_EN2AN | U_SHAPE_DIGIT_TYPE_AN;
    if (options.digits == ArabicDigits::ExtendedArabicIndic)
        flags |= U_SHAPE_DIGITS_EN2AN | U_SHAPE_DIGIT_TYPE_AN_EXTENDED;
    std::vector<char16_t> shaped(static_cast<size_t>(base.length()) + 1);
    int32_t n = u_shapeArabic(base.getBuffer(), base.length(), shaped.data(),
                              static_cast<int32_t>(shaped.size()), flags, &status);
    if (U_FAILURE(status) || n != base.length()) return false;

    // A lam-alef ligature leaves a blank where the alef was: the blank goes, the alef's marks join
    // the ligature's.
    std::vector<bool> filler(static_cast<size_t>(n), false);
    for (int32_t i = 0; i < n; ++i) {
        // Lam at 0 and alef at 1 become U+FEFB and a blank: index 1 is filler, and its marks move
        // to index 0. A blank that was already in base is real text and stays.
        if (shaped[static_cast<size_t>(i)] != u' ' || base[i] == u' ') continue;
        filler[static_cast<size_t>(i)] = true;
        size_t j = i > 0 && isLamAlef(shaped[static_cast<size_t>(i - 1)]) ? static_cast<size_t>(i - 1)
                                                                          : static_cast<size_t>(i + 1);
        if (j < marks.size()) marks[j].append(marks[static_cast<size_t>(i)]);
    }
    icu::UnicodeString joined(leading);
    for (int32_t i = 0; i < n; ++i) {
        if (filler[static_cast<size_t>(i)]) continue;
        joined.append(shaped[static_cast<size_t>(i)]).append(marks[static_cast<size_t>(i)]);
    }

    UBiDi* bidi = ubidi_open();
    // ICU keeps a pointer to this text, so joined must stay unchanged until ubidi_close. The calls
    // do nothing once status holds a failure, so one check at the end covers both.
    ubidi_setPara(bidi, joined.getBuffer(), joined.length(), UBIDI_DEFAULT_RTL, nullptr, &status);
    std::vector<char16_t> visual(static_cast<size_t>(joined.length()) + 1);
    // Without UBIDI_KEEP_BASE_COMBINING, reversing a right-to-left run would put marks ahead of
    // their letters.
    const uint16_t order = UBIDI_DO_MIRRORING | UBIDI_KEEP_BASE_COMBINING | UBIDI_REMOVE_BIDI_CONTROLS;
    int32_t m =
        ubidi_writeReordered(bidi, visual.data(), static_cast<int32_t>(visual.size()), order, &status);
    ubidi_close(bidi);
    if (U_FAILURE(status)) return false;
    out.setTo(visual.data(), m);
    return true;
}

} // namespace

std::string shapeArabic(std::string_view logical, ArabicShapeOptions options) {
    std::string out;
    out.reserve(logical.size() * 2);
    for (size_t start = 0;;) {
        size_t end = logical.find('\n', start);
        std::string_view line = logical.substr(start, end == std::string_view::npos ? end : end - start);
        bool cr = !line.empty() && line.back() == '\r';
        if (cr) line.remove_suffix(1);
        icu::UnicodeString shaped;
        if (shapeLine(locale_detail::toUnicode(line), options, shaped)) {
            shaped.toUTF8String(out);
        } else {
            Log::warn("cannot shape the Arabic text '{}'; it is shown unshaped", line);
            out.append(line);
        }
        if (cr) out += '\r';
        // Tested after the line is written, so "a\n" gives "a", the break and then an empty last
        // line, and the final break is kept.
        if (end == std::string_view::npos) break;
        out += '\n';
        start = end + 1;
    }
    return out;
}

} // namespace engine
