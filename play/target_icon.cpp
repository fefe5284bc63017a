#include "play/target_icon.h"

#include "engine/ui/graphic.h"
#include "play/counter.h"

namespace play {

void TargetIcon::refresh() {
    auto* image = gameObject().getComponent<engine::ui::Image>();
    int32_t target = Counter::currentTarget();
    // Any other target keeps the picture the icon has.
    if (image && target >= 0 && target < 2 && static_cast<std::size_t>(target) < targets.size())
        image->setSprite(targets[static_cast<std::size_t>(target)]);
}

void TargetIcon::onEnable() {
    refresh();
}

void TargetIcon::start() {
    refresh();
}

} // namespace play
