#include "startup/link_keys.h"

#include <string>

#include "engine/core/engine.h"
#include "engine/ui/button.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "startup/textlink.h"

namespace startup {

namespace {

bool sameBox(const engine::Rect& a, const engine::Rect& b) {
    return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}

} // namespace

void LinkKeys::lateUpdate() {
    auto* label = gameObject().getComponent<Textlink>();
    if (!label) return;
    const std::vector<HyperlinkInfo>& links = label->currentHyperlinks();
    // A link that runs over two lines is reached at its first piece; a tap anywhere on it works as before.
    std::size_t count = 0;
    for (const HyperlinkInfo& link : links) {
        if (link.BoxList.empty()) continue;
        const engine::Rect box = link.BoxList.front();
        if (count == keys_.size()) {
            engine::GameObject* o = engine::ui::createUiObject(
                gameObject().scene(), "link" + std::to_string(count + 1), &gameObject(), {}, {box.w, box.h});
            o->addComponent<engine::ui::Image>("", engine::Color{1, 1, 1, 0});
            auto* button = o->addComponent<engine::ui::Button>();
            button->pressScale = 1; // nothing to see shrink: the ring shows the press
            engine::Ref<Textlink> owner(label);
            engine::Ref<engine::GameObject> self(o);
            button->onClick.add([owner, self] {
                Textlink* l = owner.get();
                engine::GameObject* k = self.get();
                if (!l || !k) return;
                const engine::Vec3 at = k->transform().localPosition();
                l->tapAt({at.x, at.y});
            });
            keys_.push_back({o, {}});
        }
        Key& key = keys_[count++];
        engine::GameObject* o = key.object.get();
        if (!o || sameBox(key.box, box)) continue;
        key.box = box;
        o->transform().setLocalPosition({box.x + box.w / 2, box.y + box.h / 2, 0});
        if (auto* rect = o->getComponent<engine::ui::RectTransform>()) rect->setSize({box.w, box.h});
        o->setActive(true);
    }
    // Links that went away (a text with fewer of them) take their buttons along.
    for (std::size_t i = count; i < keys_.size(); ++i)
        if (engine::GameObject* o = keys_[i].object.get()) o->setActive(false);
}

} // namespace startup
