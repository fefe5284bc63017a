#pragma once
// The world renderer: an orthographic camera and sprites sorted by sorting layer, order in
// layer, then depth. Textures come from SVG or PNG art under data/art/, rasterised at the
// size the screen needs.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/math.h"
#include "engine/render/output.h"

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Surface;

namespace engine {

class DrawList;

class Camera : public Component {
  public:
    float orthographicSize = 5.f; // half the visible height in world units
    Color background = Color::rgba8(24, 32, 64);
    static Camera* main();
    void awake() override;
    void onDestroy() override;
    // The 720 × 1280 screen (top-left origin, y down) to world units and back.
    Vec2 screenToWorld(Vec2 screen) const;
    Vec2 worldToScreen(Vec2 world) const;
    float pixelsPerUnit() const;
};

// Named sorting layers, drawn in this order.
class SortingLayers {
  public:
    static void set(std::vector<std::string> names);
    static int index(const std::string& name); // 0 for unknown names
};

// What draws in the world goes up whenever a sprite or shape is made or goes, so the renderer
// knows when the list of what it draws needs looking at again.
class Drawables {
  public:
    static uint64_t version() { return version_; }
    static void changed() { ++version_; }

  private:
    static inline uint64_t version_ = 0;
};

class SpriteRenderer : public Component {
  public:
    explicit SpriteRenderer(std::string sprite = {}, Vec2 size = {1, 1});
    ~SpriteRenderer() override { Drawables::changed(); }
    // Art name under data/art without extension ("ball_red"); empty draws nothing.
    const std::string& sprite() const { return sprite_; }
    void setSprite(std::string name) {
        sprite_ = std::move(name);
        drawnWith_ = nullptr;
        ++artChanges_;
    }
    // Goes up with every setSprite, so that what was drawn with the art knows.
    uint32_t artChanges() const { return artChanges_; }
    // Size in world units (before the transform's scale).
    Vec2 size{1, 1};
    Color color = Color::white();
    std::string sortingLayer = "Default";
    int orderInLayer = 0;
    bool flipX = false;

  private:
    friend SDL_Texture* spriteTexture(SpriteRenderer& s, SDL_Renderer* r, int w, int h, bool* isExact);
    std::string sprite_;
    uint32_t artChanges_ = 0;
    // The texture it was last drawn with, kept while its art, size and the textures stay.
    SDL_Texture* drawnWith_ = nullptr;
    int drawnW_ = 0, drawnH_ = 0;
    uint64_t drawnGeneration_ = 0;
};

// The sprite's art at exactly w × h output pixels (Textures::exact), looked up once while it stays;
// `isExact` says whether it is that size already or a stand-in of a stepped size.
SDL_Texture* spriteTexture(SpriteRenderer& s, SDL_Renderer* r, int w, int h, bool* isExact = nullptr);

// A filled shape drawn without art (aim dots, debug marks, flashes).
class ShapeRenderer : public Component {
  public:
    ShapeRenderer() { Drawables::changed(); }
    ~ShapeRenderer() override { Drawables::changed(); }
    enum class Kind { Circle, Rect } kind = Kind::Circle;
    Vec2 size{1, 1};
    Color color = Color::white();
    std::string sortingLayer = "Default";
    int orderInLayer = 0;
};

class Textures {
  public:
    // A texture of the named art rasterised at least w × h pixels; null when the art is
    // missing (logged once per name).
    static SDL_Texture* get(SDL_Renderer* r, const std::string& name, int w, int h);
    // The art rasterised at exactly w × h pixels, so that it is copied to the screen without
    // scaling. A size is made once and kept (a few sizes a piece of art); a size that is not
    // asked for a few frames running (a tween's) gets get()'s stepped sizes instead.
    static SDL_Texture* exact(SDL_Renderer* r, const std::string& name, int w, int h,
                              bool* isExact = nullptr);
    // Goes up whenever a texture made here is destroyed, so that what keeps one knows.
    static uint64_t generation();
    static bool exists(const std::string& name);
    static void clear();
};

// Whether the name OpenGL gives its rasteriser (GL_RENDERER) is one that draws on the CPU.
bool isSoftwareRasteriser(const std::string& glRenderer);

// The drawing target: a window or an off-screen software frame of 720 × 1280 canvas pixels.
class Renderer {
  public:
    [[nodiscard]] static bool openWindow(int w, int h, const std::string& title);
    [[nodiscard]] static bool openOffscreen(int w = 720, int h = 1280);
    static void close();
    static SDL_Renderer* sdl();
    static bool isOpen();
    // Output pixels per canvas pixel, and where the canvas's top-left corner lands on the output
    // (the letterbox): the frame is drawn at this size, not scaled afterwards.
    static OutputMapping output();
    static bool offscreen();
    // Draws the scene's world and then every registered overlay (the UI canvases): records the
    // frame, compares it with the one before and draws only what changed (nothing when the
    // frame is the same; in a software window only the changed areas).
    static void drawFrame();
    // The list the frame is being recorded into (for recorded overlays while they run).
    static DrawList& drawList();
    // Shows the frame if anything was drawn since the last present.
    static void present();
    // The kept layer (on unless turned off): the world's first commands that stand still (the
    // background, the field at rest) drawn into a texture once, their areas copied from it.
    static void setKeptLayer(bool on);
    struct KeptLayerStats {
        std::size_t commands = 0; // what the layer holds now
        uint64_t made = 0;        // times it was drawn
    };
    static KeptLayerStats keptLayer();
    // Plays the last frame's list again over the whole target, every command drawn (nothing
    // from the kept layer): what a frame drawn afresh looks like, to compare with.
    static void drawLastFrameInFull();
    // The window's pixels were lost (exposed, resized): the next frame is drawn in full.
    static void invalidate();
    // A hidden or minimised window is not drawn.
    static void setVisible(bool visible);
    static bool visible();
    struct Stats {
        uint64_t drawn = 0, partial = 0, skipped = 0;
    };
    static Stats stats();
    [[nodiscard]] static bool savePng(const std::string& file);
    static void toggleFullscreen();
    static bool fullscreen();
    // Overlays are drawn after the world, in the order of their priority. A recorded overlay
    // draws into drawList(); any other draws on the renderer itself, and while there is one
    // every frame is drawn in full.
    static void setOverlay(const std::string& name, int priority, std::function<void(SDL_Renderer*)> fn,
                           bool recorded = false);
    // Called before the renderer is destroyed, so caches can drop what they made with it.
    static void setCloseHook(const std::string& name, std::function<void(SDL_Renderer*)> fn);
    static void install(); // registers the render stage
    // Off-screen frames are drawn only when asked (drawFrame) unless this is set.
    static inline bool drawOffscreenEveryFrame = false;
    // Off-screen frames are drawn as a software window's are: only what changed, over the
    // frame before.
    static inline bool offscreenKeepsPixels = false;
};

} // namespace engine
