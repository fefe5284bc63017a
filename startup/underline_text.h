#pragma once
// Underlines an ordinary text label by laying a row of underscores (or dashes, for a line
// through the middle) over it: a copy of the label named "Underline", stretched over the
// label, holding as many of the character as the label's text is wide, plus one.
#include <functional>
#include <string>

#include "engine/core/behaviour.h"
#include "engine/ui/event.h"
#include "engine/ui/text.h"

namespace engine::ui {
class Button;
}

namespace startup {

enum class UnderLineType { Bottom = 0, Center = 1 };

class UnderLineText : public engine::Behaviour {
  public:
    UnderLineText() = default;
    explicit UnderLineText(UnderLineType type, engine::ui::Text* label = nullptr)
        : underLineType(type), text(label) {}

    UnderLineType underLineType = UnderLineType::Bottom;
    engine::Ref<engine::ui::Text> text; // the label to underline
    bool autoLink = true;               // showUnderLine draws the underline
    std::string underLineText = "_";    // the repeated character

    // The underline's own label, made on first use.
    engine::ui::Text* linkText() const { return linkText_.get(); }

    // Sets the character from the type: "-" through the middle, "_" at the bottom.
    void awake() override;

    // Underlines `text` when autoLink is set.
    void showUnderLine();
    // Underlines a label (nothing without one); a click action, when given, makes the label
    // a button that calls it. Calling it again reuses the underline and fits it to the
    // label's current width.
    void CreateLink(engine::ui::Text* label, std::function<void()> onClick = {});

  private:
    engine::Ref<engine::ui::Text> linkText_;
    engine::Ref<engine::ui::Button> button_;
    engine::ui::Event<>::Id clickId_ = 0;
};

} // namespace startup
