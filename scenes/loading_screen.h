#pragma once
// The loading screen of the start menu "menu", on a canvas of its own above the menu: the
// background, the logo of the player's language, the bar, the agreement line with its tick
// box, the app-open spinner, the consent prompt "policyView" and the tracking explanation
// "agreementView" (hidden).
#include <string>
#include <vector>

namespace engine {
class GameObject;
class Scene;
} // namespace engine

namespace scenes {

// Builds the loading screen; returns its object (the one that carries the loading screen's
// behaviour), which the menu's bridge opens the game through.
engine::GameObject* buildLoadingScreen(engine::Scene& scene);

// The logo picture of each slot 0 to 59 (the slot a language's logo is found at).
const std::vector<std::string>& logoSlots();

// The dump's "loading" section: {"shown", "bar", "hasLoad", "prompt", "tick", "agree",
// "links": [{"address", "x", "y"}]} in the start menu (x, y: the screen point of each link
// box's centre, for scripts to tap), null elsewhere.
std::string loadingReport();

} // namespace scenes
