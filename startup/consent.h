#pragma once
// The two small windows of the loading screen:
//   AgreementSelect, the consent prompt "Enter The Game？", shown when loading ends while the
//   player has unticked the agreement: yes continues into the game, no quits the app;
//   Agreement, the tracking explanation before a system tracking request, which only the
//   iPhone build's start shows; here it is built and kept hidden.
// Both set their texts from the current language each time they are shown.
#include "engine/core/behaviour.h"
#include "engine/ui/text.h"

namespace startup {

class AgreementSelect : public engine::Behaviour {
  public:
    engine::Ref<engine::ui::Text> title, content, yesText, noText;
    engine::Ref<engine::GameObject> noBut; // carries the underline of the no button's label

    // Texts of the current language, the "No" underlined.
    void onEnable() override;
};

class Agreement : public engine::Behaviour {
  public:
    engine::Ref<engine::ui::Text> agreementTitle, agreementText1, agreementText2, agreementText3,
        agreementButText;
    engine::Ref<engine::GameObject> waitView; // the loading screen

    void onEnable() override;  // texts of the current language, and the click
    void onDisable() override; // the click
    void nextButAction();
    void tapAction();
    void iOSShowIDFAView() {}
};

} // namespace startup
