#include "engine/ui/text.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/render/draw_list.h"
#include "engine/render/render.h"
#include "engine/text/atlas.h"
#include "engine/ui/canvas.h"

namespace engine::ui {

namespace {
float g_rasterScale = 1;
}

void Text::setRasterScale(float s) {
    // The output's own scale (to 1/64): glyphs and pen positions fall on its real pixels; a
    // coarser step would lay them out for another size and letters drift apart.
    float q = std::clamp(std::round(s * 64) / 64, 0.25f, 8.f);
    if (q == g_rasterScale) return;
    g_rasterScale = q;
    // The glyphs made for the old scale are not drawn again: the atlas starts afresh instead
    // of filling up with them.
    text::GlyphAtlas::get().clear();
}
float Text::rasterScale() {
    return g_rasterScale;
}

namespace {
std::vector<Text*>& registry() {
    static std::vector<Text*> r;
    return r;
}
} // namespace

Text::Text() {
    raycastTarget = false;
    registry().push_back(this);
}

Text::Text(std::string text, float size) : text_(std::move(text)) {
    raycastTarget = false;
    style.size = size;
    registry().push_back(this);
}

Text::~Text() {
    std::erase(registry(), this);
}

const std::vector<Text*>& Text::all() {
    return registry();
}

text::TextStyle Text::effectiveStyle() const {
    text::TextStyle s = style;
    s.color = color;
    return s;
}

// Output pixels per unit of the label's own space: the output's scale times every scale on the
// way from the label to the screen (its own, its parents', a world canvas's camera). Glyphs are
// rasterised and pen positions rounded at exactly the size they are drawn, so each glyph image
// lands on the output pixel for pixel.
float Text::pixelScale() const {
    Affine a;
    if (!space::screenFromLocal(gameObject(), a)) return g_rasterScale;
    float s = g_rasterScale * std::sqrt(a.c * a.c + a.d * a.d);
    return std::clamp(std::round(s * 4096) / 4096, 0.1f, 8.f);
}

const text::TextMesh& Text::mesh() {
    const text::TextMesh& built = layout_.build(text_, effectiveStyle(), rect(), pixelScale());
    if (layout_.revision() != builtRevision_) {
        builtRevision_ = layout_.revision();
        mesh_ = built;
        ++rebuilds_;
        populateMesh(mesh_);
        onRebuild.invoke(*this, mesh_);
    }
    return mesh_;
}

Vec2 Text::preferredSize() {
    return layout_.preferredSize(text_, effectiveStyle());
}

void Text::draw(const DrawContext& ctx) {
    const text::TextMesh& m = mesh();
    if (m.vertices.empty() || ctx.tint.a <= 0) return;
    const Affine& a = ctx.screenFromLocal;
    // Unturned labels put every glyph corner on a whole output pixel, so each glyph image
    // lands one to one. The corners are handed over a hair inside their pixel (the left and
    // top edges 1/64 past it, the right and bottom ones 1/32): a triangle fill takes the pixels
    // whose centres the quad covers, and the software renderer, which copies upright quads as
    // rectangles, cuts positions and sizes to whole pixels downwards. On the exact edge, a
    // width of 3 pixels scaled back and forth comes out as 2.99999, the glyph image is
    // squeezed by a column and thin strokes and marks drop out.
    const bool snap = a.b == 0 && a.c == 0;
    const float ps = std::max(ctx.pixelScale, 1e-3f);
    auto mul = [](uint8_t v, float t) {
        return static_cast<Uint8>(std::clamp(static_cast<float>(v) * t + 0.5f, 0.f, 255.f));
    };
    static std::vector<SDL_Vertex> verts;
    static std::vector<int> idx;
    text::GlyphAtlas& atlas = text::GlyphAtlas::get();
    const std::size_t quads = m.quadCount();
    std::size_t q = 0;
    while (q < quads) {
        uint16_t page = m.pages[q];
        verts.clear();
        idx.clear();
        for (; q < quads && m.pages[q] == page; ++q) {
            int base = static_cast<int>(verts.size());
            Vec2 px[4];
            for (int k = 0; k < 4; ++k) {
                px[k] = a.apply(m.vertices[q * 4 + static_cast<std::size_t>(k)].position);
                if (snap) px[k] = {std::round(px[k].x * ps), std::round(px[k].y * ps)};
            }
            if (snap) {
                const float x0 = std::min({px[0].x, px[1].x, px[2].x, px[3].x});
                const float y0 = std::min({px[0].y, px[1].y, px[2].y, px[3].y});
                for (Vec2& p : px)
                    p = {(p.x + (p.x > x0 ? 1.f / 32 : 1.f / 64)) / ps,
                         (p.y + (p.y > y0 ? 1.f / 32 : 1.f / 64)) / ps};
            }
            for (int k = 0; k < 4; ++k) {
                const text::TextVertex& v = m.vertices[q * 4 + static_cast<std::size_t>(k)];
                const Vec2 p = px[k];
                verts.push_back({{p.x, p.y},
                                 {mul(v.color.r, ctx.tint.r), mul(v.color.g, ctx.tint.g),
                                  mul(v.color.b, ctx.tint.b), mul(v.color.a, ctx.tint.a)},
                                 {v.uv.x, v.uv.y}});
            }
            for (int k : {0, 1, 2, 0, 2, 3}) idx.push_back(base + k);
        }
        SDL_Texture* tex = atlas.texture(ctx.renderer, page);
        if (!tex) continue;
        ctx.list->geometry(tex, verts.data(), static_cast<int>(verts.size()), idx.data(),
                           static_cast<int>(idx.size()));
    }
}

} // namespace engine::ui
