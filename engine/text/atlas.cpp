/*
 * Draws clusters with FreeType into shared pages and gives those pages to SDL renderers as
 * textures. cluster() looks its key up among the entries; on a miss it renders the glyphs, joins
 * them into one box, has place() find room on a shelf and merges the coverage into the page's
 * surface. texture() copies a page to a renderer when that renderer's copy is behind the page's
 * version. Textures dropped by clear() wait for beginFrame(), which therefore belongs before a
 * frame's first quad.
 */
#include "engine/text/atlas.h"

#include <SDL.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstring>

#include "engine/core/log.h"
#include "engine/text/fonts.h"

namespace engine::text {

namespace {
constexpr int kPad = 1;        // transparent border around every entry
constexpr int kWhiteBlock = 4; // the white texels at the page's corner

// The fields are packed as raw four-byte values, so the length fixes the glyph count and two
// different clusters cannot share a key: two glyphs make 8 + 24 = 32 bytes. The offsets are part
// of it, so a glyph at another sub-pixel position is a separate entry.
std::string entryKey(int faceId, int32_t size, std::span<const ClusterGlyph> glyphs) {
    std::string k;
    k.reserve(8 + glyphs.size() * 12);
    auto put = [&](int32_t v) { k.append(reinterpret_cast<const char*>(&v), sizeof v); };
    put(faceId);
    put(size);
    for (const ClusterGlyph& g : glyphs) {
        put(static_cast<int32_t>(g.glyph));
        put(g.x);
        put(g.y);
    }
    return k;
}

// px holds one coverage byte per pixel, top row first and without padding between rows.
struct Bitmap {
    int left = 0, top = 0, w = 0, h = 0;
    std::vector<uint8_t> px;
};

// One glyph drawn with its sub-pixel offset; empty when the glyph has no ink. The font's own
// instructions hint it in their light form (stems and heights snapped up and down only, so
// sub-pixel pen positions keep their shapes); FreeType's automatic hinter is kept out: at ten
// pixels it pulls an acute accent down onto the stem of its í.
Bitmap renderGlyph(FT_Face ft, uint32_t glyph, int32_t x64, int32_t y64) {
    Bitmap b;
    FT_Vector delta{x64, y64};
    // The offset is applied to the outline while the glyph loads, so it must be set before
    // FT_Load_Glyph.
    FT_Set_Transform(ft, nullptr, &delta);
    bool ok = FT_Load_Glyph(ft, glyph, FT_LOAD_TARGET_LIGHT | FT_LOAD_NO_AUTOHINT | FT_LOAD_NO_BITMAP) == 0 &&
              FT_Render_Glyph(ft->glyph, FT_RENDER_MODE_LIGHT) == 0;
    // The transform stays on the shared face until replaced. It is taken off before the failure
    // check, or the face's next user would get shifted glyphs.
    FT_Set_Transform(ft, nullptr, nullptr);
    if (!ok) return b;
    const FT_Bitmap& bm = ft->glyph->bitmap;
    if (bm.width == 0 || bm.rows == 0 || bm.pixel_mode != FT_PIXEL_MODE_GRAY) return b;
    b.left = ft->glyph->bitmap_left;
    b.top = ft->glyph->bitmap_top;
    b.w = static_cast<int>(bm.width);
    b.h = static_cast<int>(bm.rows);
    // The bitmap belongs to the face's glyph slot and the next load overwrites it, hence the copy.
    // It goes row by row because FreeType's pitch may differ from the width.
    b.px.resize(static_cast<std::size_t>(b.w * b.h));
    for (int y = 0; y < b.h; ++y)
        std::memcpy(&b.px[static_cast<std::size_t>(y * b.w)],
                    bm.buffer + static_cast<std::ptrdiff_t>(y) * bm.pitch, static_cast<std::size_t>(b.w));
    return b;
}
} // namespace

GlyphAtlas& GlyphAtlas::get() {
    static GlyphAtlas a;
    return a;
}

GlyphAtlas::~GlyphAtlas() {
    // Textures are left alone: at exit their renderers may be gone already.
    for (auto& p : pages_)
        if (p->surface) SDL_FreeSurface(p->surface);
}

SDL_Surface* GlyphAtlas::surface(int page) const {
    if (page < 0 || page >= pageCount()) return nullptr;
    return pages_[static_cast<std::size_t>(page)]->surface;
}

bool GlyphAtlas::addPage() {
    if (pageCount() >= maxPages) return false;
    auto p = std::make_unique<Page>();
    p->surface = SDL_CreateRGBSurfaceWithFormat(0, kPageSize, kPageSize, 32, SDL_PIXELFORMAT_RGBA32);
    if (!p->surface) {
        Log::error("text: no memory for a glyph page: {}", SDL_GetError());
        return false;
    }
    // White everywhere, transparent except the solid block used by plain quads.
    auto* px = static_cast<uint8_t*>(p->surface->pixels);
    for (int y = 0; y < kPageSize; ++y) {
        uint8_t* row = px + static_cast<std::ptrdiff_t>(y) * p->surface->pitch;
        for (int x = 0; x < kPageSize; ++x) {
            row[x * 4 + 0] = row[x * 4 + 1] = row[x * 4 + 2] = 255;
            row[x * 4 + 3] = (x < kWhiteBlock && y < kWhiteBlock) ? 255 : 0;
        }
    }
    // The strip to the right of the white block is the first shelf: y 0, height 5, free from x 5.
    p->shelves.push_back({0, kWhiteBlock + kPad, kWhiteBlock + kPad});
    p->nextY = kWhiteBlock + kPad;
    // Versions start at 1 because texture() gives a new texture version 0, which forces its first
    // upload.
    p->version = 1;
    pages_.push_back(std::move(p));
    return true;
}

// Finds a box of w by h, padding included. Of the shelves that are high enough without much waste
// it takes the least high: a box 12 high may go on shelves of 12 to 18 (12 + 12 / 3 + 2). Failing
// that, it opens a new shelf at nextY. page, x and y are set only on success.
bool GlyphAtlas::place(int w, int h, int& page, int& x, int& y) {
    if (w > kPageSize || h > kPageSize) return false;
    for (int attempt = 0; attempt < 2; ++attempt) {
        for (std::size_t pi = 0; pi < pages_.size(); ++pi) {
            Page& p = *pages_[pi];
            Shelf* best = nullptr;
            for (Shelf& s : p.shelves)
                if (s.h >= h && s.h <= h + h / 3 + 2 && s.x + w <= kPageSize && (!best || s.h < best->h))
                    best = &s;
            if (!best && p.nextY + h <= kPageSize) {
                p.shelves.push_back({p.nextY, h, 0});
                p.nextY += h;
                best = &p.shelves.back();
            }
            if (best) {
                page = static_cast<int>(pi);
                x = best->x;
                y = best->y;
                best->x += w;
                return true;
            }
        }
        // No page had room, so one is added and the search runs once more. At maxPages this gives
        // up and cluster() returns null.
        if (!addPage()) return false;
    }
    return false;
}

const AtlasEntry* GlyphAtlas::cluster(const Face& face, int32_t size64,
                                      std::span<const ClusterGlyph> glyphs) {
    std::string key = entryKey(face.id, size64, glyphs);
    if (auto it = entries_.find(key); it != entries_.end()) return &it->second;
    // The entry is stored empty when the size cannot be set or nothing is drawn, so the cluster is
    // not rasterised again.
    AtlasEntry e;
    // At 72 dots per inch a point is a pixel, so a size64 of 640 is ten pixels.
    if (face.ft && size64 > 0 && FT_Set_Char_Size(face.ft, 0, size64, 72, 72) == 0) {
        std::vector<Bitmap> parts;
        // The joined box, with y up. A base at left 1, top 10, 6 wide and 10 high, and an accent
        // at left 3, top 14, 3 by 3, give left 1, right 7, top 14, bottom 0: a box of 6 by 14.
        int left = INT32_MAX, top = INT32_MIN, right = INT32_MIN, bottom = INT32_MAX;
        for (const ClusterGlyph& g : glyphs) {
            Bitmap b = renderGlyph(face.ft, g.glyph, g.x, g.y);
            if (b.w == 0) continue;
            left = std::min(left, b.left);
            top = std::max(top, b.top);
            right = std::max(right, b.left + b.w);
            bottom = std::min(bottom, b.top - b.h);
            parts.push_back(std::move(b));
        }
        // A cluster without ink (a space, a control character, U+FEFF) has no box at all; only
        // measure the ones that drew something. Sizes are taken in 64 bits: a huge glyph must not
        // wrap around into a small one.
        int64_t w = parts.empty() ? 0 : int64_t{right} - left;
        int64_t h = parts.empty() ? 0 : int64_t{top} - bottom;
        if (!parts.empty() && (w + 2 * kPad > kPageSize || h + 2 * kPad > kPageSize)) {
            static bool told = false;
            if (!told)
                Log::warn("text: a glyph of {} pixels is too large to draw; it is left out", size64 / 64);
            told = true;
            parts.clear();
        }
        if (!parts.empty()) {
            int page = 0, x = 0, y = 0;
            int iw = static_cast<int>(w), ih = static_cast<int>(h);
            // Nothing is stored here, so the cluster is tried afresh after clear().
            if (!place(iw + 2 * kPad, ih + 2 * kPad, page, x, y)) return nullptr;
            Page& p = *pages_[static_cast<std::size_t>(page)];
            auto* px = static_cast<uint8_t*>(p.surface->pixels);
            for (const Bitmap& b : parts)
                for (int r = 0; r < b.h; ++r) {
                    // Page rows count downwards: in the example above the accent starts at row 14
                    // - 14 = 0 of the box and the base at row 14 - 10 = 4.
                    int dy = y + kPad + (top - b.top) + r;
                    uint8_t* row = px + static_cast<std::ptrdiff_t>(dy) * p.surface->pitch;
                    for (int c = 0; c < b.w; ++c) {
                        int dx = x + kPad + (b.left - left) + c;
                        uint8_t& a = row[dx * 4 + 3];
                        // Glyph boxes may overlap; keeping the greater coverage stops one glyph's
                        // blank pixels from erasing another's ink.
                        a = std::max(a, b.px[static_cast<std::size_t>(r * b.w + c)]);
                    }
                }
            ++p.version;
            e = {page, x + kPad, y + kPad, iw, ih, left, top, false};
        }
    }
    // Pointers to the values of an unordered_map survive later insertions, so this one holds until
    // clear().
    return &entries_.emplace(std::move(key), e).first->second;
}

SDL_Texture* GlyphAtlas::texture(SDL_Renderer* r, int page) {
    if (page == 0 && pages_.empty()) addPage(); // solid quads only need the white texel
    if (!r || page < 0 || page >= pageCount()) return nullptr;
    auto& list = textures_[r];
    if (list.size() < pages_.size()) list.resize(pages_.size());
    Tex& t = list[static_cast<std::size_t>(page)];
    Page& p = *pages_[static_cast<std::size_t>(page)];
    if (!t.texture) {
        t.texture =
            SDL_CreateTexture(r, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, kPageSize, kPageSize);
        if (!t.texture) {
            Log::error("text: no texture for a glyph page: {}", SDL_GetError());
            return nullptr;
        }
        SDL_SetTextureBlendMode(t.texture, SDL_BLENDMODE_BLEND);
        t.version = 0;
    }
    // A change sends the whole page up again; clusters added between two calls share one upload.
    if (t.version != p.version) {
        SDL_UpdateTexture(t.texture, nullptr, p.surface->pixels, p.surface->pitch);
        t.version = p.version;
    }
    return t.texture;
}

// The retired textures are forgotten too, or beginFrame() would destroy textures that went with
// their renderer.
void GlyphAtlas::forgetRenderer(SDL_Renderer* r) {
    textures_.erase(r);
    retired_.erase(r);
}

void GlyphAtlas::releaseTextures(SDL_Renderer* r) {
    if (auto it = textures_.find(r); it != textures_.end()) {
        for (Tex& t : it->second)
            if (t.texture) SDL_DestroyTexture(t.texture);
        textures_.erase(it);
    }
    if (auto it = retired_.find(r); it != retired_.end()) {
        for (SDL_Texture* t : it->second) SDL_DestroyTexture(t);
        retired_.erase(it);
    }
}

void GlyphAtlas::beginFrame() {
    for (auto& [r, list] : retired_)
        for (SDL_Texture* t : list) SDL_DestroyTexture(t);
    retired_.clear();
}

// Surfaces and entries go at once, so AtlasEntry pointers handed out earlier are dangling
// afterwards. The textures have their own copy of the pixels and only move to retired_.
void GlyphAtlas::clear() {
    for (auto& [r, list] : textures_)
        for (Tex& t : list)
            if (t.texture) retired_[r].push_back(t.texture);
    textures_.clear();
    for (auto& p : pages_)
        if (p->surface) SDL_FreeSurface(p->surface);
    pages_.clear();
    entries_.clear();
    ++generation_;
}

} // namespace engine::text
