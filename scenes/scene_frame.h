#pragma once
// The objects every scene starts with, in the order the scenes rely on: the app-state
// holder first (it loads the stored progress when it is created), then the music and
// sound sources and the camera.
namespace engine {
class GameObject;
class Scene;
} // namespace engine

namespace scenes {

struct SceneFrame {
    engine::GameObject* appState;  // "MenuStar"
    engine::GameObject* music;     // "Music"
    engine::GameObject* soundBase; // "SoundBase"
    engine::GameObject* camera;    // "Main Camera"
};

// Creates the four objects (no behaviours yet: a scene adds those after its own objects).
SceneFrame createSceneFrame(engine::Scene& s);

// The looping music and the effects source on the frame's sound objects.
void addSceneAudio(const SceneFrame& frame);

} // namespace scenes
