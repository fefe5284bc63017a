#pragma once
// The windows of the map and of the game scene that come with the map: the level info window
// "readyToPlay", the energy window "physicalLess", the rating window "scoreView", the
// settings window "NewGameSet", the tip windows "Tutorial" and "PreTutorial", and the lives
// display. Each window is a child of "Canvas", built hidden, with a backdrop over the whole
// screen that takes every tap around it.
#include "engine/core/math.h"

namespace engine {
class GameObject;
class Scene;
} // namespace engine

namespace scenes {

// On the map "Play" starts the chosen level and a tap around the window closes it; in the
// game scene "Play" starts the loaded level and closing goes to the map.
engine::GameObject* buildInfoWindow(engine::Scene& s, engine::GameObject* canvas, bool inGame);
engine::GameObject* buildEnergyWindow(engine::Scene& s, engine::GameObject* canvas);
engine::GameObject* buildRatingWindow(engine::Scene& s, engine::GameObject* canvas);
// The settings window of the game scene; its language button opens the scene's language
// chooser "NewGameLanguage". The caller gives it its energy window.
engine::GameObject* buildSettingsWindow(engine::Scene& s, engine::GameObject* canvas);
engine::GameObject* buildTutorialWindow(engine::Scene& s, engine::GameObject* canvas);
engine::GameObject* buildPreTutorialWindow(engine::Scene& s, engine::GameObject* canvas);
// The heart, the lives count and the time to the next life, in a pill of the given width.
engine::GameObject* buildLivesDisplay(engine::Scene& s, engine::GameObject* parent, engine::Vec2 at);
// The gold balance, a coin and the count.
engine::GameObject* buildGoldDisplay(engine::Scene& s, engine::GameObject* parent, engine::Vec2 at);

// The tip pictures of the first levels (levels 1 to 8, 11, 15, 17, 26, 41); their lines are
// i18n::tipKey.
const char* tipPicture(int entry);
inline constexpr int kTipCount = 13;

} // namespace scenes
