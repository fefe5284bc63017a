#pragma once
// The settings window `NewGameSet` of the game scene and the rating window `NewScore` of the
// map.
#include <array>
#include <cstdint>

#include "engine/core/behaviour.h"

namespace engine::ui {
class Text;
}
namespace startup {
class UnderLineText;
}

namespace map {

class NewGameSet : public engine::Behaviour {
  public:
    engine::Ref<engine::GameObject> physicalObject; // the game scene's energy window
    engine::Ref<engine::GameObject> videoOpen;      // the sound switch's "on" mark
    engine::Ref<engine::ui::Text> menuText, returnText, retryText, languageText, tapText;
    engine::Ref<startup::UnderLineText> privacy_but, team_but; // the page buttons' underlines
    engine::Ref<engine::ui::Text> lab_privacy, lab_team;
    engine::Ref<startup::UnderLineText> gdprUnder; // the privacy-options button
    engine::Ref<engine::ui::Text> lab_gdpr;        // its caption

    void setCloseAction(); // "Return"
    void homePageAction(); // "Menu"
    void reloadAction();   // "Retry"
    void videoAction();    // the sound switch
    void languageAction(); // the language button: hides this window (the chooser opens)
    void showPrivacyPage();
    void showTeamPage();
    void GDPRButAction();
    void emptyAction() {}

    // Whether the privacy-options button takes presses (false while the form is up).
    bool gdprPressable() const;

    void onEnable() override;
    void onDisable() override;

  private:
    void setGdprPressable(bool on);
};

class NewScore : public engine::Behaviour {
  public:
    engine::Ref<engine::ui::Text> titleText, butText;
    std::array<engine::Ref<engine::GameObject>, 5> stars; // star1 … star5
    engine::Ref<engine::GameObject> butActive;
    engine::Ref<engine::GameObject> scoreHand;
    int32_t starNumber = 0;

    void starClickAction(int index);
    void butClickAction();

    void onEnable() override;
    void onDisable() override;
};

} // namespace map
