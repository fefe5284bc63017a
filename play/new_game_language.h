#pragma once
// The language chooser `NewGameLanguage`: seventeen rows, one per language 1 to 17, each with
// its selection mark; choosing a row stores the language at once and moves the mark. Nothing
// else is translated again at that moment: each window takes the new language the next time it
// is shown (the chooser's own title too).
#include <array>
#include <string>

#include "engine/core/behaviour.h"
#include "engine/ui/text.h"

namespace play {

// The languages the chooser offers: numbers 1 to 17.
inline constexpr int kChooserRows = 17;

class NewGameLanguage : public engine::Behaviour {
  public:
    // The chooser of the current scene, shown or hidden (it is made hidden, before its first
    // awakening); null when the scene has none.
    static inline NewGameLanguage* Instance = nullptr;
    NewGameLanguage() { Instance = this; }
    ~NewGameLanguage() override;

    // The selection marks `languageJepanese` … `languageBengal`, the mark of number k at k − 1.
    std::array<engine::Ref<engine::GameObject>, kChooserRows> marks;
    engine::Ref<engine::ui::Text> titleText;
    engine::Ref<engine::ui::Text> tapText;

    // A row's button: stores the language and shows only that row's mark.
    void changeAction(int index);
    // The close button.
    void languageCloseAction();
    // The backdrop's button: it only swallows taps.
    void emptyAction() {}

    // The mark names, by language number ("languageJepanese" for 1); "" outside 1 to 17.
    static const char* markName(int index);

    // The dump's view of the chooser of the current scene: "null" when there is none, else
    // {"open", "mark" (the language number whose mark shows, or null), "title"}.
    static std::string report();

    void onEnable() override;
    void start() override;
    void onDisable() override;
};

} // namespace play
