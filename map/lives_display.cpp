/*
 * Copies the life counter's strings and the gem balance onto labels in the late update, writing a
 * label only when its text differs.
 */
#include "map/lives_display.h"

#include "engine/ui/text.h"
#include "progress/lifes_add_counter.h"
#include "progress/menu_star.h"

namespace map {

void LivesDisplay::lateUpdate() {
    progress::LIFESAddCounter* c = counter.get();
    // Without a counter both labels keep their last text.
    if (!c) return;
    if (engine::ui::Text* t = count.get(); t && t->text() != c->lifeNumText) t->setText(c->lifeNumText);
    if (engine::ui::Text* t = time.get(); t && t->text() != c->text) t->setText(c->text);
}

void GoldDisplay::lateUpdate() {
    std::string text = std::to_string(progress::MenuStar::Gems);
    if (engine::ui::Text* t = gems.get(); t && t->text() != text) t->setText(text);
}

} // namespace map
