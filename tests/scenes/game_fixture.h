#pragma once
// Builds the game scene from a level text, headless, so a scene test is a few lines:
//
//   play(level({"3 3 3", "3 3"}));      // a Vertical level, field scrolled, status Playing
//   shootAt({0, 3});                    // press and release at a world point
//   runFor(2);
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "app/boot.h"
#include "engine/core/engine.h"
#include "engine/core/input.h"
#include "engine/core/time.h"
#include "engine/physics/physics.h"
#include "engine/render/render.h"
#include "engine/store/settings_store.h"
#include "engine/tween/tween.h"
#include "field/ball.h"
#include "field/creator_ball.h"
#include "field/field_layers.h"
#include "field/field_templates.h"
#include "field/grid.h"
#include "field/level_data.h"
#include "play/game_play.h"
#include "play/mainscript.h"
#include "progress/init_script.h"
#include "progress/menu_star.h"
#include "scenes/scenes.h"
#include "tests/support/engine_fixture.h"

namespace test {

// A level file: key lines, then one map row per string.
inline std::string level(std::initializer_list<std::string> rows, int mode = 0, int moves = 30,
                         std::string stars = "100/500/1000") {
    std::string t = "MODE " + std::to_string(mode) + "\nSIZE 11/70\nLIMIT 0/" + std::to_string(moves) +
                    "\nCOLOR LIMIT 3\nSTARS " + stars + "\n";
    for (const std::string& r : rows) t += r + "\n";
    return t;
}

class GameFixture : public EngineFixture {
  protected:
    void SetUp() override {
        EngineFixture::SetUp();
        static const bool started = [] {
            app::Boot boot;
            boot.quiet = true;
            return app::startEngine(boot);
        }();
        ASSERT_TRUE(started);
        app::resetProcessState(1);
        engine::SettingsStore::useMemory();
    }
    void TearDown() override {
        EngineFixture::TearDown();
        field::creatorBall::levelFileOverride.reset();
        std::error_code ec;
        for (auto& f : files_) std::filesystem::remove(f, ec);
    }

    std::filesystem::path writeLevel(const std::string& text) {
        static std::atomic<int> n{0};
        auto path = std::filesystem::path(::testing::TempDir()) /
                    ("quillory_level_" + std::to_string(::getpid()) + "_" + std::to_string(n++) + ".txt");
        std::ofstream(path, std::ios::binary) << text;
        files_.push_back(path);
        return path;
    }

    // Loads the game scene on the level text and, unless told otherwise, runs until the
    // field's opening scroll has ended and the launcher is loaded.
    void play(const std::string& levelText, bool settle = true) {
        scenes::playLevelFile(writeLevel(levelText));
        ASSERT_TRUE(engine::Engine::get().loadSceneNow("game"));
        step(); // the scene starts
        if (!settle) return;
        ASSERT_TRUE(runUntil([&] { return loadedBall() != nullptr; }, 5))
            << "the launcher never loaded a ball";
    }

    play::mainscript& ms() { return *play::mainscript::Instance; }
    field::creatorBall& creator() { return *field::creatorBall::Instance; }
    field::GameState status() { return play::GamePlay::GameStatus(); }

    // Runs frames until pred holds (true) or the time is up (false).
    bool runUntil(const std::function<bool()>& pred, double seconds) {
        double end = engine::Time::time + seconds;
        while (engine::Time::time < end) {
            if (pred()) return true;
            step();
        }
        return pred();
    }
    void runFor(double seconds) {
        double end = engine::Time::time + seconds;
        while (engine::Time::time < end) step();
    }

    // The ball loaded in the launcher and ready to fire.
    engine::GameObject* loadedBall() {
        if (!play::mainscript::Instance) return nullptr;
        field::Grid* cat = ms().catapult();
        engine::GameObject* b = cat ? cat->Busy() : nullptr;
        field::ball* bb = field::ball::of(b);
        return bb && bb->newBall && !bb->setTarget ? b : nullptr;
    }

    std::vector<engine::GameObject*> fieldBalls() {
        std::vector<engine::GameObject*> out;
        for (auto& o : scene().objects())
            if (o->layer() == field::layers::Ball && !o->pendingDestroy() && field::ball::of(o.get()))
                out.push_back(o.get());
        return out;
    }

    // The field ball in a cell of the map (map row, column), or null.
    engine::GameObject* ballAt(int row, int col) {
        int gridRow = field::LevelData::mode == field::ModeGame::Rounded ? row + 6 : row;
        field::Grid* cell = creator().GetSquare(gridRow, col);
        if (!cell) return nullptr;
        for (engine::GameObject* b : fieldBalls())
            if (engine::Vec3::distance(b->transform().position(), cell->transform().position()) < 0.1f)
                return b;
        return nullptr;
    }

    engine::Vec2 screenOf(engine::Vec2 world) { return engine::Camera::main()->worldToScreen(world); }

    // Press and release at a world point, as a finger would.
    void shootAt(engine::Vec2 world) {
        engine::Vec2 p = screenOf(world);
        engine::Input::push({engine::PointerEvent::Kind::Down, p});
        step();
        engine::Input::push({engine::PointerEvent::Kind::Up, p});
        step();
        step(); // a release in a frame without a physics step fires in the next one
    }

    // Waits for a loaded ball, shoots at the point and waits until the shot has been
    // handled (its after-shot sequence ended).
    void shootAndSettle(engine::Vec2 world, double seconds = 6) {
        ASSERT_TRUE(runUntil([&] { return loadedBall() != nullptr; }, 3)) << "no ball to shoot";
        int before = play::mainscript::shots;
        shootAt(world);
        ASSERT_EQ(play::mainscript::shots, before + 1) << "the release did not fire";
        ASSERT_TRUE(runUntil([&] { return !ms().book.newBall && !ms().book.checkBall; }, seconds))
            << "the shot never settled";
    }

  private:
    std::vector<std::filesystem::path> files_;
};

} // namespace test
