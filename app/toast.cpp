/*
 * Shows one timed line of text in a box over the game's frame. showToast fills a single shared
 * record and registers drawToast as the renderer's overlay; drawToast paints from that record
 * until its deadline has passed, then takes its own overlay away. A call made while a notice is up
 * replaces its text and deadline, so notices do not queue.
 */
#include "app/toast.h"

#include <SDL.h>

#include <algorithm>
#include <vector>

#include "engine/render/render.h"
#include "engine/text/atlas.h"
#include "engine/text/layout.h"

namespace app {
namespace {

constexpr const char* kOverlay = "toast";
constexpr float kCanvasHeight = 1280, kCanvasWidth = 720;
constexpr float kBoxWidth = 460, kBoxHeight = 84,
                kBoxBottom = 300; // canvas pixels, between pots and launcher

struct Toast {
    std::string text;
    Uint64 until = 0;
    engine::text::TextLayout layout;
};

// The overlay callback is handed only the renderer, so it finds the text and deadline through this
// one instance, built at first use.
Toast& toast() {
    static Toast t;
    return t;
}

void drawToast(SDL_Renderer* r) {
    Toast& t = toast();
    if (SDL_GetTicks64() >= t.until) {
        engine::Renderer::setOverlay(kOverlay, 0,
                                     nullptr); // done: the frames go back to drawing only changes
        engine::Renderer::invalidate();
        return;
    }
    // SDL counts y downwards from the top: the box starts at x 130, y 896 (1280 - 300 - 84) and
    // ends at y 980.
    SDL_FRect box{(kCanvasWidth - kBoxWidth) / 2, kCanvasHeight - kBoxBottom - kBoxHeight, kBoxWidth,
                  kBoxHeight};
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(r, 20, 24, 40, 220);
    SDL_RenderFillRectF(r, &box);

    float scaleX = 1, scaleY = 1;
    SDL_RenderGetScale(r, &scaleX, &scaleY);
    engine::text::TextStyle style;
    style.size = 40;
    style.hAlign = engine::text::HAlign::Center;
    style.vAlign = engine::text::VAlign::Middle;
    style.richText = false;
    style.wrap = false;
    // The layout's rectangle has its origin at the lower left, y up, as the canvas.
    engine::Rect rect{box.x, kBoxBottom, box.w, box.h};
    const engine::text::TextMesh& m = t.layout.build(t.text, style, rect, std::max(scaleY, 0.1f));
    std::vector<SDL_Vertex> verts;
    std::vector<int> idx;
    auto& atlas = engine::text::GlyphAtlas::get();
    // Consecutive quads on one atlas page go into one draw call. The inner loop moves q on and
    // takes at least one quad, so the outer loop needs no step.
    for (std::size_t q = 0; q < m.quadCount();) {
        uint16_t page = m.pages[q];
        verts.clear();
        idx.clear();
        for (; q < m.quadCount() && m.pages[q] == page; ++q) {
            int base = static_cast<int>(verts.size());
            for (int k = 0; k < 4; ++k) {
                const auto& v = m.vertices[q * 4 + static_cast<std::size_t>(k)];
                verts.push_back(
                    {{v.position.x, kCanvasHeight - v.position.y}, {255, 255, 255, 255}, {v.uv.x, v.uv.y}});
            }
            // Two triangles share the corner 0 to 2 diagonal; the second quad has base 4 and gives
            // 4 5 6, 4 6 7.
            for (int k : {0, 1, 2, 0, 2, 3}) idx.push_back(base + k);
        }
        if (SDL_Texture* tex = atlas.texture(r, page))
            SDL_RenderGeometry(r, tex, verts.data(), static_cast<int>(verts.size()), idx.data(),
                               static_cast<int>(idx.size()));
    }
}

} // namespace

void showToast(const std::string& text, double seconds) {
    Toast& t = toast();
    t.text = text;
    t.until = SDL_GetTicks64() + static_cast<Uint64>(seconds * 1000);
    engine::Renderer::setOverlay(kOverlay, 100000, drawToast);
}

} // namespace app
