#pragma once
// The start page, the map and the game scene's windows, headless, on a stored progress the
// test writes first.
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/store/settings_store.h"
#include "engine/ui/button.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/text.h"
#include "field/sound.h"
#include "map/map_windows.h"
#include "map/new_map.h"
#include "map/settings_windows.h"
#include "progress/keys.h"
#include "progress/menu_star.h"
#include "tests/scenes/game_fixture.h"

namespace test {

inline engine::SettingsStore& store() {
    return engine::SettingsStore::instance();
}

class MapFixture : public GameFixture {
  protected:
    void SetUp() override {
        GameFixture::SetUp();
        store().setInt("Lauched", 1); // not a first start: the lives are the test's
        store().setInt("Music", 1);
        auto play = field::Sound::player;
        field::Sound::player = [this, play](std::string_view clip) {
            sounds.emplace_back(clip);
            if (play) play(clip);
        };
    }
    void TearDown() override {
        field::Sound::player = nullptr;
        GameFixture::TearDown();
    }

    // Progress: levels 1 … won won with the stars given, lives.
    void progress(int maxLevel, int lives, int stars = 1) {
        store().setInt("maxLevel", maxLevel);
        for (int l = 1; l <= maxLevel; ++l) store().setInt(progress::keys::starsCount(l), stars);
        store().setInt("Lifes", lives);
        store().save();
        // The scene that ends writes the lives it holds: the new count goes there too.
        progress::MenuStar::Lifes = lives;
    }
    void open(const std::string& name) {
        ASSERT_TRUE(engine::Engine::get().loadSceneNow(name));
        step();
    }
    // Runs frames until the scene loaded at the end of one of them is this one.
    bool reaches(const std::string& name, double seconds = 1) {
        return runUntil([&] { return scene().name() == name; }, seconds);
    }
    engine::GameObject* window(const std::string& name) { return scene().find("Canvas")->findChild(name); }
    bool shown(const std::string& name) {
        engine::GameObject* w = window(name);
        return w && w->activeSelf();
    }
    // An object by its path from "Canvas" (hidden ones too), or from a root of the scene.
    engine::GameObject* find(const std::string& path) {
        engine::GameObject* canvas = scene().find("Canvas");
        engine::GameObject* o = canvas ? canvas->findChild(path) : nullptr;
        return o ? o : scene().find(path);
    }
    void click(const std::string& path) {
        engine::GameObject* o = find(path);
        ASSERT_NE(o, nullptr) << path;
        o->getComponent<engine::ui::Button>()->click();
    }
    std::string text(const std::string& path) {
        engine::GameObject* o = find(path);
        return o ? o->getComponent<engine::ui::Text>()->text() : "?";
    }
    map::NewMapNode* node(int level) {
        engine::GameObject* o = scene().find("node" + std::to_string(level));
        return o ? o->getComponent<map::NewMapNode>() : nullptr;
    }
    map::NewMapScroll& scroller() { return *scene().find("mapScroll")->getComponent<map::NewMapScroll>(); }
    engine::ui::ScrollView& view() {
        return *scene().find("mapScroll")->getComponent<engine::ui::ScrollView>();
    }

    std::vector<std::string> sounds;
};

} // namespace test
