// The bot's aim search: the field as a model, where a shot along a direction comes to rest
// (the flight's own touch rule), what it would burst and drop there, and the fan of angles
// tried to find the best cell.
#include "tools/bot/bot.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>

#include <fmt/format.h>

#include "app/boot.h"
#include "engine/audio/audio.h"
#include "engine/core/engine.h"
#include "engine/core/input.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/report.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/physics/physics.h"
#include "engine/render/platform.h"
#include "engine/render/render.h"
#include "engine/store/settings_store.h"
#include "engine/tween/tween.h"
#include "engine/ui/ui.h"
#include "field/ball.h"
#include "field/color_ball_script.h"
#include "field/creator_ball.h"
#include "field/field_layers.h"
#include "field/field_templates.h"
#include "field/grid.h"
#include "field/level_data.h"
#include "field/shot_touch.h"
#include "play/aim_line.h"
#include "play/game_play.h"
#include "play/mainscript.h"
#include "progress/keys.h"
#include "progress/menu_star.h"
#include "scenes/layout.h"
#include "scenes/scenes.h"

namespace bot {

using engine::GameObject;
using engine::Vec2;
using field::GameState;

namespace {
// The angles the bot tries, in degrees from the positive x axis.
constexpr float kAngleStep = 0.25f;
constexpr float kCoarseStep = 1.5f;
// The game's own layout: the walls' inner faces, the height where a turning field sends a
// shot back.
constexpr float kInnerWall = scenes::layout::kWallX - scenes::layout::kWallWidth / 2;
constexpr float kTopRule = scenes::layout::kTopBorderRule;
} // namespace

std::optional<Vec2> releasePoint(Vec2 from, Vec2 d) {
    for (float l = 1.f; l < 16.f; l += 0.25f) {
        Vec2 p = from + d * l;
        if (p.y > field::ball::kFireLine + 0.2f && p.y < field::ball::kPointerTop - 0.2f &&
            std::abs(p.x) < kInnerWall)
            return p;
        if (std::abs(p.x) >= kInnerWall || p.y >= field::ball::kPointerTop) break;
    }
    return std::nullopt;
}

float touchDistance(const std::string& color) {
    return field::shot::touchFor(color == "centerball" ? field::shot::kCenterSize : field::shot::kPlainSize);
}

// The flight's own rule: the centres within touching distance, whichever way the field has
// turned.
bool touchesAt(Vec2 p, Vec2 q, float) {
    return Vec2::distance(p, q) <= field::shot::kTouch;
}

namespace {

struct Key {
    int x, y;
    bool operator<(const Key& o) const { return x != o.x ? x < o.x : y < o.y; }
};
Key keyOf(Vec2 p) {
    return {static_cast<int>(std::lround(p.x * 100)), static_cast<int>(std::lround(p.y * 100))};
}

// The balls and free cells of a field in buckets of one unit, so that a sample of the
// flight only looks at what is near it.
// Things of a field in buckets of one unit, so that a question about a point only looks at
// what is near it.
class Buckets {
  public:
    void build(const std::vector<Vec2>& points) {
        if (points.empty()) return;
        float x0 = points[0].x, y0 = points[0].y, x1 = x0, y1 = y0;
        for (Vec2 p : points)
            x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
        bx_ = static_cast<int>(std::floor(x0)) - 1;
        by_ = static_cast<int>(std::floor(y0)) - 1;
        w_ = static_cast<int>(std::floor(x1)) - bx_ + 2;
        h_ = static_cast<int>(std::floor(y1)) - by_ + 2;
        cells_.assign(static_cast<std::size_t>(w_ * h_), {});
        for (std::size_t i = 0; i < points.size(); ++i)
            cells_[slot(points[i])].push_back(static_cast<uint32_t>(i));
    }
    template <class F> void around(Vec2 p, int reach, F&& f) const {
        if (cells_.empty()) return;
        int cx = static_cast<int>(std::floor(p.x)) - bx_, cy = static_cast<int>(std::floor(p.y)) - by_;
        for (int x = std::max(cx - reach, 0); x <= std::min(cx + reach, w_ - 1); ++x)
            for (int y = std::max(cy - reach, 0); y <= std::min(cy + reach, h_ - 1); ++y)
                for (uint32_t i : cells_[static_cast<std::size_t>(y * w_ + x)]) f(i);
    }

  private:
    std::size_t slot(Vec2 p) const {
        int x = static_cast<int>(std::floor(p.x)) - bx_, y = static_cast<int>(std::floor(p.y)) - by_;
        return static_cast<std::size_t>(y * w_ + x);
    }
    int bx_ = 0, by_ = 0, w_ = 0, h_ = 0;
    std::vector<std::vector<uint32_t>> cells_;
};

// The field made ready for many questions: where the balls and free cells are, which balls
// touch, which share a colour.
class Index {
  public:
    explicit Index(const FieldModel& f) : f_(f) {
        std::vector<Vec2> at;
        for (const FieldBall& b : f.balls) at.push_back(b.pos);
        balls_.build(at);
        cells_.build(f.freeCells);
        std::map<std::string, int> ids;
        for (const FieldBall& b : f.balls)
            color_.push_back(ids.emplace(b.color, static_cast<int>(ids.size())).first->second);
        colorIds_ = std::move(ids);
        const std::size_t n = f.balls.size();
        near_.resize(n);
        same_.resize(n);
        for (std::size_t i = 0; i < n; ++i)
            balls_.around(f.balls[i].pos, 1, [&](uint32_t j) {
                if (j == i) return;
                float d = Vec2::distance(f.balls[i].pos, f.balls[j].pos);
                if (d <= 0) return;
                if (d <= field::ball::kNearReach) near_[i].push_back(j);
                if (d <= field::ball::kColorReach && color_[i] == color_[j]) same_[i].push_back(j);
            });
        for (std::size_t i = 0; i < n; ++i) {
            const FieldBall& b = f.balls[i];
            anchor_.push_back(f.rounded ? b.color == "centerball"
                                        : f.topY - b.pos.y <= field::ball::kHeldByTop);
            touch_.push_back(touchDistance(b.color));
        }
        seen_.assign(n, 0);
    }

    // The fraction of the stretch a → b at which the shot first touches the field (a ball
    // or, in a field that does not turn, the top edge), by the flight's own rule.
    std::optional<float> firstTouch(Vec2 a, Vec2 b) const {
        std::optional<float> best;
        if (!f_.rounded) {
            float y = f_.topY - field::shot::kTopHalf - field::shot::kRadius;
            if (a.y >= y)
                return 0.f;
            else if (b.y > a.y && b.y >= y)
                best = (y - a.y) / (b.y - a.y);
        }
        // Each ball near the stretch once: the first touch is the earliest of theirs.
        float len = Vec2::distance(a, b);
        int pieces = std::max(1, static_cast<int>(std::ceil(len)));
        ++round_;
        for (int i = 0; i < pieces; ++i) {
            float t0 = static_cast<float>(i) / static_cast<float>(pieces);
            if (best && *best <= t0) break;
            Vec2 mid = a + (b - a) * ((static_cast<float>(i) + 0.5f) / static_cast<float>(pieces));
            balls_.around(mid, 2, [&](uint32_t j) {
                if (seen_[j] == round_) return;
                seen_[j] = round_;
                auto t = field::shot::touchFraction(a, b, f_.balls[j].pos, touch_[j]);
                if (t && (!best || *t < *best)) best = t;
            });
        }
        return best;
    }

    std::optional<Vec2> nearestCell(Vec2 at) const {
        std::optional<Vec2> best;
        float bestDistance = 1.5f;
        cells_.around(at, 2, [&](uint32_t i) {
            float d = Vec2::distance(f_.freeCells[i], at);
            if (d < bestDistance) best = f_.freeCells[i], bestDistance = d;
        });
        return best;
    }

    // The matching rule (a group of three or more of the shot's colour bursts) and the
    // support rule (what no longer reaches the top, or the centre ball, falls).
    Outcome evaluate(Vec2 cell, const std::string& color) const {
        const std::size_t n = f_.balls.size(), shot = n;
        auto id = colorIds_.find(color);
        int shotColor = id == colorIds_.end() ? -1 : id->second;
        std::vector<uint32_t> shotNear, shotSame;
        balls_.around(cell, 1, [&](uint32_t j) {
            float d = Vec2::distance(cell, f_.balls[j].pos);
            if (d <= 0 || d > field::ball::kNearReach) return;
            shotNear.push_back(j);
            if (color_[j] == shotColor) shotSame.push_back(j);
        });
        std::vector<char> gone(n + 1, 0);
        Outcome o;
        // The group the shot joins.
        std::vector<uint32_t> stack(shotSame.begin(), shotSame.end());
        std::vector<char> inGroup(n + 1, 0);
        inGroup[shot] = 1;
        for (uint32_t j : shotSame) inGroup[j] = 1;
        o.group = 1 + static_cast<int>(shotSame.size());
        while (!stack.empty()) {
            uint32_t i = stack.back();
            stack.pop_back();
            for (uint32_t j : same_[i])
                if (!inGroup[j]) inGroup[j] = 1, ++o.group, stack.push_back(j);
        }
        if (o.group >= 3) {
            o.burst = o.group;
            gone = inGroup;
        }
        // What still holds.
        std::vector<char> held(n + 1, 0);
        std::vector<char> nearShot(n, 0);
        for (uint32_t j : shotNear) nearShot[j] = 1;
        stack.clear();
        for (std::size_t i = 0; i < n; ++i)
            if (!gone[i] && anchor_[i]) held[i] = 1, stack.push_back(static_cast<uint32_t>(i));
        bool shotAnchor = f_.rounded ? color == "centerball" : f_.topY - cell.y <= field::ball::kHeldByTop;
        if (!gone[shot] && shotAnchor) held[shot] = 1, stack.push_back(static_cast<uint32_t>(shot));
        while (!stack.empty()) {
            uint32_t i = stack.back();
            stack.pop_back();
            const std::vector<uint32_t>& next = i == shot ? shotNear : near_[i];
            for (uint32_t j : next)
                if (!gone[j] && !held[j]) held[j] = 1, stack.push_back(j);
            if (i != shot && nearShot[i] && !gone[shot] && !held[shot])
                held[shot] = 1, stack.push_back(static_cast<uint32_t>(shot));
        }
        for (std::size_t i = 0; i <= n; ++i) {
            if (gone[i]) continue;
            if (i < n && f_.balls[i].color == "centerball") continue;
            if (held[i])
                ++o.left;
            else
                ++o.dropped;
        }
        return o;
    }

  private:
    const FieldModel& f_;
    Buckets balls_, cells_;
    std::vector<int> color_;
    std::map<std::string, int> colorIds_;
    std::vector<std::vector<uint32_t>> near_, same_;
    std::vector<char> anchor_;
    std::vector<float> touch_;           // each ball's touching distance
    mutable std::vector<uint32_t> seen_; // the search that last looked at each ball
    mutable uint32_t round_ = 0;
};

double valueOf(const Outcome& o, Vec2 cell, bool rounded) {
    double v;
    if (o.burst >= 3)
        v = 100 + 10.0 * o.burst + 14.0 * o.dropped;
    else
        v = 12.0 * (o.group - 1); // a pair waits for the next ball of its colour
    if (o.left == 0) v += 10000;  // the shot that ends the level
    // Higher cells keep the field short; in a turning field, nearer the middle.
    v += rounded ? -0.5 * cell.length() : 0.8 * cell.y;
    return v;
}

// Where the flight comes to rest: along the path the aim line's prediction gives (the walls
// from the scene's physics), at the first touch of the field.
std::optional<Vec2> restOf(const Index& index, bool rounded, Vec2 from, Vec2 d) {
    // The walls from the scene; the touches from the model, which gives the flight's answer
    // for far less than asking the physics world at every stretch of every angle tried.
    std::vector<Vec2> path = play::shotPath(from, d, field::shot::kRadius, [&](Vec2 a, Vec2 b) {
                                 return index.firstTouch(a, b);
                             }).points;
    if (path.size() < 2) path.push_back(from + d * 40.f);
    Vec2 last = path.back(), before = path[path.size() - 2];
    path.back() = last + (last - before).normalized() * 2.f; // a little past the predicted stop
    for (std::size_t i = 1; i < path.size(); ++i) {
        Vec2 a = path[i - 1], b = path[i];
        if (rounded && b.y > kTopRule) { // the top rebound of a turning field: not followed
            if (a.y >= kTopRule) return std::nullopt;
            b = a + (b - a) * ((kTopRule - a.y) / (b.y - a.y));
        }
        if (auto t = index.firstTouch(a, b)) return a + (b - a) * *t;
        if (b.y < scenes::layout::kBottomBorder || (rounded && b.y >= kTopRule)) return std::nullopt;
    }
    return std::nullopt;
}

} // namespace

FieldModel readField(engine::Scene& scene) {
    FieldModel f;
    f.rounded = field::LevelData::mode == field::ModeGame::Rounded;
    for (auto& o : scene.objects()) {
        if (o->layer() != field::layers::Ball || o->pendingDestroy() || !o->activeInHierarchy()) continue;
        field::ball* b = field::ball::of(o.get());
        if (!b || b->Destroyed()) continue;
        f.balls.push_back({o->transform().position().xy(), o->tag()});
    }
    Buckets taken;
    std::vector<Vec2> at;
    for (const FieldBall& b : f.balls) at.push_back(b.pos);
    taken.build(at);
    for (GameObject* cell : scene.findAllWithTag("Mesh")) {
        if (!cell->getComponent<field::Grid>()) continue;
        Vec2 c = cell->transform().position().xy();
        bool busy = false;
        taken.around(c, 1, [&](uint32_t i) { busy = busy || Vec2::distance(at[i], c) < 0.3f; });
        if (!busy) f.freeCells.push_back(c);
    }
    if (play::mainscript* ms = play::mainscript::Instance)
        if (GameObject* top = ms->topBorderObject()) f.topY = top->transform().position().y;
    if (GameObject* grid = scene.find("-Meshes")) f.rotation = grid->transform().rotation();
    return f;
}

Outcome evaluate(const FieldModel& f, Vec2 cell, const std::string& color) {
    return Index(f).evaluate(cell, color);
}

std::optional<Vec2> predictRest(const FieldModel& f, Vec2 from, Vec2 d) {
    return restOf(Index(f), f.rounded, from, d);
}

std::optional<Vec2> cellFor(const FieldModel& f, Vec2 at) {
    return Index(f).nearestCell(at);
}

Aim chooseAim(const FieldModel& f, Vec2 from, const std::string& color, std::optional<Vec2> avoid) {
    struct Try {
        float angle;
        Key cell;
        Vec2 rest;
    };
    Index index(f);
    std::map<Key, std::pair<Vec2, double>> cells; // the value of each reachable cell
    std::map<Key, Outcome> outcomes;
    auto attempt = [&](float a) -> std::optional<Try> {
        Vec2 d{std::cos(a * engine::kDeg2Rad), std::sin(a * engine::kDeg2Rad)};
        if (!releasePoint(from, d)) return std::nullopt;
        auto rest = restOf(index, f.rounded, from, d);
        if (!rest) return std::nullopt;
        auto cell = index.nearestCell(*rest);
        if (!cell) return std::nullopt;
        Key k = keyOf(*cell);
        if (avoid && Vec2::distance(*cell, *avoid) < 0.05f) return std::nullopt;
        if (!cells.count(k)) {
            Outcome o = index.evaluate(*cell, color);
            outcomes[k] = o;
            cells[k] = {*cell, valueOf(o, *cell, f.rounded)};
        }
        return Try{a, k, *rest};
    };
    // A coarse fan first; then a fine one around the angles that reach the best cells.
    std::vector<Try> coarse;
    for (float a = 10; a <= 170; a += kCoarseStep)
        if (auto t = attempt(a)) coarse.push_back(*t);
    Aim aim;
    if (coarse.empty()) return aim;
    std::vector<std::pair<double, Key>> ranked;
    for (auto& [k, v] : cells) ranked.push_back({v.second, k});
    std::sort(ranked.begin(), ranked.end(), [](auto& a, auto& b) { return a.first > b.first; });
    std::vector<Key> top;
    for (std::size_t i = 0; i < ranked.size() && i < 3; ++i) top.push_back(ranked[i].second);
    auto isTop = [&](const Key& k) {
        return std::any_of(top.begin(), top.end(), [&](const Key& t) { return !(t < k) && !(k < t); });
    };
    std::map<int, Try> fine; // by angle in steps of kAngleStep
    for (const Try& t : coarse) {
        if (!isTop(t.cell)) continue;
        for (float a = t.angle - kCoarseStep; a <= t.angle + kCoarseStep + 1e-3f; a += kAngleStep) {
            int slot = static_cast<int>(std::lround(a / kAngleStep));
            if (fine.count(slot)) continue;
            if (auto ft = attempt(static_cast<float>(slot) * kAngleStep)) fine[slot] = *ft;
        }
    }
    std::vector<std::pair<int, Try>> tries(fine.begin(), fine.end());
    if (tries.empty()) return aim;
    // The best cell, reached from the middle of the widest run of angles that lead there,
    // so that a small error in the flight still lands it.
    double bestValue = -1e18;
    std::size_t bestStart = 0, bestLength = 0;
    for (std::size_t i = 0; i < tries.size();) {
        std::size_t j = i;
        const Key& k = tries[i].second.cell;
        while (j + 1 < tries.size() && tries[j + 1].first == tries[j].first + 1 &&
               tries[j + 1].second.cell.x == k.x && tries[j + 1].second.cell.y == k.y)
            ++j;
        std::size_t length = j - i + 1;
        double v = cells[k].second + 0.05 * static_cast<double>(length);
        if (v > bestValue) bestValue = v, bestStart = i, bestLength = length;
        i = j + 1;
    }
    const Try& pick = tries[bestStart + bestLength / 2].second;
    aim.direction = {std::cos(pick.angle * engine::kDeg2Rad), std::sin(pick.angle * engine::kDeg2Rad)};
    aim.rest = pick.rest;
    aim.cell = cells[pick.cell].first;
    aim.outcome = outcomes[pick.cell];
    aim.value = cells[pick.cell].second;
    aim.found = true;
    return aim;
}

} // namespace bot
