#pragma once
// Small builders for the UI objects the scenes put together: a picture and a label.
// Positions are canvas units relative to the parent's centre, y up.
#include <string>

#include "engine/core/math.h"
#include "engine/text/layout.h"

namespace engine {
class GameObject;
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

} // namespace scenes
