/*
 * Runs the game one frame at a time and owns the current scene. frame() moves the clocks on, then
 * calls the scene, the scheduler and the hooks in a fixed order, and changes scene only at the
 * end. loadScene() just stores a name, which switchScene() later turns into a fresh scene filled
 * by the builder registered under it. Time, Input and Scheduler are shared by the whole process,
 * so shutdown() resets them along with the engine's own state.
 */
#include "engine/core/engine.h"

#include <algorithm>

#include "engine/core/input.h"
#include "engine/core/log.h"
#include "engine/core/services.h"

namespace engine {

Engine& Engine::get() {
    // Never destroyed at exit: objects of a scene still standing then would reach services that
    // are gone. Services::shutdown() tears the scene down while everything works.
    static Engine* e = new Engine();
    // The shutdown entry clears this flag, so the next get() after a shutdown registers the same
    // engine again.
    static bool registered = false;
    if (!registered) {
        registered = true;
        Services::add("engine", ServiceStage::Scene, [] {
            e->shutdown();
            registered = false;
        });
    }
    return *e;
}

void Engine::registerScene(const std::string& name, SceneBuilder builder) {
    builders_[name] = std::move(builder);
}

bool Engine::hasScene(const std::string& name) const {
    return builders_.count(name) > 0;
}

void Engine::loadScene(const std::string& name) {
    if (!hasScene(name)) {
        Log::error("no scene named \"{}\"", name);
        return;
    }
    pendingScene_ = name;
}

bool Engine::loadSceneNow(const std::string& name) {
    if (!hasScene(name)) {
        Log::error("no scene named \"{}\"", name);
        return false;
    }
    pendingScene_ = name;
    switchScene();
    return true;
}

Scene& Engine::scene() {
    if (!scene_) scene_ = std::make_unique<Scene>("empty");
    return *scene_;
}

void Engine::setHook(Stage stage, const std::string& name, std::function<void()> fn) {
    auto& list = hooks_[stage];
    for (auto& [n, f] : list)
        if (n == name) {
            f = std::move(fn);
            return;
        }
    list.emplace_back(name, std::move(fn));
}

void Engine::clearHook(Stage stage, const std::string& name) {
    auto& list = hooks_[stage];
    list.erase(std::remove_if(list.begin(), list.end(), [&](auto& p) { return p.first == name; }),
               list.end());
}

void Engine::runHooks(Stage stage) {
    auto it = hooks_.find(stage);
    if (it == hooks_.end()) return;
    // Size and entry are read afresh on each pass, so a hook added to this stage by a running one
    // still runs this time.
    for (std::size_t i = 0; i < it->second.size(); ++i) {
        auto fn = it->second[i].second; // a hook may replace hooks while it runs
        if (fn) fn();
    }
}

void Engine::frame(float dt) {
    Scene& s = scene();
    Time::deltaTime = dt;
    Time::time += dt;
    if (headless && !externalRealtime) Time::realtime += dt;
    ++Time::frameCount;

    Input::beginFrame();
    runHooks(Stage::Input);
    s.runStarts();

    physicsAccumulator_ += dt;
    int steps = 0;
    const double step = Time::fixedDeltaTime;
    // The small margin lets a sum that rounding left just short of a step still count. With a step
    // of 0.02, a dt of 0.05 runs two steps and carries 0.01 over; a dt of 1 stops after ten, and
    // the remaining 0.8 is dropped below.
    while (physicsAccumulator_ + 1e-9 >= step && steps < 10) {
        physicsAccumulator_ -= step;
        Time::fixedTime += step;
        ++steps;
        s.runFixedUpdates();
        runHooks(Stage::PhysicsStep);
        Scheduler::runPhysicsStage();
    }
    if (steps == 10) physicsAccumulator_ = 0; // a long stall is not caught up

    s.runStarts();
    s.runUpdates();
    Scheduler::runFrameStage();
    runHooks(Stage::AfterUpdate);
    s.runLateUpdates();
    runHooks(Stage::Render);
    Scheduler::runEndOfFrameStage();
    s.flushDestroyed();
    runHooks(Stage::FrameEnd);
    switchScene();
    runHooks(Stage::FrameDone);
}

void Engine::switchScene() {
    if (pendingScene_.empty()) return;
    // Taken out before any callback runs, so a loadScene() made by a hook, a destroy callback or
    // the builder is kept for the next switch.
    std::string name = std::move(pendingScene_);
    pendingScene_.clear();
    runHooks(Stage::SceneUnload);
    if (scene_) scene_->teardown();
    scene_.reset();
    scene_ = std::make_unique<Scene>(name);
    physicsAccumulator_ = 0;
    // The scene is still empty here; its builder runs after these hooks.
    runHooks(Stage::SceneLoaded);
    builders_[name](*scene_);
    Log::debug("scene \"{}\" loaded", name);
}

void Engine::setApplicationPaused(bool paused) {
    if (paused_ == paused) return;
    paused_ = paused;
    if (Input::listener) Input::listener({paused ? OutsideEvent::Kind::Pause : OutsideEvent::Kind::Resume});
    scene().broadcastPause(paused);
}

void Engine::setApplicationFocus(bool focused) {
    if (Input::listener)
        Input::listener({focused ? OutsideEvent::Kind::FocusGained : OutsideEvent::Kind::FocusLost});
    scene().broadcastFocus(focused);
}

void Engine::shutdown() {
    runHooks(Stage::SceneUnload);
    if (scene_) scene_->teardown();
    scene_.reset();
    // Comes after the teardown, so work that its callbacks scheduled is dropped too. Builders and
    // hooks stay registered.
    Scheduler::clear();
    pendingScene_.clear();
    physicsAccumulator_ = 0;
    paused_ = false;
    quitRequested_ = false;
    externalRealtime = false;
    Input::reset();
    Time::reset();
}

} // namespace engine
