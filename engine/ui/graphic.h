#pragma once
// What UI objects draw: images and text labels. Every graphic fills its object's rectangle
// and may take taps (raycastTarget).
#include <string>

#include "engine/core/gameobject.h"
#include "engine/core/math.h"

struct SDL_Renderer;

namespace engine {
class DrawList;
}

namespace engine::ui {

class RectTransform;

// How a graphic is being drawn this time.
struct DrawContext {
    SDL_Renderer* renderer = nullptr; // makes the textures
    DrawList* list = nullptr;         // takes what is drawn
    Affine screenFromLocal;           // the object's space to the 720 × 1280 screen
    float pixelScale = 1;             // output pixels per screen unit
    Color tint = Color::white();
};

class Graphic : public Component {
  public:
    Color color = Color::white();
    // Takes taps: a press on it goes to the UI (and not to the game), even when nothing
    // handles it, so panels block what lies under them.
    bool raycastTarget = true;

    // The object's RectTransform (added when missing, as on creation).
    RectTransform& rectTransform();
    void awake() override; // a graphic that overrides this calls it too
    Rect rect() const;
    virtual void draw(const DrawContext& ctx) = 0;
};

class Image : public Graphic {
  public:
    enum class Type { Simple, Filled };
    enum class FillMethod { Horizontal, Vertical };
    enum class FillOrigin { Start, End }; // Start: left or bottom

    Image() = default;
    explicit Image(std::string sprite, Color c = Color::white()) : sprite_(std::move(sprite)) { color = c; }

    // Art name under data/art without extension; empty draws a plain rectangle of the colour.
    const std::string& sprite() const { return sprite_; }
    void setSprite(std::string name) { sprite_ = std::move(name); }
    Type type = Type::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    FillOrigin fillOrigin = FillOrigin::Start;
    float fillAmount = 1; // 0…1, Filled images only
    bool preserveAspect = false;

    // The art's own size (its SVG width and height, or PNG pixels); zero when missing.
    Vec2 nativeSize() const;
    // Sizes the rectangle to the art's own size.
    void setNativeSize();

    void draw(const DrawContext& ctx) override;

  private:
    std::string sprite_;
};

// The size of a piece of art (cached; zero when it is missing or unreadable).
Vec2 artNativeSize(const std::string& name);

} // namespace engine::ui
