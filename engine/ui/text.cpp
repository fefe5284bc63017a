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
    g_rasterScale = std::clamp(std::round(s * 64) / 64, 0.25f, 8.f);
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

// Pixels per canvas unit for this label: a world canvas is seen through the camera at its own
// scale, so glyphs are rasterised (and their pen positions rounded) at the size they appear.
float Text::pixelScale() const {
    Canvas* canvas = Canvas::rootOf(gameObject());
    Camera* cam = Camera::main();
    if (!canvas || canvas->mode != Canvas::Mode::World || !cam) return g_rasterScale;
    float s = g_rasterScale * cam->pixelsPerUnit() * std::fabs(canvas->transform().lossyScale().y);
    return std::clamp(std::round(s * 64) / 64, 0.25f, 8.f);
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
    // lands one to one. A hair past the pixel edge: the output scale can turn an exact pixel
    // into 57.99999, which the triangle fill would round down to the pixel before, and letters
    // would drift apart at any scale but 1.
    const bool snap = a.b == 0 && a.c == 0;
    const float ps = std::max(ctx.pixelScale, 1e-3f);
    auto toPixel = [ps](float v) { return (std::round(v * ps) + 1.f / 64) / ps; };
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
            for (int k = 0; k < 4; ++k) {
                const text::TextVertex& v = m.vertices[q * 4 + static_cast<std::size_t>(k)];
                Vec2 p = a.apply(v.position);
                if (snap) p = {toPixel(p.x), toPixel(p.y)};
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
