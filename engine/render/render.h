#pragma once
// The world renderer: an orthographic camera and sprites sorted by sorting layer, order in
// layer, then depth. Textures come from SVG or PNG art under data/art/, rasterised at the
// size the screen needs.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/math.h"

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Surface;

namespace engine {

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

class SpriteRenderer : public Component {
  public:
    explicit SpriteRenderer(std::string sprite = {}, Vec2 size = {1, 1});
    // Art name under data/art without extension ("ball_red"); empty draws nothing.
    const std::string& sprite() const { return sprite_; }
    void setSprite(std::string name) { sprite_ = std::move(name); }
    // Size in world units (before the transform's scale).
    Vec2 size{1, 1};
    Color color = Color::white();
    std::string sortingLayer = "Default";
    int orderInLayer = 0;
    bool flipX = false;

  private:
    std::string sprite_;
};

// A filled shape drawn without art (aim dots, debug marks, flashes).
class ShapeRenderer : public Component {
  public:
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
    static bool exists(const std::string& name);
    static void clear();
};

// The drawing target: a window or an off-screen software frame of 720 × 1280 canvas pixels.
class Renderer {
  public:
    static bool openWindow(int w, int h, const std::string& title);
    static bool openOffscreen(int w = 720, int h = 1280);
    static void close();
    static SDL_Renderer* sdl();
    static bool isOpen();
    static bool offscreen();
    // Draws the scene's world and then every registered overlay (the UI canvases).
    static void drawFrame();
    static void present();
    static bool savePng(const std::string& file);
    static void toggleFullscreen();
    // Overlays are drawn after the world, in the order of their priority.
    static void setOverlay(const std::string& name, int priority, std::function<void(SDL_Renderer*)> fn);
    // Called before the renderer is destroyed, so caches can drop what they made with it.
    static void setCloseHook(const std::string& name, std::function<void(SDL_Renderer*)> fn);
    static void install(); // registers the render stage
    // Off-screen frames are drawn only when asked (drawFrame) unless this is set.
    static inline bool drawOffscreenEveryFrame = false;
};

} // namespace engine
