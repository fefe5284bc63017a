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

uint64_t& sortingVersion() {
    static uint64_t v = 0;
    return v;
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
    uint64_t overlaysVersion = 0; // goes up with every change of the overlays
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
    OutputMapping mapping; // the output the last frame was drawn for
    // The kept layer: the first commands of the world (the clear, the background, the field at
    // rest) drawn once into a texture of the output's size, made again only when one of them
    // changes; a frame copies its damaged areas from it and draws only what follows on top.
    struct Layer {
        SDL_Texture* texture = nullptr;
        int w = 0, h = 0;
        std::size_t count = 0;     // the commands it holds (0: none); they match the last frame's
        std::size_t candidate = 0; // how many commands the frame before kept from its own before
        uint64_t generation = 0;   // Textures::generation() when drawn
        uint64_t made = 0;         // times drawn
    } layer;
    bool layerOn = true;
};
RenderState& rs() {
    static RenderState s;
    return s;
}

void dropLayer(RenderState& s) {
    if (s.layer.texture) SDL_DestroyTexture(s.layer.texture);
    s.layer.texture = nullptr;
    s.layer.count = s.layer.candidate = 0;
    s.layer.w = s.layer.h = 0;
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
    ++sortingVersion();
}
int SortingLayers::index(const std::string& name) {
    auto& n = sortingNames();
    auto it = std::find(n.begin(), n.end(), name);
    return it == n.end() ? 0 : static_cast<int>(it - n.begin());
}

SpriteRenderer::SpriteRenderer(std::string sprite, Vec2 sz) : size(sz), sprite_(std::move(sprite)) {
    Drawables::changed();
}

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
        bool exact = false;
        uint64_t usedAt = 0; // the frame that last asked for it (exact sizes)
    };
    std::vector<Sized> textures;
    // The exact sizes asked for lately and the frames they were asked in without a break: a
    // size is made once it has been asked for a few frames running (a tween asks for each of
    // its sizes once and is drawn from the stepped sizes meanwhile).
    struct Asked {
        int w, h;
        uint64_t first, last;
    };
    std::vector<Asked> asked;
};
// Frames drawn so far: how exact sizes tell a tween from a size that stays.
uint64_t& textureGeneration() {
    static uint64_t g = 1;
    return g;
}
uint64_t& frameNumber() {
    static uint64_t n = 0;
    return n;
}
// A piece of art keeps this many exact sizes (a window at two sizes, a ball and its pop).
constexpr std::size_t kExactSizes = 4;
// A size asked for this many frames running is made exactly; the first size of a piece of art
// at once.
constexpr uint64_t kSettleFrames = 6;
constexpr std::size_t kAskedSizes = 8;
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

namespace {
// The texture of the art at w × h pixels (0 × 0: the picture's own size), made when missing.
Art::Sized* sized(SDL_Renderer* r, Art& art, const std::string& name, int w, int h, bool exact) {
    for (Art::Sized& t : art.textures)
        if (t.r == r && t.w == w && t.h == h && t.exact == exact) return &t;
    SDL_Texture* tex = nullptr;
    if (!art.found) {
        if (missingArt().insert(name).second)
            Log::warn("no art named \"{}\" in {}", name, Resources::dataDir().string());
    } else {
        SDL_Surface* surf = nullptr;
        if (art.svg) {
            SDL_RWops* rw = SDL_RWFromFile(art.path.c_str(), "rb");
            if (rw) surf = IMG_LoadSizedSVG_RW(rw, w, h);
            if (rw) SDL_RWclose(rw);
        } else {
            surf = IMG_Load(art.path.c_str());
        }
        if (surf && exact && (surf->w != w || surf->h != h)) {
            // A picture that is not SVG is scaled to the size once, here.
            SDL_Surface* to = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
            SDL_Surface* from = to ? SDL_ConvertSurfaceFormat(surf, SDL_PIXELFORMAT_ARGB8888, 0) : nullptr;
            if (!from || SDL_SoftStretchLinear(from, nullptr, to, nullptr) != 0) {
                SDL_FreeSurface(to);
                to = nullptr;
            }
            SDL_FreeSurface(from);
            SDL_FreeSurface(surf);
            surf = to;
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
    art.textures.push_back({r, w, h, tex, exact});
    return &art.textures.back();
}
} // namespace

SDL_Texture* Textures::get(SDL_Renderer* r, const std::string& name, int w, int h) {
    if (!r || name.empty()) return nullptr;
    Art& art = artNamed(name);
    return sized(r, art, name, art.svg ? bucket(w) : 0, art.svg ? bucket(h) : 0, false)->tex;
}

uint64_t Textures::generation() {
    return textureGeneration();
}

SDL_Texture* spriteTexture(SpriteRenderer& s, SDL_Renderer* r, int w, int h, bool* isExact) {
    if (s.drawnWith_ && s.drawnW_ == w && s.drawnH_ == h && s.drawnGeneration_ == textureGeneration()) {
        if (isExact) *isExact = true;
        return s.drawnWith_;
    }
    bool exact = false;
    SDL_Texture* tex = Textures::exact(r, s.sprite(), w, h, &exact);
    if (isExact) *isExact = exact;
    // A stand-in of a stepped size is looked up again, until the exact one is made.
    s.drawnWith_ = exact ? tex : nullptr;
    s.drawnW_ = w;
    s.drawnH_ = h;
    s.drawnGeneration_ = textureGeneration();
    return tex;
}

SDL_Texture* Textures::exact(SDL_Renderer* r, const std::string& name, int w, int h, bool* isExact) {
    if (isExact) *isExact = false;
    if (!r || name.empty()) return nullptr;
    w = std::clamp(w, 1, 4096);
    h = std::clamp(h, 1, 4096);
    Art& art = artNamed(name);
    const uint64_t now = frameNumber();
    for (Art::Sized& t : art.textures)
        if (t.r == r && t.exact && t.w == w && t.h == h) {
            t.usedAt = now;
            if (isExact) *isExact = true;
            return t.tex;
        }
    if (!art.found) return get(r, name, w, h);
    const bool firstSize = art.asked.empty();
    auto ask = std::find_if(art.asked.begin(), art.asked.end(),
                            [&](const Art::Asked& a) { return a.w == w && a.h == h; });
    if (ask == art.asked.end()) {
        if (art.asked.size() >= kAskedSizes)
            art.asked.erase(
                std::min_element(art.asked.begin(), art.asked.end(),
                                 [](const Art::Asked& a, const Art::Asked& b) { return a.last < b.last; }));
        art.asked.push_back({w, h, now, now});
        ask = art.asked.end() - 1;
    } else if (ask->last + 1 < now) {
        ask->first = now; // asked for again after a break
    }
    ask->last = now;
    if (!firstSize && now - ask->first < kSettleFrames) return get(r, name, w, h); // may be a tween's
    // The oldest exact size makes room; what the last frame drew with it is drawn anew.
    std::size_t kept = 0;
    auto oldest = art.textures.end();
    for (auto it = art.textures.begin(); it != art.textures.end(); ++it)
        if (it->r == r && it->exact) {
            ++kept;
            if (oldest == art.textures.end() || it->usedAt < oldest->usedAt) oldest = it;
        }
    if (kept >= kExactSizes && oldest != art.textures.end()) {
        if (oldest->tex) SDL_DestroyTexture(oldest->tex);
        art.textures.erase(oldest);
        ++textureGeneration();
        Renderer::invalidate();
    }
    Art::Sized* t = sized(r, art, name, w, h, true);
    t->usedAt = now;
    if (isExact) *isExact = true;
    return t->tex;
}

void Textures::clear() {
    ++textureGeneration();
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

// A sprite or shape of the scene, with its world pose as last worked out (kept while neither
// its transform nor a parent's changes) and, for a sprite, the command it was last drawn with
// and what that was made from: a field of resting balls is recorded without working any of
// it out again.
struct Drawable {
    Component* c = nullptr;
    std::size_t seq = 0;
    bool sprite = false;
    bool posed = false;
    uint64_t poseAt = 0; // Transform::poseChangedAt() when the pose was worked out
    Vec3 position{};
    Vec2 scale{1, 1};
    float rotation = 0;
    struct Made {
        uint64_t poseAt, view;
        Vec2 size;
        Color color;
        bool flipX;
        uint32_t art;      // SpriteRenderer::artChanges()
        uint64_t textures; // Textures::generation()
        bool operator==(const Made&) const = default;
    };
    bool recorded = false;
    Made made{};
    DrawList::Command command;
};

struct DrawItem {
    int layer, order;
    float z;
    std::size_t seq;
    uint32_t index; // in the order found
    Drawable* d;
    Vec2 at; // its world position
};

// What every command of the world depends on besides its object: the camera and the output.
struct View {
    Vec3 camera;
    float ppu;
    OutputMapping out;
    bool operator==(const View&) const = default;
};

// SortingLayers::index, for runs of sprites on one layer.
int layerIndex(const std::string& name) {
    static std::string last;
    static int lastIndex = 0;
    static uint64_t version = ~0ull;
    if (version != sortingVersion() || name != last) {
        version = sortingVersion();
        last = name;
        lastIndex = SortingLayers::index(name);
    }
    return lastIndex;
}

void drawWorld(SDL_Renderer* r, DrawList& list) {
    Camera* cam = Camera::main();
    SDL_Color bg = toSdl(cam ? cam->background : Color::black());
    bg.a = 255;
    list.clear(bg);
    if (!cam || !Engine::get().hasActiveScene()) return;
    Scene& scene = Engine::get().scene();
    // The scene's sprites and shapes in the scene's order, found again only when one came or went
    // or the scene's objects changed: most of a field's objects draw nothing.
    static std::vector<Drawable> drawables;
    static const Scene* drawablesScene = nullptr;
    static uint64_t drawablesVersion = ~0ull;
    static std::size_t drawablesObjects = 0;
    if (drawablesScene != &scene || drawablesVersion != Drawables::version() ||
        drawablesObjects != scene.objects().size()) {
        drawablesScene = &scene;
        drawablesVersion = Drawables::version();
        drawablesObjects = scene.objects().size();
        drawables.clear();
        std::size_t seq = 0;
        for (auto& o : scene.objects()) {
            ++seq;
            for (auto& c : o->components()) {
                const bool sprite = componentCast<SpriteRenderer>(c.get()) != nullptr;
                if (!sprite && !componentCast<ShapeRenderer>(c.get())) continue;
                Drawable& d = drawables.emplace_back();
                d.c = c.get();
                d.seq = seq;
                d.sprite = sprite;
            }
        }
    }
    // The draw order of the last frame is tried first: a frame rarely reorders what it draws.
    static std::vector<DrawItem> found, items;
    static std::vector<uint32_t> lastOrder;
    found.clear();
    for (Drawable& d : drawables) {
        GameObject& o = d.c->gameObject();
        if (!d.c->enabled() || o.pendingDestroy() || !o.activeInHierarchy()) continue;
        const Transform& t = o.transform();
        const uint64_t poseAt = t.poseChangedAt();
        if (!d.posed || d.poseAt != poseAt) {
            d.posed = true;
            d.poseAt = poseAt;
            d.position = t.position();
            d.scale = t.lossyScale();
            d.rotation = t.rotation();
        }
        const Vec3 p = d.position;
        const float z = std::isnan(p.z) ? 0.f : p.z; // the order needs every depth comparable
        if (d.sprite) {
            auto* s = static_cast<SpriteRenderer*>(d.c);
            found.push_back({layerIndex(s->sortingLayer), s->orderInLayer, z, d.seq,
                             static_cast<uint32_t>(found.size()), &d, p.xy()});
        } else {
            auto* sh = static_cast<ShapeRenderer*>(d.c);
            found.push_back({layerIndex(sh->sortingLayer), sh->orderInLayer, z, d.seq,
                             static_cast<uint32_t>(found.size()), &d, p.xy()});
        }
    }
    // Sorting layer, order in layer, farther first, then the scene's order (the found order
    // breaks the last ties, so the order is the one a stable sort gives).
    auto before = [](const DrawItem& a, const DrawItem& b) {
        if (a.layer != b.layer) return a.layer < b.layer;
        if (a.order != b.order) return a.order < b.order;
        if (a.z != b.z) return a.z > b.z;
        if (a.seq != b.seq) return a.seq < b.seq;
        return a.index < b.index;
    };
    items.clear();
    if (lastOrder.size() == found.size()) {
        for (uint32_t i : lastOrder) items.push_back(found[i]);
        if (!std::is_sorted(items.begin(), items.end(), before)) items.clear();
    }
    if (items.size() != found.size()) {
        items = found;
        std::sort(items.begin(), items.end(), before);
        lastOrder.resize(items.size());
        for (std::size_t i = 0; i < items.size(); ++i) lastOrder[i] = items[i].index;
    }
    float ppu = cam->pixelsPerUnit();
    const OutputMapping out = Renderer::output();
    // A new camera pose or output: every sprite is recorded anew.
    static View lastView{};
    static uint64_t viewEpoch = 0;
    if (const View view{cam->transform().position(), ppu, out}; viewEpoch == 0 || !(view == lastView)) {
        lastView = view;
        ++viewEpoch;
    }
    for (auto& it : items) {
        Drawable& d = *it.d;
        Vec2 scale = d.scale;
        if (d.sprite) {
            auto* s = static_cast<SpriteRenderer*>(d.c);
            float w = std::fabs(s->size.x * scale.x) * ppu, h = std::fabs(s->size.y * scale.y) * ppu;
            if (w < 0.5f || h < 0.5f || s->color.a <= 0) continue;
            // The command of the frame before, while nothing it was made from changed and its
            // texture stays (one at the exact size: a stand-in is looked up again).
            const Drawable::Made made{d.poseAt,        viewEpoch,          s->size, s->color, s->flipX,
                                      s->artChanges(), textureGeneration()};
            if (d.recorded && d.made == made) {
                list.repeat(d.command);
                continue;
            }
            // Rasterised at the size it lands at on the output, so it is copied, not scaled.
            bool exact = false;
            SDL_Texture* tex = spriteTexture(*s, r, static_cast<int>(std::lround(w * out.scale)),
                                             static_cast<int>(std::lround(h * out.scale)), &exact);
            if (!tex) {
                d.recorded = false;
                continue;
            }
            Vec2 screen = cam->worldToScreen(it.at);
            SDL_Color col = toSdl(s->color);
            SDL_FRect dst{screen.x - w / 2, screen.y - h / 2, w, h};
            int flip = (s->flipX != (scale.x < 0)) ? SDL_FLIP_HORIZONTAL : 0;
            if (scale.y < 0) flip |= SDL_FLIP_VERTICAL;
            list.copy(tex, dst, -d.rotation, static_cast<SDL_RendererFlip>(flip), col);
            d.recorded = exact;
            d.made = made;
            d.command = list.commands().back();
        } else if (auto* sh = static_cast<ShapeRenderer*>(d.c)) {
            Vec2 screen = cam->worldToScreen(it.at);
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
    dropLayer(s);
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

namespace {
// The frame is played in output pixels: the renderer's own scale is off while it plays, and the
// letterbox is set again afterwards for whatever draws on the renderer itself and for the mouse.
class OutputPixels {
  public:
    explicit OutputPixels(SDL_Renderer* r) : r_(r) {
        SDL_RenderGetLogicalSize(r_, &lw_, &lh_);
        if (!lw_ || !lh_) return;
        SDL_RenderSetScale(r_, 1, 1);
        SDL_RenderSetViewport(r_, nullptr);
    }
    ~OutputPixels() {
        if (lw_ && lh_) SDL_RenderSetLogicalSize(r_, lw_, lh_);
    }
    OutputPixels(const OutputPixels&) = delete;
    OutputPixels& operator=(const OutputPixels&) = delete;

  private:
    SDL_Renderer* r_;
    int lw_ = 0, lh_ = 0;
};
} // namespace

OutputMapping Renderer::output() {
    OutputMapping m;
    SDL_Renderer* r = rs().renderer;
    int w = 0, h = 0;
    if (!r || SDL_GetRendererOutputSize(r, &w, &h) != 0 || w <= 0 || h <= 0) return m;
    m.width = w;
    m.height = h;
    // As SDL letterboxes a logical size: the whole width or the whole height, centred.
    const float want = static_cast<float>(kCanvasW) / kCanvasH, real = static_cast<float>(w) / h;
    if (std::fabs(want - real) < 0.0001f) {
        m.scale = static_cast<float>(w) / kCanvasW;
    } else if (want > real) {
        m.scale = static_cast<float>(w) / kCanvasW;
        m.y = static_cast<float>((h - static_cast<int>(std::floor(kCanvasH * m.scale))) / 2);
    } else {
        m.scale = static_cast<float>(h) / kCanvasH;
        m.x = static_cast<float>((w - static_cast<int>(std::floor(kCanvasW * m.scale))) / 2);
    }
    return m;
}

namespace {
// A kept layer holds at least this many commands (fewer cost about what a copy of it does).
constexpr std::size_t kMinKept = 16;

// The pixel format the frame is drawn in, so the layer's pixels are the frame's, bit for bit.
Uint32 targetFormat(const RenderState& s) {
    if (s.surface) return s.surface->format->format;
    if (s.window && s.keepsPixels)
        if (SDL_Surface* w = SDL_GetWindowSurface(s.window)) return w->format->format;
    return SDL_PIXELFORMAT_ARGB8888;
}

// Brings the kept layer up to this frame's list and says what of it the frame may copy. It is
// kept while its commands stay the first ones of each frame; once gone, it is drawn again
// from the commands that stood still for two frames running (so a field that keeps moving is
// drawn as it moves, not into the layer first), never from the overlays' (the UI).
DrawList::Kept keepLayer(RenderState& s, const DrawList& now, const DrawList& before,
                         std::size_t worldCommands, const OutputMapping& out) {
    RenderState::Layer& L = s.layer;
    if (!s.layerOn || !SDL_RenderTargetSupported(s.renderer)) {
        if (L.texture) dropLayer(s);
        return {};
    }
    const std::size_t same = std::min(now.samePrefix(before), worldCommands);
    if (L.count &&
        (L.count > same || L.generation != Textures::generation() || L.w != out.width || L.h != out.height))
        L.count = 0;
    if (same >= kMinKept && same == L.candidate && same >= L.count + kMinKept) {
        if (L.texture && (L.w != out.width || L.h != out.height)) dropLayer(s);
        if (!L.texture) {
            L.texture = SDL_CreateTexture(s.renderer, targetFormat(s), SDL_TEXTUREACCESS_TARGET, out.width,
                                          out.height);
            if (!L.texture) {
                Log::debug("no kept layer: {}", SDL_GetError());
                s.layerOn = false;
                return {};
            }
            SDL_SetTextureBlendMode(L.texture, SDL_BLENDMODE_NONE);
            L.w = out.width;
            L.h = out.height;
        }
        SDL_Texture* target = SDL_GetRenderTarget(s.renderer);
        if (SDL_SetRenderTarget(s.renderer, L.texture) == 0) {
            now.play(s.renderer, out, nullptr, nullptr, same);
            L.count = same;
            L.generation = Textures::generation();
            ++L.made;
        }
        SDL_SetRenderTarget(s.renderer, target);
    }
    L.candidate = same;
    return {L.texture, L.count};
}
} // namespace

void Renderer::drawFrame() {
    RenderState& s = rs();
    SDL_Renderer* r = s.renderer;
    if (!r) return;
    ++frameNumber();
    DrawList& now = s.lists[s.current];
    const DrawList& before = s.lists[1 - s.current];
    now.reset();
    const OutputMapping out = output();
    if (!(out == s.mapping)) { // another size: every texture and pixel is made anew
        s.mapping = out;
        s.redrawAll = true;
    }
    drawWorld(r, now);
    const std::size_t worldCommands = now.commands().size();
    // An overlay may set overlays while it runs: the frame goes on with the ones it started with.
    static std::vector<RenderState::Overlay> overlays;
    static uint64_t overlaysVersion = ~0ull;
    if (overlaysVersion != s.overlaysVersion) {
        overlaysVersion = s.overlaysVersion;
        overlays = s.overlays;
    }
    bool immediate = false;
    for (auto& o : overlays) {
        if (o.recorded && o.fn) o.fn(r);
        immediate = immediate || (!o.recorded && o.fn);
    }
    now.setClip(nullptr);
    const bool changed = !before.sameAs(now);
    if (s.surface || s.redrawAll || immediate || changed) {
        {
            OutputPixels pixels(r);
            const DrawList::Kept kept = keepLayer(s, now, before, worldCommands, out);
            const DrawList::Kept* k = kept.count ? &kept : nullptr;
            const bool keeps = s.surface ? offscreenKeepsPixels : s.keepsPixels;
            if (keeps && !s.redrawAll && !immediate) {
                for (const SDL_FRect& d : now.damageSince(before)) {
                    now.play(r, out, &d, k);
                    s.damage.push_back(d);
                }
                ++s.partialFrames;
            } else {
                now.play(r, out, nullptr, k);
                s.presentAll = true;
            }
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
        // The window's surface has the output's pixels (a software renderer draws into it).
        const OutputMapping& m = s.mapping;
        for (const SDL_FRect& d : s.damage) {
            SDL_Rect o = DrawList::outputRect(d, m);
            int x0 = std::clamp(o.x - 1, 0, m.width), y0 = std::clamp(o.y - 1, 0, m.height);
            int x1 = std::clamp(o.x + o.w + 1, 0, m.width), y1 = std::clamp(o.y + o.h + 1, 0, m.height);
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
    dropLayer(rs()); // a renderer that lost its targets says so this way too
}

void Renderer::setKeptLayer(bool on) {
    rs().layerOn = on;
    if (!on) dropLayer(rs());
}

Renderer::KeptLayerStats Renderer::keptLayer() {
    const RenderState::Layer& L = rs().layer;
    return {L.count, L.made};
}

void Renderer::drawLastFrameInFull() {
    RenderState& s = rs();
    if (!s.renderer) return;
    OutputPixels pixels(s.renderer);
    s.lists[1 - s.current].play(s.renderer, s.mapping);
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
    ++rs().overlaysVersion;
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
