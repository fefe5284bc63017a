#pragma once
// The windows and buttons around the level map: the level info window "readyToPlay"
// (`NewMapGuankaInfo`, also in the game scene), the energy window "physicalLess"
// (`NewMapPhysical`) and `NewMapBut`, which acts by the name of the object it sits on.
#include <string>
#include <string_view>

#include "engine/core/behaviour.h"

namespace engine::ui {
class Text;
}

namespace map {

// The translation of a key in the current language.
std::string translate(std::string_view key);

// A short message in a small box for 1.5 s; a request while it is up is ignored.
struct MessageBox {
    engine::Ref<engine::GameObject> windView;
    engine::Ref<engine::ui::Text> windText;
    static constexpr double kSeconds = 1.5;
    // False when the box was already up (nothing changes then).
    bool show(engine::Behaviour& owner, std::string text);
    bool shown() const;
};

class NewMapBut : public engine::Behaviour {
  public:
    engine::Ref<engine::GameObject> windView; // the message box
    engine::Ref<engine::ui::Text> windText;   // its text
    // The iPhone build asks for a rating before level 2 is first played; the Android build
    // (this one) does not.
    static inline bool iPhonePlatform = false;

    // The button's action, chosen by its object's name: "mapBack", "readyGoBut", "physicalLess".
    void clickAction();
    // Click sound; hides the button's own object (a window's backdrop closes the window).
    void dismissMask();
    void addPhysicalLife(int n);
    // "Don't have enough times today".
    void walletAction();
    // "The AD failed to play. Please try again later".
    void physicalAction();
    void emptyAction() {}

  private:
    void message(std::string_view key);
    void energyVideo();
};

class NewMapPhysical : public engine::Behaviour {
  public:
    engine::Ref<engine::ui::Text> tapText, butText, adCountText;
    void onEnable() override;
    void onDisable() override;
};

class NewMapGuankaInfo : public engine::Behaviour {
  public:
    engine::Ref<engine::GameObject> readyLight1, readyLight2, readyLight3;
    engine::Ref<engine::ui::Text> readyText, readyScore, tapText, butText;

    // Fills the window with a level's stars, number and best score.
    void guankaInfo(int stars, int guankaid);
    // Hides the window and goes to the map.
    void goToMap();
    // "Play" in the game scene: the level is loaded already; one life is spent and the window
    // goes 0.5 s later.
    void gameAgain();

    void onEnable() override;
    void onDisable() override;
};

// The back key of the start page: it closes the window on top, or quits the game.
class StartPageBack : public engine::Behaviour {
  public:
    void update() override;
};

// Closes the window on top of the scene's "Canvas" (the back key); false when none is open.
bool closeTopWindow();
// The name of the window open on top of the scene, or "" when none is.
std::string openWindowName();
// Whether an object's name is one of the game's windows.
bool isWindowName(std::string_view name);

} // namespace map
