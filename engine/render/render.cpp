#include "engine/render/render.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <set>
#include <string_view>
#include <unordered_map>

#include "engine/core/engine.h"
#include "engine/core/input.h"
#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "engine/render/draw_list.h"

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
    SDL_Rect windowed{}; // the window's place and size before it filled the display
    struct Overlay {
        std::string name;
        int priority;
        std::function<void(SDL_Renderer*)> fn;
        bool recorded;
    };
    std::vector<Overlay> overlays;
    // This frame's commands and the last frame's.
    DrawList lists[2];
    int current = 0;
    bool redrawAll = true;    // the target's pixels cannot be trusted (new, resized, exposed)
    bool keepsPixels = false; // a software window: what was drawn stays until drawn over
    bool drewFrame = false;   // something was drawn since the last present
    bool visible = true;
    std::vector<SDL_FRect> damage; // what was drawn since the last present, in canvas pixels
    bool presentAll = false;       // or everything
    uint64_t drawnFrames = 0, skippedFrames = 0, partialFrames = 0;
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
// One piece of art by name: where it was found (looked up once) and its textures by renderer
// and rasterised size.
struct Art {
    bool found = false;
    bool svg = true;
    std::filesystem::path path;
    struct Sized {
        SDL_Renderer* r;
        int w, h;
        SDL_Texture* tex;
    };
    std::vector<Sized> textures;
};
std::unordered_map<std::string, Art>& artCache() {
    static std::unordered_map<std::string, Art> c;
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
Art& artNamed(const std::string& name) {
    auto& cache = artCache();
    static uint64_t generation = Resources::generation();
    if (generation != Resources::generation()) { // another data directory: other art
        generation = Resources::generation();
        Textures::clear();
        Renderer::invalidate();
    }
    auto it = cache.find(name);
    if (it != cache.end()) return it->second;
    Art a;
    if (auto path = Resources::locate("art/" + name)) {
        a.found = true;
        a.svg = path->extension() == ".svg";
        a.path = *path;
    }
    return cache.emplace(name, std::move(a)).first->second;
}
} // namespace

bool Textures::exists(const std::string& name) {
    return artNamed(name).found;
}

SDL_Texture* Textures::get(SDL_Renderer* r, const std::string& name, int w, int h) {
    if (!r || name.empty()) return nullptr;
    Art& art = artNamed(name);
    int bw = art.svg ? bucket(w) : 0, bh = art.svg ? bucket(h) : 0;
    for (const Art::Sized& t : art.textures)
        if (t.r == r && t.w == bw && t.h == bh) return t.tex;
    SDL_Texture* tex = nullptr;
    if (!art.found) {
        if (missingArt().insert(name).second)
            Log::warn("no art named \"{}\" in {}", name, Resources::dataDir().string());
    } else {
        SDL_Surface* surf = nullptr;
        if (art.svg) {
            SDL_RWops* rw = SDL_RWFromFile(art.path.c_str(), "rb");
            if (rw) surf = IMG_LoadSizedSVG_RW(rw, bw, bh);
            if (rw) SDL_RWclose(rw);
        } else {
            surf = IMG_Load(art.path.c_str());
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
    art.textures.push_back({r, bw, bh, tex});
    return tex;
}

void Textures::clear() {
    for (auto& [name, art] : artCache())
        for (auto& t : art.textures)
            if (t.tex) SDL_DestroyTexture(t.tex);
    artCache().clear();
    missingArt().clear();
}

// ---- Renderer ----

namespace {
// The name OpenGL gives its rasteriser, when the renderer draws through OpenGL.
std::string glRendererName(SDL_Renderer* r) {
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(r, &info) != 0 || !info.name) return {};
    std::string name = info.name;
    if (name != "opengl" && name != "opengles2" && name != "opengles") return {};
    using GetString = const unsigned char* (*)(unsigned int);
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    constexpr unsigned int kGlRenderer = 0x1F01;
    const unsigned char* s = getString ? getString(kGlRenderer) : nullptr;
    return s ? reinterpret_cast<const char*>(s) : std::string{};
}
} // namespace

namespace {
// A device node of a GPU driver (Linux DRM render nodes, NVIDIA's own nodes).
bool gpuDevicePresent() {
    std::error_code ec;
    for (const char* dir : {"/dev/dri"})
        for (const auto& e : std::filesystem::directory_iterator(dir, ec))
            if (e.path().filename().string().starts_with("renderD") ||
                e.path().filename().string().starts_with("card"))
                return true;
    return std::filesystem::exists("/dev/nvidia0", ec);
}
// SDL's software renderer, presenting straight to the window (SDL would otherwise try to
// present its frames through OpenGL, and probe OpenGL to decide).
SDL_Renderer* createSoftwareRenderer(SDL_Window* window) {
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    return SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
}
} // namespace

bool isSoftwareRasteriser(const std::string& glRenderer) {
    std::string s = glRenderer;
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    for (const char* k : {"llvmpipe", "softpipe", "swrast", "software rasterizer", "swiftshader", "lavapipe"})
        if (s.find(k) != std::string::npos) return true;
    return false;
}

namespace {
bool initVideo() {
    if (SDL_WasInit(SDL_INIT_VIDEO)) return true;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        Log::error("video could not start: {}", SDL_GetError());
        return false;
    }
    return true;
}

void drawCircle(DrawList& list, float cx, float cy, float rx, float ry, SDL_Color c) {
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
    list.geometry(nullptr, v, kSeg + 2, idx, kSeg * 3);
}

struct DrawItem {
    int layer, order;
    float z;
    std::size_t seq;
    Component* c;
};

void drawWorld(SDL_Renderer* r, DrawList& list) {
    Camera* cam = Camera::main();
    SDL_Color bg = toSdl(cam ? cam->background : Color::black());
    bg.a = 255;
    list.clear(bg);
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
            SDL_FRect dst{screen.x - w / 2, screen.y - h / 2, w, h};
            int flip = (s->flipX != (scale.x < 0)) ? SDL_FLIP_HORIZONTAL : 0;
            if (scale.y < 0) flip |= SDL_FLIP_VERTICAL;
            list.copy(tex, dst, -t.rotation(), static_cast<SDL_RendererFlip>(flip), col);
        } else if (auto* sh = componentCast<ShapeRenderer>(it.c)) {
            float w = std::fabs(sh->size.x * scale.x) * ppu, h = std::fabs(sh->size.y * scale.y) * ppu;
            SDL_Color col = toSdl(sh->color);
            if (sh->kind == ShapeRenderer::Kind::Circle) {
                drawCircle(list, screen.x, screen.y, w / 2, h / 2, col);
            } else {
                list.fillRect({screen.x - w / 2, screen.y - h / 2, w, h}, col);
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
    const bool driverAsked = SDL_GetHint(SDL_HINT_RENDER_DRIVER) != nullptr;
    if (!driverAsked && !gpuDevicePresent()) {
        // No GPU: OpenGL would rasterise on the CPU (and load a compiler to do it).
        Log::debug("no GPU device; using SDL's software renderer");
        s.renderer = createSoftwareRenderer(s.window);
    } else {
        s.renderer = SDL_CreateRenderer(s.window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
        // OpenGL without a GPU behind it (Mesa's llvmpipe and the like: a display without
        // direct rendering) costs far more than SDL's own software renderer; a driver asked
        // for by name is kept.
        if (s.renderer && !driverAsked) {
            std::string rasteriser = glRendererName(s.renderer);
            if (isSoftwareRasteriser(rasteriser)) {
                Log::debug("OpenGL draws on the CPU here ({}); using SDL's software renderer", rasteriser);
                SDL_DestroyRenderer(s.renderer);
                s.renderer = nullptr;
                // A window made for OpenGL would present the software frames through it again.
                SDL_DestroyWindow(s.window);
                SDL_GL_UnloadLibrary();
                s.window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w,
                                            h, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
                if (!s.window) {
                    Log::error("the window could not be opened: {}", SDL_GetError());
                    return false;
                }
                s.renderer = createSoftwareRenderer(s.window);
            }
        }
    }
    if (!s.renderer) s.renderer = createSoftwareRenderer(s.window);
    if (!s.renderer) {
        Log::error("no renderer for the window: {}", SDL_GetError());
        close();
        return false;
    }
    SDL_RendererInfo info{};
    s.keepsPixels = SDL_GetRendererInfo(s.renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
    s.redrawAll = true;
    s.visible = true;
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
    s.keepsPixels = false; // every frame asked for is drawn in full
    s.redrawAll = true;
    s.visible = true;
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
    for (auto& l : s.lists) l.reset();
    s.redrawAll = true;
    s.drewFrame = false;
    s.damage.clear();
    s.presentAll = false;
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
    RenderState& s = rs();
    SDL_Renderer* r = s.renderer;
    if (!r) return;
    DrawList& now = s.lists[s.current];
    const DrawList& before = s.lists[1 - s.current];
    now.reset();
    drawWorld(r, now);
    auto overlays = s.overlays;
    bool immediate = false;
    for (auto& o : overlays) {
        if (o.recorded && o.fn) o.fn(r);
        immediate = immediate || (!o.recorded && o.fn);
    }
    now.setClip(nullptr);
    if (s.surface || s.redrawAll || immediate || !before.sameAs(now)) {
        if (!s.surface && !s.redrawAll && !immediate && s.keepsPixels) {
            for (const SDL_FRect& d : now.damageSince(before)) {
                now.play(r, &d);
                s.damage.push_back(d);
            }
            ++s.partialFrames;
        } else {
            now.play(r);
            s.presentAll = true;
        }
        // Overlays that draw on the renderer themselves come last.
        for (auto& o : overlays)
            if (!o.recorded && o.fn) o.fn(r);
        s.redrawAll = immediate; // what they drew is not in the list
        s.drewFrame = true;
        ++s.drawnFrames;
    } else {
        ++s.skippedFrames;
    }
    s.current = 1 - s.current;
}

DrawList& Renderer::drawList() {
    return rs().lists[rs().current];
}

void Renderer::present() {
    RenderState& s = rs();
    if (!s.renderer || !s.drewFrame) return;
    s.drewFrame = false;
    if (s.window && s.keepsPixels && !s.presentAll && !s.damage.empty()) {
        // A software window: only the changed areas go to the screen.
        std::vector<SDL_Rect> rects;
        int ww = 0, wh = 0;
        SDL_GetWindowSize(s.window, &ww, &wh);
        for (const SDL_FRect& d : s.damage) {
            int x0, y0, x1, y1;
            SDL_RenderLogicalToWindow(s.renderer, d.x, d.y, &x0, &y0);
            SDL_RenderLogicalToWindow(s.renderer, d.x + d.w, d.y + d.h, &x1, &y1);
            x0 = std::clamp(x0 - 2, 0, ww);
            y0 = std::clamp(y0 - 2, 0, wh);
            x1 = std::clamp(x1 + 2, 0, ww);
            y1 = std::clamp(y1 + 2, 0, wh);
            if (x1 > x0 && y1 > y0) rects.push_back({x0, y0, x1 - x0, y1 - y0});
        }
        s.damage.clear();
        SDL_RenderFlush(s.renderer);
        if (rects.empty() ||
            SDL_UpdateWindowSurfaceRects(s.window, rects.data(), static_cast<int>(rects.size())) == 0)
            return;
    }
    s.damage.clear();
    s.presentAll = false;
    SDL_RenderPresent(s.renderer);
    if (!s.keepsPixels) s.redrawAll = true; // the back buffer's pixels are undefined after a present
}

void Renderer::invalidate() {
    rs().redrawAll = true;
}

void Renderer::setVisible(bool visible) {
    RenderState& s = rs();
    if (visible && !s.visible) s.redrawAll = true;
    s.visible = visible;
}

bool Renderer::visible() {
    return rs().visible;
}

Renderer::Stats Renderer::stats() {
    const RenderState& s = rs();
    return {s.drawnFrames, s.partialFrames, s.skippedFrames};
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
    // The file is closed here, not by SDL_image, so a write that fails at the end (a full
    // disk) is seen.
    SDL_RWops* rw = SDL_RWFromFile(file.c_str(), "wb");
    int rc = rw ? IMG_SavePNG_RW(out, rw, 0) : -1;
    if (rw && SDL_RWclose(rw) != 0) rc = -1;
    if (out != s.surface) SDL_FreeSurface(out);
    if (rc != 0) Log::error("could not write {}: {}", file, IMG_GetError());
    return rc == 0;
}

// On X11 (and drivers other than the platforms' own) the window fills the display as a
// borderless window of the display's size: a real resize that the X server applies with or
// without a window manager. SDL's desktop full-screen there relies on a full-screen-aware
// window manager; without one (bare X, twm) the window keeps its size while SDL draws for the
// display's, and leaving full screen does not give the old size back. On Windows, macOS,
// Wayland and the phones SDL's desktop full-screen is used. Either way the frame follows the
// window's real size through the size events.
void Renderer::toggleFullscreen() {
    RenderState& s = rs();
    if (!s.window) return;
    const char* driver = SDL_GetCurrentVideoDriver();
    const std::string_view d = driver ? driver : "";
    if (d == "windows" || d == "cocoa" || d == "wayland" || d == "android" || d == "uikit") {
        s.fullscreen = !s.fullscreen;
        SDL_SetWindowFullscreen(s.window, s.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
        s.redrawAll = true;
        return;
    }
    if (!s.fullscreen) {
        SDL_Rect display{};
        int index = SDL_GetWindowDisplayIndex(s.window);
        if (index < 0 || SDL_GetDisplayBounds(index, &display) != 0) {
            Log::warn("full screen: the display's size is unknown: {}", SDL_GetError());
            return;
        }
        SDL_GetWindowPosition(s.window, &s.windowed.x, &s.windowed.y);
        SDL_GetWindowSize(s.window, &s.windowed.w, &s.windowed.h);
        SDL_SetWindowBordered(s.window, SDL_FALSE);
        SDL_SetWindowPosition(s.window, display.x, display.y);
        SDL_SetWindowSize(s.window, display.w, display.h);
        SDL_RaiseWindow(s.window);
    } else {
        SDL_SetWindowSize(s.window, s.windowed.w, s.windowed.h);
        SDL_SetWindowPosition(s.window, s.windowed.x, s.windowed.y);
        SDL_SetWindowBordered(s.window, SDL_TRUE);
    }
    s.fullscreen = !s.fullscreen;
    s.redrawAll = true;
}

bool Renderer::fullscreen() {
    return rs().fullscreen;
}

void Renderer::setOverlay(const std::string& name, int priority, std::function<void(SDL_Renderer*)> fn,
                          bool recorded) {
    auto& ov = rs().overlays;
    ov.erase(std::remove_if(ov.begin(), ov.end(), [&](auto& o) { return o.name == name; }), ov.end());
    if (fn) ov.push_back({name, priority, std::move(fn), recorded});
    rs().redrawAll = true;
    std::stable_sort(ov.begin(), ov.end(), [](auto& a, auto& b) { return a.priority < b.priority; });
}

void Renderer::setCloseHook(const std::string& name, std::function<void(SDL_Renderer*)> fn) {
    rs().closeHooks[name] = std::move(fn);
}

void Renderer::install() {
    Engine::get().setHook(Engine::Stage::Render, "render", [] {
        if (rs().renderer && rs().visible && (!rs().surface || drawOffscreenEveryFrame)) drawFrame();
    });
}

} // namespace engine
