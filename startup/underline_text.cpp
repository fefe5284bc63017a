/*
 * Draws an underline as a second text label laid over the first and filled with one repeated
 * character. awake picks that character, and showUnderLine hands the component's own label to
 * CreateLink, which builds or fetches the overlay, fits its row and wires the click. awake has to
 * run before CreateLink, or a Center line is drawn with the default underscore.
 */
#include "startup/underline_text.h"

#include <cmath>

#include "engine/core/random.h"
#include "engine/core/scene.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"

namespace startup {

void UnderLineText::awake() {
    // Replaces whatever string was set before. A type changed later has no effect until awake runs
    // again.
    underLineText.assign(1, underLineType == UnderLineType::Center ? '-' : '_');
}

void UnderLineText::showUnderLine() {
    if (autoLink) CreateLink(text.get());
}

void UnderLineText::CreateLink(engine::ui::Text* label, std::function<void()> onClick) {
    if (!label) return;
    engine::GameObject& owner = label->gameObject();
    engine::ui::Text* copy = linkText_.get();
    if (!copy) {
        // A copy of the label: the same look, laid over it, taking no taps.
        engine::GameObject* o = owner.scene().create("Underline", &owner);
        o->addComponent<engine::ui::RectTransform>();
        copy = o->addComponent<engine::ui::Text>();
        copy->style = label->style;
        copy->color = label->color;
        copy->raycastTarget = false;
        linkText_ = copy;
    }
    engine::GameObject& line = copy->gameObject();
    line.setName("Underline");
    // The kept underline may still hang under the label of an earlier call, so it moves to this
    // one.
    if (line.transform().parent() != &owner.transform())
        line.transform().setParent(&owner.transform(), false);
    line.transform().setLocalScale({1, 1});
    auto* rt = line.getComponent<engine::ui::RectTransform>();
    rt->setAnchors({0, 0}, {1, 1});
    rt->setPivot(label->rectTransform().pivot());
    line.transform().setLocalPosition({0, 0, 0});
    rt->setOffsets({0, 0}, {0, 0}); // with the label's pivot this keeps the position at zero

    // One character is measured first, in the copy's own style, to learn how many fit.
    copy->setText(underLineText);
    float one = copy->preferredWidth();
    // A label 95 wide with a character 10 wide gives 9.5, rounded to the even 10, and the row
    // starts with one already, so it holds 11. At 85 wide, 8.5 rounds to 8 and the row holds 9. A
    // character without width gives n = 0, which avoids the division and leaves a single
    // character.
    int n = one > 0 ? engine::roundHalfEven(label->preferredWidth() / one) : 0;
    std::string row = underLineText;
    for (int i = 0; i < n; ++i) row += underLineText;
    copy->setText(row);

    if (onClick) {
        auto* button = button_.get();
        if (!button) {
            button = owner.getComponent<engine::ui::Button>();
            if (!button) button = owner.addComponent<engine::ui::Button>();
            button_ = button;
        }
        // Without this, each repeated call would add another action and one tap would run them
        // all. A call without an action skips this block and leaves the earlier one connected.
        if (clickId_) button->onClick.remove(clickId_);
        clickId_ = button->onClick.add(std::move(onClick));
    }
}

} // namespace startup
