// The mesh: lines of shaped clusters into quads of the glyph atlas.
#include "engine/text/layout.h"

#include <unicode/ubidi.h>

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/text/atlas.h"
#include "engine/text/layout_internal.h"

namespace engine::text {

using namespace layout_detail;

// ---- mesh ----

void TextMesh::addQuad(const std::array<TextVertex, 4>& corners, int page) {
    // Vertices and pages grow in step: four corners for each page entry, so quad i owns vertices
    // 4i to 4i + 3. Code that appends to one must append to the other.
    vertices.insert(vertices.end(), corners.begin(), corners.end());
    pages.push_back(static_cast<uint16_t>(std::max(page, 0)));
}

// All four corners share one texture coordinate, so the sample is the same across the quad and
// only the colour varies what is drawn. The quad goes on page 0, where that coordinate is looked
// up.
void TextMesh::addSolidQuad(Vec2 tl, Vec2 tr, Vec2 br, Vec2 bl, Rgba color) {
    Vec2 uv = GlyphAtlas::get().whiteUv();
    addQuad({TextVertex{tl, color, uv}, {tr, color, uv}, {br, color, uv}, {bl, color, uv}}, 0);
}

void TextMesh::clear() {
    *this = TextMesh{};
}

// Tabs and no-break spaces pass this test, so they take a slot and an index even though nothing
// shows. Plain spaces and the line and paragraph separators take none.
bool drawsQuad(uint32_t cp) {
    return cp != ' ' && cp != '\n' && cp != '\r' && cp != 0x2028 && cp != 0x2029;
}

// Counts after parsing but without shaping or layout, so truncation has no effect on it. The
// parsed characters 'a', ' ', 'b', '\n' count as 2.
int countDrawnCharacters(std::string_view text, bool richText) {
    ParsedText p = parseText(text, richText);
    return static_cast<int>(std::count_if(p.chars.begin(), p.chars.end(), drawsQuad));
}

// All that a finished mesh depends on. A new input to the layout has to be stored here and
// compared at the top of build(), or a stale mesh would be returned.
struct TextLayout::Key {
    std::string text;
    TextStyle style;
    Rect rect;
    float rasterScale = 0;
    uint64_t fontsGeneration = 0, atlasGeneration = 0;
};

// These are defaulted here, after Key is complete, because destroying or moving the owning pointer
// to Key needs its full type.
TextLayout::TextLayout() = default;
TextLayout::~TextLayout() = default;
TextLayout::TextLayout(TextLayout&&) noexcept = default;
TextLayout& TextLayout::operator=(TextLayout&&) noexcept = default;

namespace {

// A drawn character's quad, its atlas page and the line it was laid out on (-1: not laid out).
struct Slot {
    // Corners run top-left, top-right, bottom-right, bottom-left. collectMesh() reads v[0] as the
    // left edge and v[1] as the right edge, so the order matters.
    std::array<TextVertex, 4> v;
    uint16_t page = 0;
    int line = -1;
};

// What every line of one mesh is laid out with.
struct LineFrame {
    // The frame holds references to the shaped text, the style and the atlas, so it must not
    // outlive the build() call that makes it.
    const TextLayout::Shaped& s;
    const TextStyle& style;
    Rect rect;
    float size, rasterScale, top;
    Metrics m;
    Rgba base;
    float px;
    int32_t size64;
    GlyphAtlas& atlas;
    // Rounds to the nearest raster pixel and returns layout units: at a raster scale of 2, 10.3
    // becomes 20.6 pixels, then 21, then 10.5.
    float snap(float v) const { return std::round(v * rasterScale) / rasterScale; }
};

// The scratch space of the lines, kept from one line to the next.
struct LineScratch {
    std::vector<ClusterGlyph> cg;
    std::vector<int> order;
    std::vector<UBiDiLevel> lv;
};

// The size: fixed, or the largest whole size from maxSize down that fits; `flow` holds the
// lines at that size.
float fittedSize(const TextLayout::Shaped& s, const TextStyle& style, Rect rect, Flow& flow, bool& fits) {
    float size = std::max(style.size, 0.f);
    fits = true;
    if (style.bestFit) {
        // The bounds may come in either order. They are rounded inwards to whole sizes, which can
        // cross: 10.2 and 10.8 give lo 11 and hi 10, and the next lines raise hi to 11.
        int lo = static_cast<int>(std::ceil(std::max(1.f, std::min(style.minSize, style.maxSize))));
        int hi = static_cast<int>(std::floor(std::max(style.minSize, style.maxSize)));
        hi = std::max(hi, lo);
        // When no size fits, best stays at lo; the text is then laid out at that size and fits
        // comes back false.
        int best = lo;
        Flow probe;
        if (flowFits(s, style, static_cast<float>(hi), rect, probe)) {
            best = hi;
        } else {
            // The halving relies on every size below a fitting one fitting too. With lo 10, hi 20
            // and 15 the largest that fits, it probes 14 (fits), 17 (no), 15 (fits), 16 (no) and
            // ends on 15.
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
        // The flow is made again at the chosen size, because probe holds the lines of the last
        // size tried, which need not be the best one.
        fits = flowFits(s, style, size, rect, flow);
    } else {
        fits = flowFits(s, style, size, rect, flow);
    }
    return size;
}

// The lines kept in the height: every line, or with truncation those that fit (one at least).
std::size_t keptLines(const Flow& flow, const Metrics& m, const TextStyle& style, Rect rect,
                      bool& truncated) {
    std::size_t kept = flow.lines.size();
    truncated = false;
    // Without truncation every line is kept, even those below the rectangle. The count starts at
    // one, so a first line taller than the rectangle still shows, and the 0.01 slack keeps float
    // error from dropping a line that just fits.
    if (style.truncate && kept > 1) {
        std::size_t k = 1;
        while (k < kept && blockHeight(m, k + 1) <= rect.h + 0.01f) ++k;
        truncated = k < kept;
        kept = k;
    }
    return kept;
}

// The top of the block of lines, by the vertical alignment.
float blockTop(const TextStyle& style, Rect rect, float blockH) {
    // The y axis points up, so the top is the larger value. For a rectangle at y 0 with height 100
    // and a block of 40, the top is 100, 70 or 40 for top, middle and bottom alignment.
    float top = rect.y + rect.h;
    if (style.vAlign == VAlign::Middle) top = rect.y + (rect.h + blockH) / 2;
    if (style.vAlign == VAlign::Bottom) top = rect.y + blockH;
    return top;
}

// Lays one line out into the slots of its characters; false when the glyph atlas is full.
bool layLine(const LineFrame& f, const LineRange& L, std::size_t li, std::vector<Slot>& slots,
             LineScratch& scratch) {
    const TextLayout::Shaped& s = f.s;
    const TextStyle& style = f.style;
    const Rect rect = f.rect;
    const float size = f.size, rasterScale = f.rasterScale, top = f.top, px = f.px;
    const Metrics& m = f.m;
    const Rgba base = f.base;
    const int32_t size64 = f.size64;
    GlyphAtlas& atlas = f.atlas;
    auto snap = [&](float v) { return f.snap(v); };
    std::vector<ClusterGlyph>& cg = scratch.cg;
    std::vector<int>& order = scratch.order;
    std::vector<UBiDiLevel>& lv = scratch.lv;
    const ParagraphInfo& para = s.paragraphs[static_cast<std::size_t>(L.paragraph)];
    const int count = L.end - L.first;
    // Reading-end blanks hang outside the line.
    int lo = 0, hi = count;
    // In a right-to-left paragraph flagged visual, the reading end is at the front of the cluster
    // range, so blanks are trimmed there; otherwise they are trimmed from the back. A line of
    // blanks alone ends with lo equal to hi and no width.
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
    // order maps each place from left to right to its cluster, counted from lo. Levels 0, 0, 1, 1
    // give 0, 1, 3, 2. When every level is 0 the order is already right and ICU is not called.
    if (mixed && !lv.empty())
        ubidi_reorderVisual(lv.data(), static_cast<int32_t>(lv.size()), order.data());
    else
        for (std::size_t k = 0; k < order.size(); ++k) order[k] = static_cast<int>(k);

    float width = 0;
    // Advances are in em units, hence the factor size. Only the trimmed range is summed, so
    // hanging blanks do not shift centred or right-aligned text.
    for (int k = lo; k < hi; ++k) width += s.clusters[static_cast<std::size_t>(L.first + k)].advance * size;
    float left = rect.x;
    if (style.hAlign == HAlign::Center) left = rect.x + (rect.w - width) / 2;
    if (style.hAlign == HAlign::Right) left = rect.x + rect.w - width;
    const float baseline = snap(top - m.pitch * static_cast<float>(li) - m.ascentTop);

    // Hanging blanks that still count as characters (tabs, no-break spaces) get a
    // zero quad where the line ends.
    for (int k = 0; k < count; ++k) {
        if (k >= lo && k < hi) continue;
        const ClusterInfo& c = s.clusters[static_cast<std::size_t>(L.first + k)];
        // Blanks trimmed from the front sit at the left edge of the line and those trimmed from
        // the back at its right edge, so they never widen the line's extent.
        Vec2 p{snap(k < lo ? left : left + width), baseline};
        for (int ch = c.first; ch < c.end; ++ch)
            if (int di = s.drawnIndex[static_cast<std::size_t>(ch)]; di >= 0) {
                Slot& sl = slots[static_cast<std::size_t>(di)];
                sl.v = {TextVertex{p, base, {}}, {p, base, {}}, {p, base, {}}, {p, base, {}}};
                // Setting the line marks the slot as laid out, so a trailing tab still counts
                // towards the last character kept by collectMesh().
                sl.line = static_cast<int>(li);
            }
    }
    float pen = 0;
    for (int vi : order) {
        const ClusterInfo& c = s.clusters[static_cast<std::size_t>(L.first + lo + vi)];
        // The cluster's quad starts on a whole pixel and its image carries the rest of
        // the pen position, to a quarter pixel: rounding every pen position to whole
        // pixels would space small letters unevenly.
        const float penPx = (left + pen) * rasterScale;
        // The fraction is rounded to quarters of a pixel in 1/64 units. A pen at 12.3 gives whole
        // 12 and sub64 16; at 12.9 it rounds to 64, which carries over to whole 13 and sub64 0.
        // The atlas thus sees only the offsets 0, 16, 32 and 48.
        float whole = std::floor(penPx);
        int32_t sub64 = static_cast<int32_t>(std::lround((penPx - whole) * 4)) * 16;
        if (sub64 == 64) {
            whole += 1;
            sub64 = 0;
        }
        const float ox = whole / rasterScale;
        // The pen moves before the skip below, so a cluster with no drawn character, such as a
        // space, still takes its width. The pen itself is not rounded, so rounding errors do not
        // add up along the line.
        pen += c.advance * size;
        int k = 0;
        // k is the number of drawn characters sharing this cluster, as in a ligature; the image is
        // cut into that many slices.
        for (int ch = c.first; ch < c.end; ++ch) k += s.drawnIndex[static_cast<std::size_t>(ch)] >= 0;
        if (k == 0) continue;
        cg.clear();
        for (uint32_t g = 0; g < c.glyphCount; ++g) {
            const GlyphPos& gp = s.glyphs[c.glyphBegin + g];
            cg.push_back({gp.glyph, static_cast<int32_t>(std::lround(gp.x * px * 64)) + sub64,
                          static_cast<int32_t>(std::lround(gp.y * px * 64))});
        }
        const AtlasEntry* e = nullptr;
        if (c.face && !cg.empty()) {
            e = atlas.cluster(*c.face, size64, cg);
            // Slots already written by this line and those before it stay filled. build() either
            // throws them away and tries again or shows what is there.
            if (!e) {
                return false;
            }
        }
        // These defaults stand when there is no face, no glyph or an empty image: the characters
        // then get zero-size quads at the pen, which keeps their indices in place.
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
            // In a right-to-left cluster the first character takes the rightmost slice: with k =
            // 3, characters 0, 1, 2 take slices 2, 1, 0.
            int slice = c.rtlSlices ? k - 1 - j : j;
            ++j;
            // Slices meet on whole pixels of the cluster's image, so no seam shows.
            const int wpx = e && !e->empty ? e->w : 0;
            // The end of one slice is computed just like the start of the next, so they match. A
            // 10-pixel image in 3 slices is cut at 0, 3, 6 and 10, the last slice taking the
            // remainder.
            const int p0 = wpx * slice / k, p1 = wpx * (slice + 1) / k;
            float x0 = qx + static_cast<float>(p0) / rasterScale;
            float x1 = qx + static_cast<float>(p1) / rasterScale;
            float u0 = uv0.x + static_cast<float>(p0) / static_cast<float>(GlyphAtlas::kPageSize);
            float u1 = uv0.x + static_cast<float>(p1) / static_cast<float>(GlyphAtlas::kPageSize);
            Rgba col = base;
            int16_t ci = s.parsed.colorOf[static_cast<std::size_t>(ch)];
            if (ci >= 0) {
                Rgba t = s.parsed.colors[static_cast<std::size_t>(ci)];
                // A colour from the text replaces red, green and blue, but its alpha is multiplied
                // by the style's, so fading the style fades coloured parts too. Alphas of 128 and
                // 128 give 64.
                col = {t.r, t.g, t.b, static_cast<uint8_t>((t.a * base.a + 127) / 255)};
            }
            Slot& sl = slots[static_cast<std::size_t>(di)];
            sl.v = {TextVertex{{x0, qy}, col, {u0, uv0.y}}, TextVertex{{x1, qy}, col, {u1, uv0.y}},
                    TextVertex{{x1, qy - qh}, col, {u1, uv1.y}}, TextVertex{{x0, qy - qh}, col, {u0, uv1.y}}};
            sl.page = static_cast<uint16_t>(page);
            sl.line = static_cast<int>(li);
        }
    }
    return true;
}

// The mesh of the laid-out slots: the quads in reading order up to the last character laid out,
// the characters, the lines and the links.
TextMesh collectMesh(const LineFrame& f, std::vector<Slot>& slots, std::size_t kept) {
    const TextLayout::Shaped& s = f.s;
    const Rect rect = f.rect;
    const float top = f.top;
    const Metrics& m = f.m;
    const Rgba base = f.base;
    auto snap = [&](float v) { return f.snap(v); };
    TextMesh mesh;
    // Stays -1 when nothing was laid out, and the mesh then has no quads. Slots after the last one
    // laid out are dropped, while gaps before it are filled so that quad i remains drawn character
    // i.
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
    // di counts drawn characters alongside ch, which counts all parsed ones, so each entry of
    // chars lines up with the quad of the same index.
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
        // The same formula as in layLine(); the two must change together, or the reported baseline
        // would part from the glyphs.
        line.baseline = snap(top - m.pitch * static_cast<float>(li) - m.ascentTop);
        line.top = top - m.pitch * static_cast<float>(li);
        line.bottom = line.top - m.lineHeight;
        // The bounds start inside out so that the first character found sets them. An untouched
        // firstChar then tells that the line has no drawn character.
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
    // drawnBefore[i] is the number of drawn characters before parsed character i; the extra entry
    // lets a link end at the end of the text. For "a b" it is 0, 1, 1, 2, so a link on "b" (2 to
    // 3) becomes 1 to 2.
    for (std::size_t ch = 0; ch < s.parsed.chars.size(); ++ch)
        drawnBefore[ch + 1] = drawnBefore[ch] + (s.drawnIndex[ch] >= 0);
    for (const auto& l : s.parsed.links)
        mesh.links.push_back({l.address, drawnBefore[l.first], drawnBefore[l.end]});
    return mesh;
}

} // namespace

// The returned mesh belongs to this object and is overwritten by the next build() that finds a
// changed input.
const TextMesh& TextLayout::build(std::string_view text, const TextStyle& style, Rect rect,
                                  float rasterScale) {
    GlyphAtlas& atlas = GlyphAtlas::get();
    // Clamped before the comparison, so scales outside the range share the key of the nearest
    // limit.
    rasterScale = std::clamp(rasterScale, 0.1f, 8.f);
    if (key_ && key_->fontsGeneration == Fonts::generation() && key_->atlasGeneration == atlas.generation() &&
        key_->rasterScale == rasterScale && key_->rect.x == rect.x && key_->rect.y == rect.y &&
        key_->rect.w == rect.w && key_->rect.h == rect.h && key_->style == style && key_->text == text)
        return mesh_;

    const Shaped& s = shape(text, style);

    // The size: fixed, or the largest whole size from maxSize down that fits.
    Flow flow;
    bool fits = true;
    const float size = fittedSize(s, style, rect, flow, fits);

    // Lines kept in the height.
    const Metrics m = metricsAt(s, style, size);
    bool truncated = false;
    const std::size_t kept = keptLines(flow, m, style, rect, truncated);
    const float blockH = blockHeight(m, kept);
    const float top = blockTop(style, rect, blockH);

    const Rgba base = Rgba::from(style.color);
    const float px = size * rasterScale;
    const int32_t size64 = static_cast<int32_t>(std::lround(px * 64));
    // The fields are filled by position, so this list must follow the order of declaration in
    // LineFrame.
    const LineFrame frame{s, style, rect, size, rasterScale, top, m, base, px, size64, atlas};

    for (int attempt = 0; attempt < 2; ++attempt) {
        // Each attempt starts with fresh slots, since texture coordinates taken before the atlas
        // was cleared no longer hold. The flow and the metrics are kept, as they do not depend on
        // the atlas.
        std::vector<Slot> slots(static_cast<std::size_t>(s.drawnCount));
        bool full = false;
        LineScratch scratch;
        for (std::size_t li = 0; li < kept; ++li)
            if (!layLine(frame, flow.lines[li], li, slots, scratch)) {
                full = true;
                break;
            }
        if (full) {
            if (attempt == 0) {
                Log::debug("text: the glyph atlas is full; starting it afresh");
                atlas.clear();
                continue;
            }
            // After the second failure the loop does not retry but goes on to make a mesh from the
            // slots filled so far.
            Log::error("text: too many glyphs to draw at once; part of a text is not shown");
        }

        // Emit in reading order, up to the last character that was laid out.
        TextMesh mesh = collectMesh(frame, slots, kept);
        mesh.missingGlyphs = s.missingGlyphs;
        mesh.truncated = truncated;
        mesh.fits = fits;
        mesh.fontSize = size;
        // Read after the lines are laid out, because laying them out may have cleared the atlas.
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
    // Grows only when the mesh is made anew; the early return above leaves it alone, so an
    // unchanged revision means an unchanged mesh.
    ++revision_;
    return mesh_;
}

} // namespace engine::text
