#include "engine/text/layout.h"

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

// ---- mesh ----

void TextMesh::addQuad(const std::array<TextVertex, 4>& corners, int page) {
    vertices.insert(vertices.end(), corners.begin(), corners.end());
    pages.push_back(static_cast<uint16_t>(std::max(page, 0)));
}

void TextMesh::addSolidQuad(Vec2 tl, Vec2 tr, Vec2 br, Vec2 bl, Rgba color) {
    Vec2 uv = GlyphAtlas::get().whiteUv();
    addQuad({TextVertex{tl, color, uv}, {tr, color, uv}, {br, color, uv}, {bl, color, uv}}, 0);
}

void TextMesh::clear() {
    *this = TextMesh{};
}

bool drawsQuad(uint32_t cp) {
    return cp != ' ' && cp != '\n' && cp != '\r' && cp != 0x2028 && cp != 0x2029;
}

int countDrawnCharacters(std::string_view text, bool richText) {
    ParsedText p = parseText(text, richText);
    return static_cast<int>(std::count_if(p.chars.begin(), p.chars.end(), drawsQuad));
}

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
void TextStats::reset() {
    missing() = Missing{};
}

// ---- shaping ----

namespace {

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
    if (cp < 0x0590) return false;
    UCharDirection d = u_charDirection(static_cast<UChar32>(cp));
    return d == U_RIGHT_TO_LEFT || d == U_RIGHT_TO_LEFT_ARABIC || d == U_RIGHT_TO_LEFT_EMBEDDING ||
           d == U_RIGHT_TO_LEFT_OVERRIDE || d == U_RIGHT_TO_LEFT_ISOLATE;
}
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
    if (cp < 0x20 || cp == 0x7F) return 0x200B;
    return cp;
}

hb_buffer_t* sharedBuffer() {
    static hb_buffer_t* b = hb_buffer_create();
    return b;
}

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

struct GlyphPos {
    uint32_t glyph;
    float x, y; // em, from the cluster's pen position
};

struct ClusterInfo {
    int first = 0, end = 0; // characters [first, end)
    float advance = 0;      // em
    Face* face = nullptr;
    uint32_t glyphBegin = 0, glyphCount = 0;
    uint8_t level = 0;
    bool rtlSlices = false;
    bool breakBefore = false;
    bool whitespace = false;
};

struct ParagraphInfo {
    int firstCluster = 0, endCluster = 0;
    uint8_t level = 0; // paragraph embedding level
    bool visual = false;
    bool rtl = false;
};

struct TextLayout::Shaped {
    std::string text;
    bool rich = true;
    FontStyle fontStyle = FontStyle::Regular;
    std::string language;
    Direction direction = Direction::Auto;
    uint64_t fontsGeneration = 0;

    ParsedText parsed;
    std::vector<int> drawnIndex; // per character: its index among drawn characters, or -1
    int drawnCount = 0;
    std::vector<GlyphPos> glyphs;
    std::vector<ClusterInfo> clusters;
    std::vector<ParagraphInfo> paragraphs;
    float ascender = 0.8f, descender = -0.2f, lineGap = 0;
    int missingGlyphs = 0;
};

struct TextLayout::Key {
    std::string text;
    TextStyle style;
    Rect rect;
    float rasterScale = 0;
    uint64_t fontsGeneration = 0, atlasGeneration = 0;
};

TextLayout::TextLayout() = default;
TextLayout::~TextLayout() = default;
TextLayout::TextLayout(TextLayout&&) noexcept = default;
TextLayout& TextLayout::operator=(TextLayout&&) noexcept = default;

namespace {

// Shapes one paragraph (characters [pFirst, pEnd) of s.parsed) into s.clusters.
void shapeParagraph(TextLayout::Shaped& s, int pFirst, int pEnd, Direction dir, CjkVariant cjk,
                    hb_language_t hbLang, const std::string& language);

} // namespace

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
    for (int i = 0; i < n; ++i)
        if (drawsQuad(cps[static_cast<std::size_t>(i)]))
            s->drawnIndex[static_cast<std::size_t>(i)] = s->drawnCount++;
    if (Face* p = Fonts::primary(style.fontStyle)) {
        s->ascender = p->ascender;
        s->descender = p->descender;
        s->lineGap = p->lineGap;
    }
    bool kana = false, hangul = false;
    for (uint32_t c : cps) {
        kana |= (c >= 0x3040 && c <= 0x30FF) || (c >= 0x31F0 && c <= 0x31FF);
        hangul |=
            (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0x1100 && c <= 0x11FF) || (c >= 0x3130 && c <= 0x318F);
    }
    CjkVariant cjk = Fonts::cjkVariantFor(language, kana, hangul);
    hb_language_t hbLang = hb_language_from_string(language.c_str(), -1);

    int start = 0;
    for (int i = 0; i <= n; ++i) {
        if (i < n && !isLineBreak(cps[static_cast<std::size_t>(i)])) continue;
        shapeParagraph(*s, start, i, style.direction, cjk, hbLang, language);
        if (i < n && cps[static_cast<std::size_t>(i)] == '\r' && i + 1 < n &&
            cps[static_cast<std::size_t>(i) + 1] == '\n')
            ++i;
        start = i + 1;
    }
    shaped_ = std::move(s);
    return *shaped_;
}

namespace {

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
    std::vector<UChar> u16;
    std::vector<int> u16ToChar;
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

    // Embedding levels.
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

    // Scripts: weak characters (blanks, digits, marks) take their neighbours' script.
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

    // A face per character: its script's chain, keeping a weak character with its neighbour.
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

    // Line-break opportunities.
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

    // Runs of one level, script and face, shaped one by one.
    hb_buffer_t* buf = sharedBuffer();
    std::vector<uint32_t> shapingText(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) shapingText[static_cast<std::size_t>(i)] = shapingCodePoint(cp(pFirst + i));
    int runStart = 0;
    for (int i = 1; i <= n; ++i) {
        std::size_t a = static_cast<std::size_t>(runStart), b = static_cast<std::size_t>(i);
        if (i < n && levels[b] == levels[a] && faces[b] == faces[a] && script[b] == script[a]) continue;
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
        runStart = i;
    }
    para.endCluster = static_cast<int>(s.clusters.size());
    s.paragraphs.push_back(para);
}

// A line: clusters [first, end) of the paragraph in string order.
struct LineRange {
    int paragraph, first, end;
};

struct Flow {
    std::vector<LineRange> lines;
    float widest = 0;
    bool fits = true; // no word had to be broken and every line fits the width
};

// Breaks every paragraph into lines at size `size` for a line width (<= 0: no wrapping).
Flow breakLines(const TextLayout::Shaped& s, float size, float maxWidth) {
    Flow flow;
    const float eps = 0.01f;
    for (int p = 0; p < static_cast<int>(s.paragraphs.size()); ++p) {
        const ParagraphInfo& para = s.paragraphs[static_cast<std::size_t>(p)];
        const int a = para.firstCluster, b = para.endCluster;
        if (a == b) {
            flow.lines.push_back({p, a, b});
            continue;
        }
        // A display-order right-to-left paragraph is filled from its right end.
        const bool backward = para.visual && para.rtl;
        const int count = b - a;
        auto at = [&](int j) -> const ClusterInfo& {
            return s.clusters[static_cast<std::size_t>(backward ? b - 1 - j : a + j)];
        };
        auto canStart = [&](int j) {
            if (!backward) return at(j).breakBefore;
            int idx = b - 1 - j; // break between idx and idx + 1
            return idx + 1 < b && s.clusters[static_cast<std::size_t>(idx) + 1].breakBefore;
        };
        auto emit = [&](int j0, int j1, float w) {
            if (backward)
                flow.lines.push_back({p, b - j1, b - j0});
            else
                flow.lines.push_back({p, a + j0, a + j1});
            flow.widest = std::max(flow.widest, w);
        };
        int j = 0;
        while (j < count) {
            int begin = j, lastBreak = -1;
            float w = 0, trail = 0, wAtBreak = 0;
            while (j < count) {
                const ClusterInfo& c = at(j);
                if (j > begin && canStart(j)) {
                    lastBreak = j;
                    wAtBreak = w;
                }
                float adv = c.advance * size;
                if (c.whitespace) {
                    trail += adv;
                    ++j;
                    continue;
                }
                if (maxWidth > 0 && j > begin && w + trail + adv > maxWidth + eps) {
                    if (lastBreak > begin) {
                        j = lastBreak;
                        w = wAtBreak;
                    } else {
                        flow.fits = false; // a word longer than the line
                    }
                    break;
                }
                w += trail + adv;
                trail = 0;
                ++j;
            }
            if (maxWidth > 0 && w > maxWidth + eps) flow.fits = false;
            emit(begin, j, w);
        }
    }
    return flow;
}

struct Metrics {
    float lineHeight, pitch, ascentTop;
};
Metrics metricsAt(const TextLayout::Shaped& s, const TextStyle& st, float size) {
    float lh = (s.ascender - s.descender + s.lineGap) * size;
    return {lh, lh * st.lineSpacing, (s.ascender + s.lineGap / 2) * size};
}

float blockHeight(const Metrics& m, std::size_t lines) {
    return lines == 0 ? 0 : m.pitch * static_cast<float>(lines - 1) + m.lineHeight;
}

bool flowFits(const TextLayout::Shaped& s, const TextStyle& st, float size, Rect rect, Flow& flow) {
    flow = breakLines(s, size, st.wrap ? rect.w : 0);
    bool ok = flow.fits && flow.widest <= rect.w + 0.01f;
    return ok && blockHeight(metricsAt(s, st, size), flow.lines.size()) <= rect.h + 0.01f;
}

} // namespace

Vec2 TextLayout::preferredSize(std::string_view text, const TextStyle& style) {
    const Shaped& s = shape(text, style);
    Flow flow = breakLines(s, style.size, 0);
    return {flow.widest, blockHeight(metricsAt(s, style, style.size), flow.lines.size())};
}

const TextMesh& TextLayout::build(std::string_view text, const TextStyle& style, Rect rect,
                                  float rasterScale) {
    GlyphAtlas& atlas = GlyphAtlas::get();
    rasterScale = std::clamp(rasterScale, 0.1f, 8.f);
    if (key_ && key_->fontsGeneration == Fonts::generation() && key_->atlasGeneration == atlas.generation() &&
        key_->rasterScale == rasterScale && key_->rect.x == rect.x && key_->rect.y == rect.y &&
        key_->rect.w == rect.w && key_->rect.h == rect.h && key_->style == style && key_->text == text)
        return mesh_;

    const Shaped& s = shape(text, style);

    // The size: fixed, or the largest whole size from maxSize down that fits.
    float size = std::max(style.size, 0.f);
    Flow flow;
    bool fits = true;
    if (style.bestFit) {
        int lo = static_cast<int>(std::ceil(std::max(1.f, std::min(style.minSize, style.maxSize))));
        int hi = static_cast<int>(std::floor(std::max(style.minSize, style.maxSize)));
        hi = std::max(hi, lo);
        int best = lo;
        Flow probe;
        if (flowFits(s, style, static_cast<float>(hi), rect, probe)) {
            best = hi;
        } else {
            int a = lo, b = hi - 1; // find the largest fitting size in [lo, hi)
            while (a <= b) {
                int mid = (a + b) / 2;
                if (flowFits(s, style, static_cast<float>(mid), rect, probe)) {
                    best = mid;
                    a = mid + 1;
                } else {
                    b = mid - 1;
                }
            }
        }
        size = static_cast<float>(best);
        fits = flowFits(s, style, size, rect, flow);
    } else {
        fits = flowFits(s, style, size, rect, flow);
    }

    // Lines kept in the height.
    const Metrics m = metricsAt(s, style, size);
    std::size_t kept = flow.lines.size();
    bool truncated = false;
    if (style.truncate && kept > 1) {
        std::size_t k = 1;
        while (k < kept && blockHeight(m, k + 1) <= rect.h + 0.01f) ++k;
        truncated = k < kept;
        kept = k;
    }
    const float blockH = blockHeight(m, kept);
    float top = rect.y + rect.h;
    if (style.vAlign == VAlign::Middle) top = rect.y + (rect.h + blockH) / 2;
    if (style.vAlign == VAlign::Bottom) top = rect.y + blockH;

    const Rgba base = Rgba::from(style.color);
    const float px = size * rasterScale;
    const int32_t size64 = static_cast<int32_t>(std::lround(px * 64));
    auto snap = [&](float v) { return std::round(v * rasterScale) / rasterScale; };

    struct Slot {
        std::array<TextVertex, 4> v;
        uint16_t page = 0;
        int line = -1;
    };
    for (int attempt = 0; attempt < 2; ++attempt) {
        std::vector<Slot> slots(static_cast<std::size_t>(s.drawnCount));
        bool full = false;
        std::vector<ClusterGlyph> cg;
        std::vector<int> order;
        std::vector<UBiDiLevel> lv;
        for (std::size_t li = 0; li < kept && !full; ++li) {
            const LineRange& L = flow.lines[li];
            const ParagraphInfo& para = s.paragraphs[static_cast<std::size_t>(L.paragraph)];
            const int count = L.end - L.first;
            // Reading-end blanks hang outside the line.
            int lo = 0, hi = count;
            if (para.visual && para.rtl) {
                while (lo < hi && s.clusters[static_cast<std::size_t>(L.first + lo)].whitespace) ++lo;
            } else {
                while (hi > lo && s.clusters[static_cast<std::size_t>(L.first + hi - 1)].whitespace) --hi;
            }
            order.clear();
            lv.clear();
            bool mixed = false;
            for (int k = lo; k < hi; ++k) {
                lv.push_back(s.clusters[static_cast<std::size_t>(L.first + k)].level);
                mixed |= lv.back() != 0;
            }
            order.resize(lv.size());
            if (mixed && !lv.empty())
                ubidi_reorderVisual(lv.data(), static_cast<int32_t>(lv.size()), order.data());
            else
                for (std::size_t k = 0; k < order.size(); ++k) order[k] = static_cast<int>(k);

            float width = 0;
            for (int k = lo; k < hi; ++k)
                width += s.clusters[static_cast<std::size_t>(L.first + k)].advance * size;
            float left = rect.x;
            if (style.hAlign == HAlign::Center) left = rect.x + (rect.w - width) / 2;
            if (style.hAlign == HAlign::Right) left = rect.x + rect.w - width;
            const float baseline = snap(top - m.pitch * static_cast<float>(li) - m.ascentTop);

            // Hanging blanks that still count as characters (tabs, no-break spaces) get a
            // zero quad where the line ends.
            for (int k = 0; k < count; ++k) {
                if (k >= lo && k < hi) continue;
                const ClusterInfo& c = s.clusters[static_cast<std::size_t>(L.first + k)];
                Vec2 p{snap(k < lo ? left : left + width), baseline};
                for (int ch = c.first; ch < c.end; ++ch)
                    if (int di = s.drawnIndex[static_cast<std::size_t>(ch)]; di >= 0) {
                        Slot& sl = slots[static_cast<std::size_t>(di)];
                        sl.v = {TextVertex{p, base, {}}, {p, base, {}}, {p, base, {}}, {p, base, {}}};
                        sl.line = static_cast<int>(li);
                    }
            }
            float pen = 0;
            for (int vi : order) {
                const ClusterInfo& c = s.clusters[static_cast<std::size_t>(L.first + lo + vi)];
                const float ox = snap(left + pen);
                pen += c.advance * size;
                int k = 0;
                for (int ch = c.first; ch < c.end; ++ch) k += s.drawnIndex[static_cast<std::size_t>(ch)] >= 0;
                if (k == 0) continue;
                cg.clear();
                for (uint32_t g = 0; g < c.glyphCount; ++g) {
                    const GlyphPos& gp = s.glyphs[c.glyphBegin + g];
                    cg.push_back({gp.glyph, static_cast<int32_t>(std::lround(gp.x * px * 64)),
                                  static_cast<int32_t>(std::lround(gp.y * px * 64))});
                }
                const AtlasEntry* e = nullptr;
                if (c.face && !cg.empty()) {
                    e = atlas.cluster(*c.face, size64, cg);
                    if (!e) {
                        full = true;
                        break;
                    }
                }
                float qx = ox, qy = baseline, qh = 0;
                Vec2 uv0{}, uv1{};
                int page = 0;
                if (e && !e->empty) {
                    qx = ox + static_cast<float>(e->left) / rasterScale;
                    qy = baseline + static_cast<float>(e->top) / rasterScale;
                    qh = static_cast<float>(e->h) / rasterScale;
                    const float ps = static_cast<float>(GlyphAtlas::kPageSize);
                    uv0 = {static_cast<float>(e->x) / ps, static_cast<float>(e->y) / ps};
                    uv1 = {static_cast<float>(e->x + e->w) / ps, static_cast<float>(e->y + e->h) / ps};
                    page = e->page;
                }
                int j = 0;
                for (int ch = c.first; ch < c.end; ++ch) {
                    int di = s.drawnIndex[static_cast<std::size_t>(ch)];
                    if (di < 0) continue;
                    int slice = c.rtlSlices ? k - 1 - j : j;
                    ++j;
                    // Slices meet on whole pixels of the cluster's image, so no seam shows.
                    const int wpx = e && !e->empty ? e->w : 0;
                    const int p0 = wpx * slice / k, p1 = wpx * (slice + 1) / k;
                    float x0 = qx + static_cast<float>(p0) / rasterScale;
                    float x1 = qx + static_cast<float>(p1) / rasterScale;
                    float u0 = uv0.x + static_cast<float>(p0) / static_cast<float>(GlyphAtlas::kPageSize);
                    float u1 = uv0.x + static_cast<float>(p1) / static_cast<float>(GlyphAtlas::kPageSize);
                    Rgba col = base;
                    int16_t ci = s.parsed.colorOf[static_cast<std::size_t>(ch)];
                    if (ci >= 0) {
                        Rgba t = s.parsed.colors[static_cast<std::size_t>(ci)];
                        col = {t.r, t.g, t.b, static_cast<uint8_t>((t.a * base.a + 127) / 255)};
                    }
                    Slot& sl = slots[static_cast<std::size_t>(di)];
                    sl.v = {TextVertex{{x0, qy}, col, {u0, uv0.y}}, TextVertex{{x1, qy}, col, {u1, uv0.y}},
                            TextVertex{{x1, qy - qh}, col, {u1, uv1.y}},
                            TextVertex{{x0, qy - qh}, col, {u0, uv1.y}}};
                    sl.page = static_cast<uint16_t>(page);
                    sl.line = static_cast<int>(li);
                }
            }
        }
        if (full) {
            if (attempt == 0) {
                Log::debug("text: the glyph atlas is full; starting it afresh");
                atlas.clear();
                continue;
            }
            Log::error("text: too many glyphs to draw at once; part of a text is not shown");
        }

        // Emit in reading order, up to the last character that was laid out.
        TextMesh mesh;
        int lastKept = -1;
        for (int i = 0; i < s.drawnCount; ++i)
            if (slots[static_cast<std::size_t>(i)].line >= 0) lastKept = i;
        mesh.vertices.reserve(static_cast<std::size_t>(lastKept + 1) * 4);
        for (int i = 0; i <= lastKept; ++i) {
            Slot& sl = slots[static_cast<std::size_t>(i)];
            if (sl.line < 0) { // dropped from the height before a kept one: a zero quad
                Vec2 p{rect.x, rect.y + rect.h};
                sl.v = {TextVertex{p, base, {}}, {p, base, {}}, {p, base, {}}, {p, base, {}}};
            }
            mesh.vertices.insert(mesh.vertices.end(), sl.v.begin(), sl.v.end());
            mesh.pages.push_back(sl.page);
        }
        mesh.characterQuads = lastKept + 1;
        mesh.drawnCharacters = s.drawnCount;
        for (int ch = 0, di = 0; ch < static_cast<int>(s.parsed.chars.size()) && di <= lastKept; ++ch) {
            if (s.drawnIndex[static_cast<std::size_t>(ch)] < 0) continue;
            mesh.chars.push_back({s.parsed.chars[static_cast<std::size_t>(ch)],
                                  s.parsed.offsets[static_cast<std::size_t>(ch)],
                                  slots[static_cast<std::size_t>(di)].line});
            ++di;
        }
        // Lines.
        for (std::size_t li = 0; li < kept; ++li) {
            TextMesh::Line line;
            line.baseline = snap(top - m.pitch * static_cast<float>(li) - m.ascentTop);
            line.top = top - m.pitch * static_cast<float>(li);
            line.bottom = line.top - m.lineHeight;
            line.firstChar = INT32_MAX;
            line.endChar = 0;
            line.left = rect.x + rect.w;
            line.right = rect.x;
            for (int i = 0; i <= lastKept; ++i)
                if (slots[static_cast<std::size_t>(i)].line == static_cast<int>(li)) {
                    line.firstChar = std::min(line.firstChar, i);
                    line.endChar = std::max(line.endChar, i + 1);
                    line.left = std::min(line.left, slots[static_cast<std::size_t>(i)].v[0].position.x);
                    line.right = std::max(line.right, slots[static_cast<std::size_t>(i)].v[1].position.x);
                }
            if (line.firstChar == INT32_MAX) { // a blank line: empty, where the text has got to
                line.firstChar = line.endChar = mesh.lines.empty() ? 0 : mesh.lines.back().endChar;
                line.left = line.right = rect.x;
            }
            mesh.lines.push_back(line);
        }
        // Links, in drawn-character indices.
        std::vector<int> drawnBefore(s.parsed.chars.size() + 1, 0);
        for (std::size_t ch = 0; ch < s.parsed.chars.size(); ++ch)
            drawnBefore[ch + 1] = drawnBefore[ch] + (s.drawnIndex[ch] >= 0);
        for (const auto& l : s.parsed.links)
            mesh.links.push_back({l.address, drawnBefore[l.first], drawnBefore[l.end]});
        mesh.missingGlyphs = s.missingGlyphs;
        mesh.truncated = truncated;
        mesh.fits = fits;
        mesh.fontSize = size;
        mesh.atlasGeneration = atlas.generation();
        mesh_ = std::move(mesh);
        break;
    }

    if (!key_) key_ = std::make_unique<Key>();
    key_->text = std::string(text);
    key_->style = style;
    key_->rect = rect;
    key_->rasterScale = rasterScale;
    key_->fontsGeneration = Fonts::generation();
    key_->atlasGeneration = atlas.generation();
    ++revision_;
    return mesh_;
}

} // namespace engine::text
