#pragma once
// The game scene with its reward windows, opened straight away or by playing, and the host
// journal read back by method.
#include <memory>
#include <string>
#include <vector>

#include "bridge/host.h"
#include "bridge/scripted_host.h"
#include "engine/locale/locale.h"
#include "engine/ui/text.h"
#include "progress/keys.h"
#include "rewards/balance_display.h"
#include "rewards/cash_out.h"
#include "rewards/money_window.h"
#include "rewards/reward_windows.h"
#include "rewards/window_support.h"
#include "tests/scenes/game_fixture.h"

namespace test {

class WindowsFixture : public GameFixture {
  protected:
    void SetUp() override {
        GameFixture::SetUp();
        engine::setDeviceLocale("en-US");
        rewards::resetProcessState();
    }
    void TearDown() override {
        GameFixture::TearDown();
        bridge::HostLink::install(std::make_unique<bridge::NoHost>());
        engine::setDeviceLocale("");
    }
    engine::SettingsStore& store() { return engine::SettingsStore::instance(); }

    // A host whose videos end as the rules say ("video fail").
    void useHost(std::string_view rules) {
        auto parsed = bridge::parseHostScript(rules);
        ASSERT_TRUE(std::holds_alternative<bridge::HostScript>(parsed));
        bridge::HostLink::install(
            std::make_unique<bridge::ScriptedHost>(std::get<bridge::HostScript>(parsed)));
    }
    int calls(std::string_view method, std::string_view firstArg = {}) {
        int n = 0;
        for (auto& c : bridge::HostLink::calls()) {
            if (c.method != method) continue;
            if (!firstArg.empty()) {
                auto* s = c.args.empty() ? nullptr : std::get_if<std::string>(&c.args[0]);
                if (!s || *s != firstArg) continue;
            }
            ++n;
        }
        return n;
    }

    // A small level to stand in (one red row); the field settles before a window opens.
    void playSmall(int moves = 30) { play(level({"3 1 3 1 3 1 3 1 3 1 3"}, 0, moves)); }

    engine::GameObject* windowObject(std::string_view name) {
        return scene().find("Canvas")->findChild(name);
    }
    template <class T> T* open(std::string_view name) {
        EXPECT_TRUE(play::GamePlay::openWindow(name));
        step(); // shown
        step(); // first-show steps
        return windowObject(name)->getComponent<T>();
    }
    // A label of a window, by its object's path under the window.
    std::string textAt(std::string_view window, std::string_view path) {
        engine::GameObject* o = windowObject(window)->findChild(path);
        auto* t = o ? o->getComponent<engine::ui::Text>() : nullptr;
        return t ? t->text() : "<none>";
    }
    // Presses a button by its path, as a player's tap.
    void press(std::string_view path) {
        auto at = engine::Input::locateByName(path);
        ASSERT_TRUE(at.has_value()) << "nothing to tap at " << path;
        engine::Input::push({engine::PointerEvent::Kind::Down, *at});
        step();
        engine::Input::push({engine::PointerEvent::Kind::Up, *at});
        step();
    }
    // The scene that a load asked for takes effect at the end of the frame.
    std::string sceneAfterFrame() {
        step();
        return scene().name();
    }
};

} // namespace test
