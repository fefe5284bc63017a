/*
 * Gives the bridge tests a scene to open, a host that follows a written script, and ways to read
 * back what the bridge asked of it. A test calls useHost() first, if it wants a host, then open(),
 * which builds the bridge and runs one frame, and then moves time on with step() or runFor().
 * Settings live in memory and the process-wide state is reset around each test, so no test sees
 * another's language, host or journal.
 */
#pragma once
// A scene with the bridge, its video overlay and, when asked, a loading screen; the host
// journal read back by method.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "bridge/cross_android_object.h"
#include "bridge/scripted_host.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/store/settings_store.h"
#include "engine/ui/canvas.h"
#include "progress/menu_star.h"
#include "tests/support/engine_fixture.h"

namespace test {

using namespace bridge;

inline engine::SettingsStore& store() {
    return engine::SettingsStore::instance();
}

// Counts how often the bridge sends the player on into the game, so a second entry shows as 2.
struct FakeLoading : engine::Behaviour, GameEntry {
    int entered = 0;
    void enterGame() override { ++entered; }
};

inline HostScript script(std::string_view text) {
    auto parsed = parseHostScript(text);
    // The failure carries the parser's message; std::get then throws, so no test runs on with a
    // bad script.
    if (auto* e = std::get_if<std::string>(&parsed)) ADD_FAILURE() << *e;
    return std::get<HostScript>(parsed);
}

class BridgeFixture : public test::EngineFixture {
  protected:
    void SetUp() override {
        EngineFixture::SetUp();
        engine::SettingsStore::useMemory();
        progress::resetProcessState();
        bridge::resetProcessState();
    }
    void TearDown() override {
        EngineFixture::TearDown();
        bridge::resetProcessState();
        // Opening the bridge can switch the log off for the whole process.
        engine::Log::setEnabled(true);
    }
    // HostLink owns the host; the returned pointer is for changing it before open(), as with
    // missingClass.
    ScriptedHost* useHost(std::string_view rules) {
        auto h = std::make_unique<ScriptedHost>(script(rules));
        ScriptedHost* raw = h.get();
        HostLink::install(std::move(h));
        return raw;
    }
    // A scene with the bridge (and a loading screen when asked); runs its first frame.
    CrossAndroidObject* open(bool withLoading = false, const std::string& name = "menu") {
        auto& e = engine::Engine::get();
        e.registerScene(name, [withLoading](engine::Scene& s) {
            engine::GameObject* canvas = s.create("Canvas");
            canvas->addComponent<engine::ui::Canvas>(10);
            engine::GameObject* loading = nullptr;
            if (withLoading) {
                loading = s.create("Loading");
                loading->addComponent<FakeLoading>();
            }
            createBridge(s, canvas, loading);
        });
        e.loadSceneNow(name);
        step();
        return CrossAndroidObject::Instance.get();
    }
    // Looks in the current scene each time; null when it was opened without a loading screen.
    FakeLoading* loading() {
        engine::GameObject* o = scene().find("Loading");
        return o ? o->getComponent<FakeLoading>() : nullptr;
    }
    bool overlayUp() { return scene().find("UIWait") != nullptr; }
    std::vector<std::string> calledMethods() {
        std::vector<std::string> out;
        for (auto& c : HostLink::calls()) out.push_back(c.method);
        return out;
    }
    std::vector<double> callTimes(std::string_view method) {
        std::vector<double> out;
        for (auto& c : HostLink::calls())
            if (c.method == method) out.push_back(c.time);
        return out;
    }
    // Rounds to whole frames: 14.9 s is 894 steps. Without the 0.5, a product just under a whole
    // number would lose a frame.
    void runFor(double seconds) { steps(static_cast<int>(seconds * 60 + 0.5)); }
};

} // namespace test
