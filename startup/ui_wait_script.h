#pragma once
// The loading screen of the start menu: it covers the menu while its bar runs, with the
// game's logo in the player's language and the one-line privacy agreement with its two links
// (and, until the first completed start, a tick box for it). It leaves when the host has
// reported the install attribution (the bridge calls enterGame), when the bridge's polls time
// out, or when its own bar is full; a player who unticked the agreement is asked first, and
// declining quits the app. It runs once per process: back in the menu later, it is gone at once.
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "bridge/cross_android_object.h"
#include "engine/core/behaviour.h"
#include "engine/ui/graphic.h"
#include "progress/menu_star.h"
#include "startup/textlink.h"

namespace startup {

class UIWaitScript : public engine::Behaviour, public bridge::GameEntry, public progress::LogoSource {
  public:
    static constexpr float kBarWidth = 572; // the bar when full
    static constexpr float kBarHeight = 12;
    static constexpr float kBarStep = 0.572f;     // added each step
    static constexpr double kStepSeconds = 0.01;  // at least, between steps (one frame in practice)
    static constexpr double kFinishSeconds = 0.5; // the full bar shows this long before the screen goes

    // The loading screen has finished, or started finishing, in this process.
    static inline bool hasLoad = false;

    // Scene parts.
    engine::Ref<engine::ui::Image> logoImage;
    std::vector<std::string> logos;          // the iPhone build's logos; not read here
    engine::Ref<engine::ui::Image> progress; // the bar: its width is set, its height stays 12
    float pwidth = 0;
    engine::Ref<Textlink> privatyLabel;               // the agreement line
    engine::Ref<engine::GameObject> privatySelectBut; // the tick box, with an image
    std::array<std::string, 2> privatySelectImage{"tick_off", "tick_on"};
    engine::Ref<engine::GameObject> policyView;                   // the consent prompt
    engine::Ref<engine::GameObject> agreementView;                // the tracking explanation
    engine::Ref<engine::GameObject> appOpenLoading, appOpenImage; // the app-open spinner
    int logoIndex = 0;                                            // the iPhone build's; not read here

    // The logo pictures by slot (60 of them).
    std::vector<std::string> androidLogoNames;
    const std::vector<std::string>& androidLogos() const override { return androidLogoNames; }
    // The slot's picture, or "logo" for a slot the list lacks.
    const std::string& logoFor(int languageIndex) const;

    // The bridge's call once the attribution status is in or its polls timed out: acts once,
    // and only in the start menu.
    void enterGame() override;
    // The tick box's button.
    void agreeBut();
    // The consent prompt's buttons: yes continues, no quits the app.
    void policyViewBut(bool select);
    // The app-open spinner, for the host; the game does not call them.
    void starAppOpenLoading();
    void endAppOpenLoading();
    void emptyAction() {}

    // Entry points of the iPhone build.
    int iOSIDFAHasShow() { return 1; }
    int iOSATTUser() { return 0; }
    void iOSAFBegin() {}
    void iOSLoadPageEnd() {}

    // What the dump shows.
    bool shown() const;
    bool promptShown() const;
    float barWidth() const;

    // How the app quits when the player declines the agreement (the settings are saved first).
    static inline std::function<void()> quitApplication;

    static void resetStatics();

    void start() override;
    void update() override;

  private:
    void refreshLogoAndLine();
    void setBar(float width);
    void startFinish();
    engine::Task progressAnimation();
    engine::Task finishSequence();
    engine::CoroutineId progressId_ = 0;
    engine::CoroutineId finishId_ = 0;
};

} // namespace startup
