/*
 * Builds a UI object under a parent and puts one graphic on it, a picture or a text. image returns
 * the object, label the text component, so callers can go on adjusting what they got.
 */
#include "scenes/widgets.h"

#include "engine/core/scene.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace scenes {

using engine::GameObject;
namespace ui = engine::ui;

GameObject* image(engine::Scene& s, const std::string& name, GameObject* parent, engine::Vec2 at,
                  engine::Vec2 size, const std::string& art, engine::Color color, bool taps) {
    GameObject* o = ui::createUiObject(s, name, parent, at, size);
    auto* img = o->addComponent<ui::Image>(art, color);
    img->raycastTarget = taps;
    return o;
}

ui::Text* label(engine::Scene& s, const std::string& name, GameObject* parent, engine::Vec2 at,
                engine::Vec2 size, const std::string& text, float fontSize, bool bold,
                engine::text::HAlign align) {
    GameObject* o = ui::createUiObject(s, name, parent, at, size);
    auto* t = o->addComponent<ui::Text>(text, fontSize);
    t->setAlignment(align, engine::text::VAlign::Middle);
    // A font size of 30 may shrink to 18 and never grows past 30.
    t->setBestFit(true, fontSize * 0.6f, fontSize);
    t->style.wrap = false;
    if (bold) t->style.fontStyle = engine::text::FontStyle::Bold;
    // A label laid over a picture lets the press through to the picture.
    t->raycastTarget = false;
    return t;
}

} // namespace scenes
