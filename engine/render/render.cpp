#include "engine/render/render.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "engine/core/engine.h"
#include "engine/core/input.h"
#include "engine/core/log.h"
#include "engine/core/resources.h"

namespace engine {

namespace {
constexpr int kCanvasW = 720;
constexpr int kCanvasH = 1280;

Camera*& mainCamera() {
    static Camera* c = nullptr;
    return c;
}

std::vector<std::string>& sortingNames() {
    static std::vector<std::string> names{"Default"};
    return names;
}

struct RenderState {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Surface* surface = nullptr;
    bool fullscreen = false;
    struct Overlay {
        std::string name;
        int priority;
        std::function<void(SDL_Renderer*)> fn;
    };
    std::vector<Overlay> overlays;
    std::map<std::string, std::function<void(SDL_Renderer*)>> closeHooks;
};
RenderState& rs() {
    static RenderState s;
    return s;
}

SDL_Color toSdl(Color c) {
    auto u8 = [](float v) { return static_cast<Uint8>(std::clamp(v, 0.f, 1.f) * 255.f + 0.5f); };
    return {u8(c.r), u8(c.g), u8(c.b), u8(c.a)};
}
} // namespace

// ---- Camera ----

Camera* Camera::main() {
    return mainCamera();
}
void Camera::awake() {
    if (!mainCamera()) mainCamera() = this;
}
void Camera::onDestroy() {
    if (mainCamera() == this) mainCamera() = nullptr;
}
float Camera::pixelsPerUnit() const {
    return (kCanvasH / 2.f) / std::max(orthographicSize, 1e-3f);
}
Vec2 Camera::screenToWorld(Vec2 s) const {
    Vec3 c = transform().position();
    float ppu = pixelsPerUnit();
    return {c.x + (s.x - kCanvasW / 2.f) / ppu, c.y - (s.y - kCanvasH / 2.f) / ppu};
}
Vec2 Camera::worldToScreen(Vec2 w) const {
    Vec3 c = transform().position();
    float ppu = pixelsPerUnit();
    return {kCanvasW / 2.f + (w.x - c.x) * ppu, kCanvasH / 2.f - (w.y - c.y) * ppu};
}

// ---- Sorting layers ----

void SortingLayers::set(std::vector<std::string> names) {
    sortingNames() = std::move(names);
}
int SortingLayers::index(const std::string& name) {
    auto& n = sortingNames();
    auto it = std::find(n.begin(), n.end(), name);
    return it == n.end() ? 0 : static_cast<int>(it - n.begin());
}

SpriteRenderer::SpriteRenderer(std::string sprite, Vec2 sz) : size(sz), sprite_(std::move(sprite)) {}

// ---- Textures ----

namespace {
struct TexKey {
    std::string name;
    int w, h;
    SDL_Renderer* r;
    bool operator<(const TexKey& o) const {
        return std::tie(name, w, h, r) < std::tie(o.name, o.w, o.h, o.r);
    }
};
std::map<TexKey, SDL_Texture*>& texCache() {
    static std::map<TexKey, SDL_Texture*> c;
    return c;
}
std::set<std::string>& missingArt() {
    static std::set<std::string> m;
    return m;
}
// Rasterising sizes go up in steps so a sprite that is tweened in scale is not rasterised
// every frame.
int bucket(int v) {
    v = std::max(v, 4);
    int b = 4;
    while (b < v) b = b < 64 ? b * 2 : b + b / 2;
    return std::min(b, 2048);
}
} // namespace

bool Textures::exists(const std::string& name) {
    return Resources::locate("art/" + name).has_value();
}

SDL_Texture* Textures::get(SDL_Renderer* r, const std::string& name, int w, int h) {
    if (!r || name.empty()) return nullptr;
    bool svg = true;
    auto path = Resources::locate("art/" + name);
    if (path) svg = path->extension() == ".svg";
    TexKey key{name, svg ? bucket(w) : 0, svg ? bucket(h) : 0, r};
    auto& cache = texCache();
    if (auto it = cache.find(key); it != cache.end()) return it->second;
    SDL_Texture* tex = nullptr;
    if (!path) {
        if (missingArt().insert(name).second)
            Log::warn("no art named \"{}\" in {}", name, Resources::dataDir().string());
    } else {
        SDL_Surface* surf = nullptr;
        if (svg) {
            SDL_RWops* rw = SDL_RWFromFile(path->c_str(), "rb");
            if (rw) surf = IMG_LoadSizedSVG_RW(rw, key.w, key.h);
            if (rw) SDL_RWclose(rw);
        } else {
            surf = IMG_Load(path->c_str());
        }
        if (!surf) {
            if (missingArt().insert(name).second)
                Log::warn("art \"{}\" could not be read: {}", name, IMG_GetError());
        } else {
            tex = SDL_CreateTextureFromSurface(r, surf);
            SDL_FreeSurface(surf);
            if (tex) SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
        }
    }
    cache[key] = tex;
    return tex;
}

void Textures::clear() {
    for (auto& [k, t] : texCache())
        if (t) SDL_DestroyTexture(t);
    texCache().clear();
    missingArt().clear();
}

// ---- Renderer ----

namespace {
bool initVideo() {
    if (SDL_WasInit(SDL_INIT_VIDEO)) return true;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        Log::error("video could not start: {}", SDL_GetError());
        return false;
    }
    return true;
}

void drawCircle(SDL_Renderer* r, float cx, float cy, float rx, float ry, SDL_Color c) {
    constexpr int kSeg = 24;
    SDL_Vertex v[kSeg + 2];
    v[0] = {{cx, cy}, c, {0, 0}};
    for (int i = 0; i <= kSeg; ++i) {
        float a = 2 * kPi * i / kSeg;
        v[i + 1] = {{cx + rx * std::cos(a), cy + ry * std::sin(a)}, c, {0, 0}};
    }
    int idx[kSeg * 3];
    for (int i = 0; i < kSeg; ++i) {
        idx[i * 3] = 0;
        idx[i * 3 + 1] = i + 1;
        idx[i * 3 + 2] = i + 2;
    }
    SDL_RenderGeometry(r, nullptr, v, kSeg + 2, idx, kSeg * 3);
}

struct DrawItem {
    int layer, order;
    float z;
    std::size_t seq;
    Component* c;
};

void drawWorld(SDL_Renderer* r) {
    Camera* cam = Camera::main();
    SDL_Color bg = toSdl(cam ? cam->background : Color::black());
    SDL_SetRenderDrawColor(r, bg.r, bg.g, bg.b, 255);
    SDL_RenderClear(r);
    if (!cam || !Engine::get().hasActiveScene()) return;
    Scene& scene = Engine::get().scene();
    std::vector<DrawItem> items;
    std::size_t seq = 0;
    for (auto& o : scene.objects()) {
        ++seq;
        if (o->pendingDestroy() || !o->activeInHierarchy()) continue;
        for (auto& c : o->components()) {
            if (!c->enabled()) continue;
            if (auto* s = componentCast<SpriteRenderer>(c.get()))
                items.push_back({SortingLayers::index(s->sortingLayer), s->orderInLayer,
                                 o->transform().position().z, seq, s});
            else if (auto* sh = componentCast<ShapeRenderer>(c.get()))
                items.push_back({SortingLayers::index(sh->sortingLayer), sh->orderInLayer,
                                 o->transform().position().z, seq, sh});
        }
    }
    std::stable_sort(items.begin(), items.end(), [](const DrawItem& a, const DrawItem& b) {
        if (a.layer != b.layer) return a.layer < b.layer;
        if (a.order != b.order) return a.order < b.order;
        if (a.z != b.z) return a.z > b.z; // farther first
        return a.seq < b.seq;
    });
    float ppu = cam->pixelsPerUnit();
    for (auto& it : items) {
        Transform& t = it.c->transform();
        Vec2 scale = t.lossyScale();
        Vec2 screen = cam->worldToScreen(t.position().xy());
        if (auto* s = componentCast<SpriteRenderer>(it.c)) {
            float w = std::fabs(s->size.x * scale.x) * ppu, h = std::fabs(s->size.y * scale.y) * ppu;
            if (w < 0.5f || h < 0.5f || s->color.a <= 0) continue;
            SDL_Texture* tex = Textures::get(r, s->sprite(), static_cast<int>(w), static_cast<int>(h));
            if (!tex) continue;
            SDL_Color col = toSdl(s->color);
            SDL_SetTextureColorMod(tex, col.r, col.g, col.b);
            SDL_SetTextureAlphaMod(tex, col.a);
            SDL_FRect dst{screen.x - w / 2, screen.y - h / 2, w, h};
            int flip = (s->flipX != (scale.x < 0)) ? SDL_FLIP_HORIZONTAL : 0;
            if (scale.y < 0) flip |= SDL_FLIP_VERTICAL;
            SDL_RenderCopyExF(r, tex, nullptr, &dst, -t.rotation(), nullptr,
                              static_cast<SDL_RendererFlip>(flip));
        } else if (auto* sh = componentCast<ShapeRenderer>(it.c)) {
            float w = std::fabs(sh->size.x * scale.x) * ppu, h = std::fabs(sh->size.y * scale.y) * ppu;
            SDL_Color col = toSdl(sh->color);
            if (sh->kind == ShapeRenderer::Kind::Circle) {
                drawCircle(r, screen.x, screen.y, w / 2, h / 2, col);
            } else {
                SDL_SetRenderDrawColor(r, col.r, col.g, col.b, col.a);
                SDL_FRect rc{screen.x - w / 2, screen.y - h / 2, w, h};
                SDL_RenderFillRectF(r, &rc);
            }
        }
    }
}
} // namespace

bool Renderer::openWindow(int w, int h, const std::string& title) {
    close();
    if (!initVideo()) return false;
    RenderState& s = rs();
    s.window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                                SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!s.window) {
        Log::error("the window could not be opened: {}", SDL_GetError());
        return false;
    }
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
    s.renderer = SDL_CreateRenderer(s.window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!s.renderer) s.renderer = SDL_CreateRenderer(s.window, -1, SDL_RENDERER_SOFTWARE);
    if (!s.renderer) {
        Log::error("no renderer for the window: {}", SDL_GetError());
        close();
        return false;
    }
    // The game draws on a 720 × 1280 canvas; the window letterboxes it and maps the mouse.
    SDL_RenderSetLogicalSize(s.renderer, kCanvasW, kCanvasH);
    SDL_SetRenderDrawBlendMode(s.renderer, SDL_BLENDMODE_BLEND);
    return true;
}

bool Renderer::openOffscreen(int w, int h) {
    close();
    RenderState& s = rs();
    s.surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    if (!s.surface) {
        Log::error("no off-screen frame: {}", SDL_GetError());
        return false;
    }
    s.renderer = SDL_CreateSoftwareRenderer(s.surface);
    if (!s.renderer) {
        Log::error("no software renderer: {}", SDL_GetError());
        close();
        return false;
    }
    if (w != kCanvasW || h != kCanvasH) SDL_RenderSetLogicalSize(s.renderer, kCanvasW, kCanvasH);
    SDL_SetRenderDrawBlendMode(s.renderer, SDL_BLENDMODE_BLEND);
    return true;
}

void Renderer::close() {
    RenderState& s = rs();
    if (s.renderer)
        for (auto& [name, fn] : s.closeHooks)
            if (fn) fn(s.renderer);
    Textures::clear();
    if (s.renderer) SDL_DestroyRenderer(s.renderer);
    if (s.window) SDL_DestroyWindow(s.window);
    if (s.surface) SDL_FreeSurface(s.surface);
    s.renderer = nullptr;
    s.window = nullptr;
    s.surface = nullptr;
}

SDL_Renderer* Renderer::sdl() {
    return rs().renderer;
}
bool Renderer::isOpen() {
    return rs().renderer != nullptr;
}
bool Renderer::offscreen() {
    return rs().surface != nullptr;
}

void Renderer::drawFrame() {
    SDL_Renderer* r = rs().renderer;
    if (!r) return;
    drawWorld(r);
    auto overlays = rs().overlays;
    for (auto& o : overlays)
        if (o.fn) o.fn(r);
}

void Renderer::present() {
    if (rs().renderer) SDL_RenderPresent(rs().renderer);
}

bool Renderer::savePng(const std::string& file) {
    RenderState& s = rs();
    if (!s.renderer) return false;
    SDL_Surface* out = nullptr;
    if (s.surface) {
        out = s.surface;
    } else {
        int w, h;
        SDL_GetRendererOutputSize(s.renderer, &w, &h);
        out = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
        if (out) SDL_RenderReadPixels(s.renderer, nullptr, SDL_PIXELFORMAT_RGBA32, out->pixels, out->pitch);
    }
    if (!out) return false;
    // The frame is opaque: force alpha so viewers do not show the background through it.
    SDL_LockSurface(out);
    auto* px = static_cast<Uint8*>(out->pixels);
    for (int y = 0; y < out->h; ++y)
        for (int x = 0; x < out->w; ++x) px[y * out->pitch + x * 4 + 3] = 255;
    SDL_UnlockSurface(out);
    int rc = IMG_SavePNG(out, file.c_str());
    if (out != s.surface) SDL_FreeSurface(out);
    if (rc != 0) Log::error("could not write {}: {}", file, IMG_GetError());
    return rc == 0;
}

void Renderer::toggleFullscreen() {
    RenderState& s = rs();
    if (!s.window) return;
    s.fullscreen = !s.fullscreen;
    SDL_SetWindowFullscreen(s.window, s.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

void Renderer::setOverlay(const std::string& name, int priority, std::function<void(SDL_Renderer*)> fn) {
    auto& ov = rs().overlays;
    ov.erase(std::remove_if(ov.begin(), ov.end(), [&](auto& o) { return o.name == name; }), ov.end());
    if (fn) ov.push_back({name, priority, std::move(fn)});
    std::stable_sort(ov.begin(), ov.end(), [](auto& a, auto& b) { return a.priority < b.priority; });
}

void Renderer::setCloseHook(const std::string& name, std::function<void(SDL_Renderer*)> fn) {
    rs().closeHooks[name] = std::move(fn);
}

void Renderer::install() {
    Engine::get().setHook(Engine::Stage::Render, "render", [] {
        if (rs().renderer && (!rs().surface || drawOffscreenEveryFrame)) drawFrame();
    });
}

} // namespace engine
