#pragma once
// The tutorial's two tip windows.
//
// "PreTutorial" (the game scene's info button) shows the picture of the level's mode: how a
// Vertical level and how a Rounded level is won. "Tutorial" (the start page's info button)
// shows the tip of one of the first levels: a picture and a line of text each.
#include <string>
#include <vector>

#include "engine/core/behaviour.h"

namespace engine::ui {
class Image;
class Text;
} // namespace engine::ui

namespace play {

class PreTutorial : public engine::Behaviour {
  public:
    std::vector<std::string> pictures; // by level mode: Vertical, Rounded, Animals
    engine::Ref<engine::ui::Image> picture;

    // The close button.
    void Stop();

    void onEnable() override;
    void onDisable() override;
};

class Tutorial : public engine::Behaviour {
  public:
    // The tips of levels 1 to 8, 11, 15, 17, 26 and 41, in that order: the picture and the
    // line's key in the texts table (the key is the English line).
    std::vector<std::string> labels;
    std::vector<std::string> pictures;
    engine::Ref<engine::ui::Text> label;
    engine::Ref<engine::ui::Image> picture;
    engine::Ref<engine::ui::Text> tapText; // "Tap to continue"
    bool filled = false;                   // the first showing in this scene chose the tip

    // The entry of a level's tip, or -1 when the level has none.
    static int tipIndex(int level);
    // The level the window explains: the one being played, else the next one to play.
    static int levelShown();

    // The close button.
    void Stop();

    void onEnable() override;
    void onDisable() override;
};

} // namespace play
