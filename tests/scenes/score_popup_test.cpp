// The floating score labels: credits won together never stack into one unreadable row of
// digits, and no label reaches behind a side wall.
#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/ui/text.h"
#include "tests/scenes/game_fixture.h"

namespace {

using namespace test;

class ScorePopup : public GameFixture {
  protected:
    struct Shown {
        engine::Rect box; // what the digits cover, in "CanvasScore" units
        int value;
    };
    std::vector<Shown> shown() {
        std::vector<Shown> out;
        for (auto& o : scene().objects()) {
            if (o->name() != "PopupScore" || o->pendingDestroy()) continue;
            auto* text = o->getComponent<engine::ui::Text>();
            engine::Vec2 size = text->preferredSize();
            engine::Vec2 k = o->transform().localScale();
            engine::Vec3 at = o->transform().localPosition();
            float w = size.x * k.x, h = size.y * k.y;
            out.push_back({{at.x - w / 2, at.y - h / 2, w, h}, std::stoi(text->text())});
        }
        return out;
    }
    static bool overlap(const engine::Rect& a, const engine::Rect& b) {
        return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
    }
    // The side walls' inner faces in "CanvasScore" units.
    float wallFace() {
        engine::Vec2 s = screenOf({ms().wallInnerX, 0});
        return s.x - engine::Input::kScreenWidth / 2;
    }
    void expectReadable(int credited) {
        std::vector<Shown> now = shown();
        int sum = 0;
        for (std::size_t i = 0; i < now.size(); ++i) {
            sum += now[i].value;
            EXPECT_GE(now[i].box.x, -wallFace()) << now[i].value;
            EXPECT_LE(now[i].box.x + now[i].box.w, wallFace()) << now[i].value;
            for (std::size_t j = i + 1; j < now.size(); ++j)
                EXPECT_FALSE(overlap(now[i].box, now[j].box)) << now[i].value << " and " << now[j].value;
        }
        EXPECT_EQ(sum, credited);
    }
};

// Rows of falling balls burst one a frame, a cell apart; the rows cross the whole field, so
// the outer ones burst against the walls. A burst ball and a pot credit 50 and 250 too.
TEST_F(ScorePopup, CreditsWonTogetherStayReadableAndInsideTheWalls) {
    play(level({"3 3 3", "3 3"}));
    ASSERT_GT(ms().wallInnerX, 0);
    const int before = play::mainscript::score;
    int credited = 0;
    for (float y : {1.f, 0.42f, -0.16f}) {
        for (int col = 0; col < 11; ++col) {
            ms().PopupScore(100, {-3.5f + 0.67f * col + (y < 0.5f ? 0.33f : 0.f), y, 0}, false);
            credited += 100;
            step();
            expectReadable(credited);
        }
    }
    ms().PopupScore(50, {3.8f, 2.f, 0}, false);
    ms().PopupScore(250, {-3.7f, 2.f, 0}, true);
    credited += 300;
    step();
    expectReadable(credited);
    EXPECT_EQ(play::mainscript::score - before, credited);
}

// Credits won apart keep their own labels.
TEST_F(ScorePopup, CreditsWonApartKeepTheirOwnLabels) {
    play(level({"3 3 3", "3 3"}));
    ms().PopupScore(100, {-2.5f, 1, 0}, false);
    ms().PopupScore(50, {2.5f, 1, 0}, false);
    ms().PopupScore(200, {0, -2, 0}, false);
    step();
    std::vector<int> values;
    for (const Shown& s : shown()) values.push_back(s.value);
    std::sort(values.begin(), values.end());
    EXPECT_EQ(values, (std::vector<int>{50, 100, 200}));
    expectReadable(350);
}

} // namespace
