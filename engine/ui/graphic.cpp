/*
 * Turns images into quads for the draw list and finds out how large a piece of art is. Drawing
 * goes from the object's rectangle through the aspect fit and the fill cut to a texture made for
 * the output size, then to four vertices in screen coordinates. Art sizes are read from the files
 * once per name and shared by all images through a cache that is never emptied.
 */
#include "engine/ui/graphic.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>

#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "engine/render/draw_list.h"
#include "engine/render/render.h"
#include "engine/ui/rect_transform.h"

namespace engine::ui {

RectTransform& Graphic::rectTransform() {
    if (auto* rt = gameObject().getComponent<RectTransform>()) return *rt;
    return *gameObject().addComponent<RectTransform>();
}

void Graphic::awake() {
    rectTransform();
}

Rect Graphic::rect() const {
    return rectOf(gameObject());
}

namespace {

SDL_Color toSdl(Color c) {
    // Clamped before the cast, since a colour times a tint may leave 0…1 and not fit a byte.
    // Adding 0.5 rounds to nearest: 0.5 gives 127.5 + 0.5 = 128.
    auto u8 = [](float v) { return static_cast<Uint8>(std::clamp(v, 0.f, 1.f) * 255.f + 0.5f); };
    return {u8(c.r), u8(c.g), u8(c.b), u8(c.a)};
}

// A number attribute of the <svg> element ("120", "120px", "120.5").
std::optional<float> svgAttribute(const std::string& svg, std::size_t tagEnd, const char* name) {
    // The leading space keeps "width" from matching inside "stroke-width".
    std::string key = std::string(" ") + name + "=\"";
    std::size_t at = svg.find(key);
    if (at == std::string::npos || at > tagEnd) return std::nullopt;
    const char* start = svg.c_str() + at + key.size();
    char* end = nullptr;
    float v = std::strtof(start, &end);
    // strtof stops at the first character that is not part of the number, so "120px" gives 120.
    // Zero or less counts as missing, which sends the caller on to the viewBox.
    if (end == start || v <= 0) return std::nullopt;
    return v;
}

Vec2 readArtSize(const std::string& name) {
    auto path = Resources::locate("art/" + name);
    if (!path) return {};
    if (path->extension() == ".svg") {
        auto text = readFile(*path);
        if (!text) return {};
        std::size_t open = text->find("<svg");
        if (open == std::string::npos) return {};
        std::size_t close = text->find('>', open);
        auto w = svgAttribute(*text, close, "width");
        auto h = svgAttribute(*text, close, "height");
        if (w && h) return {*w, *h};
        std::string key = " viewBox=\"";
        std::size_t vb = text->find(key, open);
        if (vb != std::string::npos && vb < close) {
            float v[4] = {0, 0, 0, 0};
            const char* p = text->c_str() + vb + key.size();
            // The four numbers are min x, min y, width and height: "0 0 24 48" gives 24 × 48.
            // Where no number is left strtof returns 0 and does not advance, so a short list fails
            // the check below.
            for (float& f : v) {
                char* e = nullptr;
                f = std::strtof(p, &e);
                p = e;
                while (*p == ',' || *p == ' ') ++p;
            }
            if (v[2] > 0 && v[3] > 0) return {v[2], v[3]};
        }
        return {};
    }
    SDL_Surface* s = IMG_Load(path->c_str());
    if (!s) return {};
    Vec2 size{static_cast<float>(s->w), static_cast<float>(s->h)};
    SDL_FreeSurface(s);
    return size;
}

} // namespace

Vec2 artNativeSize(const std::string& name) {
    static std::map<std::string, Vec2> cache;
    if (name.empty()) return {};
    auto it = cache.find(name);
    if (it == cache.end()) {
        Vec2 s = readArtSize(name);
        // An unknown size is cached too, so the warning comes once per name.
        if (s.x <= 0 || s.y <= 0) Log::warn("ui: the size of the art \"{}\" is not known", name);
        it = cache.emplace(name, s).first;
    }
    return it->second;
}

Vec2 Image::nativeSize() const {
    return artNativeSize(sprite_);
}

void Image::setNativeSize() {
    Vec2 s = nativeSize();
    if (s.x > 0 && s.y > 0) rectTransform().setSize(s);
}

void Image::draw(const DrawContext& ctx) {
    Rect r = rect();
    Color c{color.r * ctx.tint.r, color.g * ctx.tint.g, color.b * ctx.tint.b, color.a * ctx.tint.a};
    if (r.w <= 0 || r.h <= 0 || c.a <= 0) return;
    if (preserveAspect && !sprite_.empty()) {
        Vec2 n = nativeSize();
        if (n.x > 0 && n.y > 0) {
            // The smaller ratio fits both ways: art of 50 × 50 in 200 × 100 gives k = min(4, 2) =
            // 2, so 100 × 100, moved 50 in from the left.
            float k = std::min(r.w / n.x, r.h / n.y);
            Rect fit{r.x + (r.w - n.x * k) / 2, r.y + (r.h - n.y * k) / 2, n.x * k, n.y * k};
            r = fit;
        }
    }
    Rect q = r;
    float u0 = 0, v0 = 0, u1 = 1, v1 = 1; // v runs down the picture
    // Quad and texture range are cut by the same share, so the picture is uncovered, not squeezed.
    // From the End at 0.25 of a width of 200, the quad starts 150 in, is 50 wide, and u runs from
    // 0.75 to 1.
    if (type == Type::Filled) {
        float f = std::clamp(fillAmount, 0.f, 1.f);
        if (f <= 0) return;
        if (fillMethod == FillMethod::Horizontal) {
            q.w = r.w * f;
            if (fillOrigin == FillOrigin::End) {
                q.x = r.x + r.w - q.w;
                u0 = 1 - f;
            } else {
                u1 = f;
            }
        } else {
            q.h = r.h * f;
            if (fillOrigin == FillOrigin::End) {
                q.y = r.y + r.h - q.h;
                v1 = f;
            } else {
                // The rectangle's y runs up while v runs down, so the bottom quarter has v from
                // 0.75 to 1.
                v0 = 1 - f;
            }
        }
    }
    const Affine& m = ctx.screenFromLocal;
    SDL_Texture* tex = nullptr;
    if (!sprite_.empty()) {
        // Measured on the whole rectangle r, not the cut q, so a changing fill amount keeps asking
        // for the same texture size.
        float pw = m.applyVector({r.w, 0}).length() * ctx.pixelScale;
        float ph = m.applyVector({0, r.h}).length() * ctx.pixelScale;
        // At the size it lands at on the output, so it is copied there without scaling.
        tex = Textures::exact(ctx.renderer, sprite_, std::max(1, static_cast<int>(std::lround(pw))),
                              std::max(1, static_cast<int>(std::lround(ph))));
        if (!tex) return;
    }
    SDL_Color col = toSdl(c);
    auto vert = [&](float x, float y, float u, float v) {
        Vec2 p = m.apply({x, y});
        return SDL_Vertex{{p.x, p.y}, col, {u, v}};
    };
    SDL_Vertex v[4] = {vert(q.x, q.y + q.h, u0, v0), vert(q.x + q.w, q.y + q.h, u1, v0),
                       vert(q.x + q.w, q.y, u1, v1), vert(q.x, q.y, u0, v1)};
    static const int idx[6] = {0, 1, 2, 0, 2, 3};
    ctx.list->geometry(tex, v, 4, idx, 6);
}

} // namespace engine::ui
