// Shaping: paragraphs, bidi runs and scripts into clusters of positioned glyphs.
#include "engine/text/layout_internal.h"

#include <hb.h>
#include <unicode/ubidi.h>
#include <unicode/ubrk.h>
#include <unicode/uchar.h>
#include <unicode/uscript.h>
#include <unicode/utf16.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "engine/core/log.h"
#include "engine/text/atlas.h"

namespace engine::text {

// ---- missing glyphs ----

namespace {
struct Missing {
    int count = 0;
    std::set<uint32_t> seen;
};
Missing& missing() {
    static Missing m;
    return m;
}
void reportMissing(uint32_t cp) {
    ++missing().count;
    // A face on its way draws it: the text is laid out again when the face arrives.
    if (Fonts::awaited(cp)) return;
    if (missing().seen.insert(cp).second)
        Log::warn("text: no font has a glyph for U+{:04X}; it is drawn as a box", cp);
}
} // namespace

int TextStats::missingGlyphs() {
    return missing().count;
}
std::vector<uint32_t> TextStats::missingCodePoints() {
    return {missing().seen.begin(), missing().seen.end()};
}
// Emptying seen also lets code points that were already reported be logged again.
void TextStats::reset() {
    missing() = Missing{};
}

// ---- shaping ----

namespace {

// These characters end a paragraph in shape() and belong to none, so no cluster covers them.
bool isLineBreak(uint32_t cp) {
    return cp == '\n' || cp == '\r' || cp == 0x2028 || cp == 0x2029;
}
// Letters in their joined Arabic presentation forms (not the rial sign or the ornaments,
// which are typed in ordinary text too).
bool isPresentationLetter(uint32_t cp) {
    return (cp >= 0xFB50 && cp <= 0xFD3D) || (cp >= 0xFD50 && cp <= 0xFDC7) ||
           (cp >= 0xFDF0 && cp <= 0xFDFB) || (cp >= 0xFE70 && cp <= 0xFEFC);
}
bool isArabicLetter(uint32_t cp) {
    return (cp >= 0x0620 && cp <= 0x064A) || (cp >= 0x066E && cp <= 0x06D3) ||
           (cp >= 0x06FA && cp <= 0x06FF) || (cp >= 0x0750 && cp <= 0x077F);
}
bool isStrongRtl(uint32_t cp) {
    // A shortcut that spares the property lookup for Latin, Greek and Cyrillic text.
    if (cp < 0x0590) return false;
    UCharDirection d = u_charDirection(static_cast<UChar32>(cp));
    return d == U_RIGHT_TO_LEFT || d == U_RIGHT_TO_LEFT_ARABIC || d == U_RIGHT_TO_LEFT_EMBEDDING ||
           d == U_RIGHT_TO_LEFT_OVERRIDE || d == U_RIGHT_TO_LEFT_ISOLATE;
}
// A cluster made only of these may hang past a line's end in breakLines. No-break spaces are
// included because this concerns width, not where a break is allowed.
bool isSpace(uint32_t cp) {
    return cp == ' ' || cp == '\t' || cp == 0x3000 || cp == 0x00A0 || cp == 0x202F ||
           (cp >= 0x2000 && cp <= 0x200A);
}
bool isWeakScript(int s) {
    return s == USCRIPT_COMMON || s == USCRIPT_INHERITED || s == USCRIPT_UNKNOWN;
}

// What the shaper sees: tabs as blanks, other control characters as zero-width spaces.
uint32_t shapingCodePoint(uint32_t cp) {
    if (cp == '\t') return ' ';
    // A zero-width space is default-ignorable, so the face choice below keeps it with its
    // neighbour and it is not counted as missing. The replacement is one for one, which keeps
    // character indices valid.
    if (cp < 0x20 || cp == 0x7F) return 0x200B;
    return cp;
}

// One buffer serves every run, so it must be cleared before each use and its glyph arrays read
// before the next run is shaped.
hb_buffer_t* sharedBuffer() {
    static hb_buffer_t* b = hb_buffer_create();
    return b;
}

// Opens one iterator per language and keeps it until exit. A failure is stored as null too, so it
// is logged once per language and callers must check the result.
UBreakIterator* lineBreaker(const std::string& language) {
    struct Breakers {
        std::map<std::string, UBreakIterator*> byLanguage;
        ~Breakers() {
            for (auto& [l, b] : byLanguage)
                if (b) ubrk_close(b);
        }
    };
    static Breakers breakers;
    auto& iters = breakers.byLanguage;
    if (auto it = iters.find(language); it != iters.end()) return it->second;
    std::string loc = language;
    // ICU locale names use underscores: "pt-BR" becomes "pt_BR".
    std::replace(loc.begin(), loc.end(), '-', '_');
    UErrorCode err = U_ZERO_ERROR;
    UBreakIterator* bi = ubrk_open(UBRK_LINE, loc.c_str(), nullptr, 0, &err);
    if (U_FAILURE(err)) {
        Log::warn("text: no line breaker for \"{}\": {}", language, u_errorName(err));
        bi = nullptr;
    }
    iters.emplace(language, bi);
    return bi;
}

} // namespace

namespace {

// Shapes one paragraph (characters [pFirst, pEnd) of s.parsed) into s.clusters.
void shapeParagraph(TextLayout::Shaped& s, int pFirst, int pEnd, Direction dir, CjkVariant cjk,
                    hb_language_t hbLang, const std::string& language);

} // namespace

// Returns the cached result while the text, the style fields compared here and the font generation
// are unchanged. Size, wrapping and line spacing are not compared because shaping works in em and
// does not depend on them. The reference lasts until a later call with different input replaces
// the result.
const TextLayout::Shaped& TextLayout::shape(std::string_view text, const TextStyle& style) {
    const std::string& language = style.language.empty() ? Fonts::defaultLanguage() : style.language;
    uint64_t gen = Fonts::generation();
    if (shaped_ && shaped_->fontsGeneration == gen && shaped_->rich == style.richText &&
        shaped_->fontStyle == style.fontStyle && shaped_->direction == style.direction &&
        shaped_->language == language && shaped_->text == text)
        return *shaped_;

    auto s = std::make_unique<Shaped>();
    s->text = std::string(text);
    s->rich = style.richText;
    s->fontStyle = style.fontStyle;
    s->language = language;
    s->direction = style.direction;
    s->fontsGeneration = gen;
    s->parsed = parseText(text, style.richText);
    const auto& cps = s->parsed.chars;
    const int n = static_cast<int>(cps.size());
    s->drawnIndex.assign(static_cast<std::size_t>(n), -1);
    // Indices run on across paragraphs without gaps; characters that drawsQuad rejects keep -1.
    for (int i = 0; i < n; ++i)
        if (drawsQuad(cps[static_cast<std::size_t>(i)]))
            s->drawnIndex[static_cast<std::size_t>(i)] = s->drawnCount++;
    // Line metrics come from the primary face alone, so fallback faces do not change the line
    // height. Without a primary face the defaults in Shaped stay.
    if (Face* p = Fonts::primary(style.fontStyle)) {
        s->ascender = p->ascender;
        s->descender = p->descender;
        s->lineGap = p->lineGap;
    }
    // The whole text is scanned before any paragraph is shaped, because one CJK variant is chosen
    // for all of it.
    bool kana = false, hangul = false;
    for (uint32_t c : cps) {
        kana |= (c >= 0x3040 && c <= 0x30FF) || (c >= 0x31F0 && c <= 0x31FF);
        hangul |=
            (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0x1100 && c <= 0x11FF) || (c >= 0x3130 && c <= 0x318F);
    }
    CjkVariant cjk = Fonts::cjkVariantFor(language, kana, hangul);
    hb_language_t hbLang = hb_language_from_string(language.c_str(), -1);

    int start = 0;
    // Running to i == n closes the last paragraph. Empty text therefore gives one empty paragraph,
    // and "a\n" gives two, the second empty.
    for (int i = 0; i <= n; ++i) {
        if (i < n && !isLineBreak(cps[static_cast<std::size_t>(i)])) continue;
        shapeParagraph(*s, start, i, style.direction, cjk, hbLang, language);
        // Counts "\r\n" as one break: for "a\r\nb" the paragraphs are [0, 1) and [3, 4), with no
        // empty one between them.
        if (i < n && cps[static_cast<std::size_t>(i)] == '\r' && i + 1 < n &&
            cps[static_cast<std::size_t>(i) + 1] == '\n')
            ++i;
        start = i + 1;
    }
    shaped_ = std::move(s);
    return *shaped_;
}

namespace {

// A paragraph's text as UTF-16 for ICU, with the character each unit belongs to.
struct Utf16Text {
    std::vector<UChar> u16;
    std::vector<int> u16ToChar;
};

Utf16Text utf16Of(const std::vector<uint32_t>& cps, int pFirst, int pEnd) {
    const int n = pEnd - pFirst;
    auto cp = [&](int i) { return cps[static_cast<std::size_t>(i)]; };
    Utf16Text t;
    std::vector<UChar>& u16 = t.u16;
    std::vector<int>& u16ToChar = t.u16ToChar;
    u16.reserve(static_cast<std::size_t>(n) + 8);
    for (int i = pFirst; i < pEnd; ++i) {
        UChar32 c = static_cast<UChar32>(cp(i));
        if (U_IS_BMP(c)) {
            u16.push_back(static_cast<UChar>(c));
            u16ToChar.push_back(i);
        } else {
            u16.push_back(U16_LEAD(c));
            u16.push_back(U16_TRAIL(c));
            u16ToChar.push_back(i);
            u16ToChar.push_back(i);
        }
    }

    return t;
}

// The embedding levels of the paragraph's characters (all 0 unless it holds right-to-left
// text in reading order); the paragraph's own level goes into para.
std::vector<uint8_t> embeddingLevels(const Utf16Text& t, int pFirst, int n, bool anyRtl,
                                     ParagraphInfo& para) {
    const std::vector<UChar>& u16 = t.u16;
    const std::vector<int>& u16ToChar = t.u16ToChar;
    std::vector<uint8_t> levels(static_cast<std::size_t>(n), 0);
    if (anyRtl && !para.visual) {
        UErrorCode err = U_ZERO_ERROR;
        UBiDi* bidi = ubidi_openSized(static_cast<int32_t>(u16.size()), 0, &err);
        ubidi_setPara(bidi, u16.data(), static_cast<int32_t>(u16.size()), UBIDI_DEFAULT_LTR, nullptr, &err);
        if (U_SUCCESS(err)) {
            const UBiDiLevel* lv = ubidi_getLevels(bidi, &err);
            para.level = ubidi_getParaLevel(bidi);
            if (U_SUCCESS(err))
                for (std::size_t k = 0; k < u16.size(); ++k)
                    levels[static_cast<std::size_t>(u16ToChar[k] - pFirst)] = lv[k];
        } else {
            Log::warn("text: bidirectional order failed: {}", u_errorName(err));
        }
        ubidi_close(bidi);
    }

    return levels;
}

// The script of each character: weak characters (blanks, digits, marks) take their
// neighbours' script.
std::vector<int> scriptsOf(const std::vector<uint32_t>& cps, int pFirst, int n) {
    auto cp = [&](int i) { return cps[static_cast<std::size_t>(i)]; };
    std::vector<int> script(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        UErrorCode err = U_ZERO_ERROR;
        script[static_cast<std::size_t>(i)] = uscript_getScript(static_cast<UChar32>(cp(pFirst + i)), &err);
    }
    int last = USCRIPT_COMMON;
    for (int i = 0; i < n; ++i) {
        int& sc = script[static_cast<std::size_t>(i)];
        if (isWeakScript(sc))
            sc = last;
        else
            last = sc;
    }
    last = USCRIPT_COMMON;
    for (int i = n - 1; i >= 0; --i) {
        int& sc = script[static_cast<std::size_t>(i)];
        if (isWeakScript(sc))
            sc = last;
        else
            last = sc;
    }

    return script;
}

// A face per character: its script's chain, keeping a weak character with its neighbour;
// characters no face has are shaped with the neighbouring face.
std::vector<Face*> facesOf(const TextLayout::Shaped& s, int pFirst, int n, const std::vector<int>& script,
                           CjkVariant cjk) {
    const auto& cps = s.parsed.chars;
    auto cp = [&](int i) { return cps[static_cast<std::size_t>(i)]; };
    std::vector<Face*> faces(static_cast<std::size_t>(n), nullptr);
    Face* primary = Fonts::primary(s.fontStyle);
    for (int i = 0; i < n; ++i) {
        uint32_t c = shapingCodePoint(cp(pFirst + i));
        Face* prev = i > 0 ? faces[static_cast<std::size_t>(i) - 1] : nullptr;
        UErrorCode err = U_ZERO_ERROR;
        int own = uscript_getScript(static_cast<UChar32>(c), &err);
        bool ignorable = u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_DEFAULT_IGNORABLE_CODE_POINT);
        bool mark = U_GET_GC_MASK(static_cast<UChar32>(c)) & U_GC_M_MASK;
        Face* f = nullptr;
        if (prev && (ignorable || mark || (isWeakScript(own) && prev->has(c)))) f = prev;
        if (!f) f = Fonts::forCharacter(c, script[static_cast<std::size_t>(i)], s.fontStyle, cjk);
        if (!f && ignorable) f = prev ? prev : primary;
        faces[static_cast<std::size_t>(i)] = f;
    }
    // Characters no face has are shaped with the neighbouring face (and counted as missing).
    for (int i = 0; i < n; ++i)
        if (!faces[static_cast<std::size_t>(i)]) {
            Face* near = nullptr;
            for (int k = i - 1; k >= 0 && !near; --k) near = faces[static_cast<std::size_t>(k)];
            for (int k = i + 1; k < n && !near; ++k) near = faces[static_cast<std::size_t>(k)];
            faces[static_cast<std::size_t>(i)] = near ? near : primary;
        }

    return faces;
}

// Where a line may break: before character k of the paragraph when breakAt[k].
std::vector<bool> breakOpportunities(const std::vector<uint32_t>& cps, const Utf16Text& t, int pFirst, int n,
                                     const std::string& language) {
    auto cp = [&](int i) { return cps[static_cast<std::size_t>(i)]; };
    const std::vector<UChar>& u16 = t.u16;
    const std::vector<int>& u16ToChar = t.u16ToChar;
    std::vector<bool> breakAt(static_cast<std::size_t>(n) + 1, false);
    if (n > 0)
        if (UBreakIterator* bi = lineBreaker(language)) {
            UErrorCode err = U_ZERO_ERROR;
            ubrk_setText(bi, u16.data(), static_cast<int32_t>(u16.size()), &err);
            if (U_SUCCESS(err))
                for (int32_t b = ubrk_first(bi); b != UBRK_DONE; b = ubrk_next(bi))
                    if (b > 0 && b < static_cast<int32_t>(u16.size()))
                        breakAt[static_cast<std::size_t>(u16ToChar[static_cast<std::size_t>(b)] - pFirst)] =
                            true;
            ubrk_setText(bi, nullptr, 0, &err);
        }
    // Korean breaks lines between words, not inside them (the Hangul syllables of a word stay
    // together, as Korean readers expect).
    if (language == "ko" || language.starts_with("ko-")) {
        auto hangul = [&](int i) {
            UErrorCode err = U_ZERO_ERROR;
            return uscript_getScript(static_cast<UChar32>(cp(pFirst + i)), &err) == USCRIPT_HANGUL;
        };
        for (int i = 1; i < n; ++i)
            if (breakAt[static_cast<std::size_t>(i)] && hangul(i - 1) && hangul(i))
                breakAt[static_cast<std::size_t>(i)] = false;
    }

    return breakAt;
}

// What the runs of a paragraph are cut and shaped by, character by character.
struct ParagraphRuns {
    const std::vector<uint8_t>& levels;
    const std::vector<Face*>& faces;
    const std::vector<int>& script;
    const std::vector<bool>& breakAt;
    const std::vector<uint32_t>& shapingText;
};

// Shapes one run (characters [runStart, i) of the paragraph, one level, script and face) into
// s.clusters, in string order.
void shapeRun(TextLayout::Shaped& s, const ParagraphInfo& para, const ParagraphRuns& r, int pFirst, int n,
              int runStart, int i, hb_buffer_t* buf, hb_language_t hbLang) {
    const auto& cps = s.parsed.chars;
    auto cp = [&](int i) { return cps[static_cast<std::size_t>(i)]; };
    const std::vector<uint8_t>& levels = r.levels;
    const std::vector<Face*>& faces = r.faces;
    const std::vector<int>& script = r.script;
    const std::vector<bool>& breakAt = r.breakAt;
    const std::vector<uint32_t>& shapingText = r.shapingText;
    std::size_t a = static_cast<std::size_t>(runStart);
    const int runLen = i - runStart;
    Face* face = faces[a];
    const int sc = script[a];
    bool rtl = (levels[a] & 1) != 0;
    bool reversed = false; // a display-order run of a right-to-left script
    if (para.visual && uscript_isRightToLeft(static_cast<UScriptCode>(sc))) {
        rtl = true;
        reversed = true;
    }
    std::vector<uint32_t> rev;
    hb_buffer_clear_contents(buf);
    if (reversed) {
        // Back to reading order for the shaper. Brackets were mirrored when the text was
        // put in display order and the shaper mirrors them again, so undo it first.
        rev.assign(shapingText.begin() + runStart, shapingText.begin() + i);
        std::reverse(rev.begin(), rev.end());
        for (uint32_t& c : rev) c = static_cast<uint32_t>(u_charMirror(static_cast<UChar32>(c)));
        hb_buffer_add_utf32(buf, rev.data(), runLen, 0, runLen);
    } else {
        hb_buffer_add_utf32(buf, shapingText.data(), n, static_cast<unsigned>(runStart), runLen);
    }
    hb_buffer_set_direction(buf, rtl ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
    if (const char* tag = uscript_getShortName(static_cast<UScriptCode>(sc)); tag && !isWeakScript(sc))
        hb_buffer_set_script(buf, hb_script_from_string(tag, -1));
    else
        hb_buffer_set_script(buf, HB_SCRIPT_COMMON);
    hb_buffer_set_language(buf, hbLang);
    if (face && face->hb) hb_shape(face->hb, buf, nullptr, 0);

    unsigned count = 0;
    hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buf, &count);
    hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buf, &count);
    if (!face || !face->hb) count = 0;
    const float em = face ? 1.f / static_cast<float>(face->unitsPerEm) : 1.f;

    // Cluster starts, as run-relative character indices in the run's own text.
    std::vector<uint32_t> starts;
    for (unsigned g = 0; g < count; ++g) starts.push_back(info[g].cluster);
    std::sort(starts.begin(), starts.end());
    starts.erase(std::unique(starts.begin(), starts.end()), starts.end());
    const uint32_t runEndIndex = reversed ? static_cast<uint32_t>(runLen) : static_cast<uint32_t>(i);

    std::vector<ClusterInfo> runClusters;
    for (unsigned g = 0; g < count;) {
        uint32_t c = info[g].cluster;
        unsigned g2 = g;
        ClusterInfo ci;
        ci.face = face;
        ci.level = para.visual ? 0 : levels[a];
        ci.rtlSlices = rtl && !reversed;
        ci.glyphBegin = static_cast<uint32_t>(s.glyphs.size());
        float pen = 0;
        bool lost = false;
        for (; g2 < count && info[g2].cluster == c; ++g2) {
            s.glyphs.push_back({info[g2].codepoint, (pen + static_cast<float>(pos[g2].x_offset)) * em,
                                static_cast<float>(pos[g2].y_offset) * em});
            pen += static_cast<float>(pos[g2].x_advance);
            lost |= info[g2].codepoint == 0;
        }
        ci.glyphCount = static_cast<uint32_t>(s.glyphs.size()) - ci.glyphBegin;
        ci.advance = pen * em;
        auto next = std::upper_bound(starts.begin(), starts.end(), c);
        uint32_t e = next == starts.end() ? runEndIndex : *next;
        if (reversed) {
            ci.first = pFirst + i - static_cast<int>(e);
            ci.end = pFirst + i - static_cast<int>(c);
        } else {
            ci.first = pFirst + static_cast<int>(c);
            ci.end = pFirst + static_cast<int>(e);
        }
        if (lost) {
            for (int k = ci.first; k < ci.end; ++k)
                if (!u_hasBinaryProperty(static_cast<UChar32>(shapingCodePoint(cp(k))),
                                         UCHAR_DEFAULT_IGNORABLE_CODE_POINT)) {
                    reportMissing(cp(k));
                    ++s.missingGlyphs;
                    break;
                }
        }
        runClusters.push_back(ci);
        g = g2;
    }
    if (!face || !face->hb) // no font at all: every character is a blank, missing cluster
        for (int k = runStart; k < i; ++k) {
            ClusterInfo ci;
            ci.first = pFirst + k;
            ci.end = pFirst + k + 1;
            ci.glyphBegin = static_cast<uint32_t>(s.glyphs.size());
            if (drawsQuad(cp(pFirst + k))) {
                reportMissing(cp(pFirst + k));
                ++s.missingGlyphs;
            }
            runClusters.push_back(ci);
        }
    std::sort(runClusters.begin(), runClusters.end(),
              [](const ClusterInfo& x, const ClusterInfo& y) { return x.first < y.first; });
    for (ClusterInfo& ci : runClusters) {
        ci.breakBefore = breakAt[static_cast<std::size_t>(ci.first - pFirst)];
        ci.whitespace = true;
        for (int k = ci.first; k < ci.end; ++k) ci.whitespace &= isSpace(cp(k));
        s.clusters.push_back(ci);
    }
}

void shapeParagraph(TextLayout::Shaped& s, int pFirst, int pEnd, Direction dir, CjkVariant cjk,
                    hb_language_t hbLang, const std::string& language) {
    ParagraphInfo para;
    para.firstCluster = static_cast<int>(s.clusters.size());
    const auto& cps = s.parsed.chars;
    const int n = pEnd - pFirst;
    auto cp = [&](int i) { return cps[static_cast<std::size_t>(i)]; };

    // Text that went through a shaping step holds mostly presentation forms.
    bool anyRtl = false;
    int forms = 0, letters = 0;
    for (int i = pFirst; i < pEnd; ++i) {
        anyRtl |= isStrongRtl(cp(i));
        forms += isPresentationLetter(cp(i));
        letters += isArabicLetter(cp(i));
    }
    para.visual = dir == Direction::Visual || (dir == Direction::Auto && forms > letters);
    para.rtl = anyRtl;

    // Paragraph text as UTF-16, for ICU.
    const Utf16Text utf16 = utf16Of(cps, pFirst, pEnd);

    // Embedding levels.
    const std::vector<uint8_t> levels = embeddingLevels(utf16, pFirst, n, anyRtl, para);

    // Scripts: weak characters (blanks, digits, marks) take their neighbours' script.
    const std::vector<int> script = scriptsOf(cps, pFirst, n);

    // A face per character.
    const std::vector<Face*> faces = facesOf(s, pFirst, n, script, cjk);

    // Line-break opportunities.
    const std::vector<bool> breakAt = breakOpportunities(cps, utf16, pFirst, n, language);

    // Runs of one level, script and face, shaped one by one.
    hb_buffer_t* buf = sharedBuffer();
    std::vector<uint32_t> shapingText(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) shapingText[static_cast<std::size_t>(i)] = shapingCodePoint(cp(pFirst + i));
    const ParagraphRuns runs{levels, faces, script, breakAt, shapingText};
    int runStart = 0;
    for (int i = 1; i <= n; ++i) {
        std::size_t a = static_cast<std::size_t>(runStart), b = static_cast<std::size_t>(i);
        if (i < n && levels[b] == levels[a] && faces[b] == faces[a] && script[b] == script[a]) continue;
        shapeRun(s, para, runs, pFirst, n, runStart, i, buf, hbLang);
        runStart = i;
    }
    para.endCluster = static_cast<int>(s.clusters.size());
    s.paragraphs.push_back(para);
}

} // namespace

} // namespace engine::text
