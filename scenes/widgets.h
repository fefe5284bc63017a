#pragma once
// Small builders for the UI objects the scenes put together: a picture, a label and a button's
// handler.
// Positions are canvas units relative to the parent's centre, y up.
#include <functional>
#include <string>

#include "engine/core/gameobject.h"
#include "engine/core/math.h"
#include "engine/text/layout.h"
#include "engine/ui/button.h"

namespace engine {
class Scene;
namespace ui {
class Text;
}
} // namespace engine

namespace scenes {

// A picture (art name; empty draws a plain rectangle of the colour); `taps` makes it take
// the presses that land on it.
engine::GameObject* image(engine::Scene& s, const std::string& name, engine::GameObject* parent,
                          engine::Vec2 at, engine::Vec2 size, const std::string& art,
                          engine::Color color = engine::Color::white(), bool taps = false);

// A one-line label centred vertically, shrinking to fit from the font size down to 60 % of it.
engine::ui::Text* label(engine::Scene& s, const std::string& name, engine::GameObject* parent,
                        engine::Vec2 at, engine::Vec2 size, const std::string& text, float fontSize,
                        bool bold = true, engine::text::HAlign align = engine::text::HAlign::Center);

// A click on the object calls `action` on the behaviour while the behaviour lives: a member
// function of it (`&NewGameSet::setCloseAction`) or a callable taking it. The object's button is
// added when it has none.
template <class B, class F>
engine::ui::Button* onClick(engine::GameObject* o, engine::Ref<B> behaviour, F action) {
    auto* button = o->getComponent<engine::ui::Button>();
    if (!button) button = o->addComponent<engine::ui::Button>();
    button->onClick.add([behaviour, action] {
        if (B* b = behaviour.get()) std::invoke(action, *b);
    });
    return button;
}
template <class B, class F> engine::ui::Button* onClick(engine::GameObject* o, B* behaviour, F action) {
    return onClick(o, engine::Ref<B>(behaviour), std::move(action));
}

} // namespace scenes
