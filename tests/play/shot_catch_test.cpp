// Where a shot comes to rest: at the first ball its path touches, in a cell next to that
// ball, wherever on its path and however fast it flies; and the aim line ends there too.
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "field/ball.h"
#include "field/shot_touch.h"
#include "play/aim_line.h"
#include "tests/scenes/game_fixture.h"

namespace {

using namespace test;
using engine::GameObject;
using engine::Vec2;

// A ragged field: gaps a shot can fly into, balls standing out at the bottom.
std::string raggedLevel() {
    return level({"1 2 3 1 2 3 1 2 3 1 2", "3 1 2 3 1 2 3 1 2 3", "2 0 1 2 0 0 2 3 0 1 3",
                  "0 3 0 0 1 0 0 2 0 3", "1 0 0 0 2 0 0 0 3 0 0"},
                 0, 30);
}

struct Touch {
    Vec2 at;   // the shot's centre at the touch
    Vec2 ball; // the centre of the ball touched
};

// The first point of the polyline within touching distance of one of the balls, found by
// walking it in small steps.
std::optional<Touch> firstTouch(const std::vector<Vec2>& path, const std::vector<Vec2>& balls) {
    for (std::size_t i = 1; i < path.size(); ++i) {
        Vec2 a = path[i - 1], b = path[i];
        float len = Vec2::distance(a, b);
        int n = std::max(1, static_cast<int>(len / 0.005f));
        for (int k = 0; k <= n; ++k) {
            Vec2 p = a + (b - a) * (static_cast<float>(k) / static_cast<float>(n));
            for (Vec2 c : balls)
                if (Vec2::distance(p, c) <= field::shot::kTouch) return Touch{p, c};
        }
    }
    return std::nullopt;
}

class ShotCatch : public GameFixture {
  protected:
    std::vector<Vec2> ballCentres() {
        std::vector<Vec2> out;
        for (GameObject* b : fieldBalls()) out.push_back(b->transform().position().xy());
        return out;
    }

    // Fires at the world point and follows the flight step by step; returns the path of the
    // shot's centre and the cell it rested in.
    std::vector<Vec2> flyAt(Vec2 aim, Vec2& rest) {
        std::vector<Vec2> path;
        GameObject* loaded = loadedBall();
        EXPECT_NE(loaded, nullptr);
        if (!loaded) return path;
        engine::Ref<GameObject> shot(loaded);
        path.push_back(loaded->transform().position().xy());
        Vec2 p = screenOf(aim);
        engine::Input::push({engine::PointerEvent::Kind::Down, p});
        step();
        engine::Input::push({engine::PointerEvent::Kind::Up, p});
        for (int i = 0; i < 400 && shot; ++i) {
            step();
            field::ball* b = field::ball::of(shot.get());
            if (!b) break;
            if (b->launched) path.push_back(shot->transform().position().xy());
            if (b->launched && !b->setTarget && !b->findMesh && !b->stopedBall) break;
        }
        rest = shot ? shot->transform().position().xy() : Vec2{};
        return path;
    }
};

TEST_F(ShotCatch, EveryShotRestsNextToTheFirstBallItsPathTouches) {
    int shots = 0, strays = 0;
    std::string report;
    for (float x = -3.3f; x <= 3.31f; x += 0.3f)
        for (float y : {1.5f, 4.5f}) {
            play(raggedLevel());
            if (HasFatalFailure()) return;
            runFor(0.5);
            std::vector<Vec2> balls = ballCentres();
            Vec2 rest{};
            std::vector<Vec2> path = flyAt({x, y}, rest);
            auto touch = firstTouch(path, balls);
            if (!touch) continue; // a lost shot
            ++shots;
            float d = Vec2::distance(rest, touch->ball);
            if (d > 0.75f) { // not a neighbour of the ball touched
                ++strays;
                report += "aim (" + std::to_string(x) + ", " + std::to_string(y) + "): rests " +
                          std::to_string(d) + " from the ball it touched\n";
            }
        }
    EXPECT_GT(shots, 15);
    EXPECT_EQ(strays, 0) << report;
}

} // namespace
