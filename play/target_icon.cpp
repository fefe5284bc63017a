#include "play/target_icon.h"

#include "engine/ui/graphic.h"
#include "field/level_data.h"
#include "play/counter.h"

namespace play {

void TargetIcon::refresh() {
    auto* image = gameObject().getComponent<engine::ui::Image>();
    int32_t target = Counter::currentTarget();
    // Any other target keeps the picture the icon has.
    if (image && target >= 0 && target < 2 && static_cast<std::size_t>(target) < targets.size())
        image->setSprite(targets[static_cast<std::size_t>(target)]);
    // The level's colours in their order, repeated when it has fewer than the icon's balls.
    const auto& colors = field::LevelData::colorsDict;
    bool top = target == static_cast<int32_t>(field::Target::Top) && !colors.empty();
    for (std::size_t i = 0; i < balls.size(); ++i) {
        engine::GameObject* b = balls[i].get();
        if (!b) continue;
        b->setActive(top);
        if (!top) continue;
        if (auto* ball = b->getComponent<engine::ui::Image>())
            ball->setSprite("ball_" + std::string(field::colorName(colors[i % colors.size()])));
    }
}

void TargetIcon::onEnable() {
    refresh();
}

void TargetIcon::start() {
    refresh();
}

} // namespace play
