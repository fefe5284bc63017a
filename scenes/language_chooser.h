#pragma once
// The language chooser window of the game scene, a child of "Canvas", hidden until the settings
// window opens it.
namespace engine {
class GameObject;
class Scene;
} // namespace engine

namespace scenes {

// Builds "NewGameLanguage" with its backdrop, title, close button, seventeen rows (each with a
// flag, the language's own name and its mark) and tap line; returns it, hidden.
engine::GameObject* buildLanguageChooser(engine::Scene& s, engine::GameObject* canvas);

} // namespace scenes
