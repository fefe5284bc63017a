#pragma once
// The frame loop: input → physics steps → updates → sequences → tweens → late updates →
// render → end of frame → deferred destruction → scene switch.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/scene.h"
#include "engine/core/time.h"

namespace engine {

class Engine {
  public:
    using SceneBuilder = std::function<void(Scene&)>;

    static Engine& get();

    // Scenes are assembled in code by name.
    void registerScene(const std::string& name, SceneBuilder builder);
    bool hasScene(const std::string& name) const;
    // Takes effect at the end of the current frame.
    void loadScene(const std::string& name);
    // Switches at once (start-up and tests); returns false for an unknown name.
    bool loadSceneNow(const std::string& name);
    Scene& scene();
    bool hasActiveScene() const { return scene_ != nullptr; }
    const std::string& pendingScene() const { return pendingScene_; }

    // One frame of dt seconds of game time (and of the real clock when headless).
    void frame(float dt);

    // Systems of the engine's other modules plug into the stages by name; setting a name
    // again replaces the earlier function.
    // FrameDone runs last, after the scene switch, when the frame's state is complete.
    enum class Stage {
        Input,
        PhysicsStep,
        AfterUpdate,
        Render,
        FrameEnd,
        SceneUnload,
        SceneLoaded,
        FrameDone
    };
    void setHook(Stage stage, const std::string& name, std::function<void()> fn);
    void clearHook(Stage stage, const std::string& name);

    void setApplicationPaused(bool paused);
    void setApplicationFocus(bool focused);
    bool applicationPaused() const { return paused_; }

    void requestQuit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }
    // Tears the scene down (every disable and destroy callback runs) and resets the clocks.
    void shutdown();

    // Set while the engine is running without a window (tests, bots, benchmarks).
    bool headless = true;
    // Set when whoever runs the frames sets Time::realtime before each one (a replay); without
    // it a headless frame advances the real clock by its time step.
    bool externalRealtime = false;

  private:
    void runHooks(Stage stage);
    void switchScene();

    std::map<std::string, SceneBuilder> builders_;
    std::unique_ptr<Scene> scene_;
    std::string pendingScene_;
    std::map<Stage, std::vector<std::pair<std::string, std::function<void()>>>> hooks_;
    double physicsAccumulator_ = 0;
    bool paused_ = false;
    bool quitRequested_ = false;
};

inline Scene& currentScene() {
    return Engine::get().scene();
}
inline void destroy(GameObject* obj, double delay = 0) {
    if (obj) obj->scene().destroy(obj, delay);
}

} // namespace engine
