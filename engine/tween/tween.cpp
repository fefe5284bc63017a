/*
 * Runs timed changes of transforms and plain numbers from one shared list of records, and
 * evaluates keyed curves, which stand apart from that list. A factory method on Tween appends a
 * record and returns a builder holding just an id; the builder's setters look the record up again
 * by that id. Tween::step takes each live record through delay, begin, ease and apply, then ends
 * or loops it. Records are marked done first and erased at the end of step, so callbacks can add
 * or cancel tweens while the list is being walked.
 */
#include "engine/tween/tween.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/core/engine.h"
#include "engine/core/time.h"

namespace engine {

float ease(Ease e, float t) {
    t = std::clamp(t, 0.f, 1.f);
    constexpr float c1 = 1.70158f, c2 = c1 * 1.525f, c3 = c1 + 1;
    switch (e) {
    case Ease::Linear:
        return t;
    case Ease::InQuad:
        return t * t;
    case Ease::OutQuad:
        return 1 - (1 - t) * (1 - t);
    case Ease::InOutQuad:
        return t < 0.5f ? 2 * t * t : 1 - std::pow(-2 * t + 2, 2.f) / 2;
    case Ease::InBack:
        // Dips below 0 before rising: at t = 0.42 the result is about -0.1, so a tween using it
        // first moves away from its target. At t = 1 it is c3 - c1 = 1.
        return c3 * t * t * t - c1 * t * t;
    case Ease::OutBack:
        return 1 + c3 * std::pow(t - 1, 3.f) + c1 * std::pow(t - 1, 2.f);
    case Ease::InOutBack:
        return t < 0.5f ? (std::pow(2 * t, 2.f) * ((c2 + 1) * 2 * t - c2)) / 2
                        : (std::pow(2 * t - 2, 2.f) * ((c2 + 1) * (t * 2 - 2) + c2) + 2) / 2;
    case Ease::InOutSine:
        return -(std::cos(kPi * t) - 1) / 2;
    }
    return t;
}

namespace {

enum class Kind { Move, MoveLocal, Path, Scale, Rotate, Value };

struct Record {
    TweenId id;
    Kind kind;
    Ref<GameObject> target;
    bool hasTarget = false;
    float duration = 0, delay = 0, elapsed = 0;
    Ease easing = Ease::Linear;
    LoopMode loop = LoopMode::None;
    // Goes down by one at each leg's end. A negative count is never lowered, so it never reaches 0
    // and the tween runs on; a count of 0 still plays one leg, since step tests it only after a
    // leg has finished.
    int legsLeft = 1;
    bool forward = true;
    bool started = false;
    bool done = false;
    Vec3 from{}, to{};
    float fromF = 0, toF = 0;
    std::vector<Vec3> points; // path: start point first once started
    bool local = false;
    std::function<void(float)> set;
    std::function<void(float)> onUpdate;
    std::function<void()> onComplete;
};

struct State {
    // Each record has its own heap block, so the Record* held by step stays valid when a callback
    // makes the vector grow.
    std::vector<std::unique_ptr<Record>> records;
    uint64_t next = 1;
};
State& st() {
    static State s;
    return s;
}

Record* find(TweenId id) {
    for (auto& r : st().records)
        if (r->id == id && !r->done) return r.get();
    return nullptr;
}

TweenBuilder add(Kind k, GameObject* obj, float duration) {
    auto r = std::make_unique<Record>();
    r->id = TweenId::fromValue(st().next++);
    r->kind = k;
    r->target = obj;
    r->hasTarget = obj != nullptr;
    r->duration = std::max(duration, 0.f);
    TweenId id = r->id;
    st().records.push_back(std::move(r));
    return TweenBuilder(id);
}

// Takes u as a share of the whole path length. For points at x = 0, 30 and 40 the running lengths
// are 0, 30 and 40; u = 0.875 gives d = 35, halfway along the second gap. With u outside 0…1, as
// the Back easings produce, the result stays at the first or last point.
Vec3 pathPoint(const std::vector<Vec3>& pts, float u) {
    if (pts.size() == 1) return pts[0];
    std::vector<float> len(pts.size(), 0);
    for (std::size_t i = 1; i < pts.size(); ++i) len[i] = len[i - 1] + Vec3::distance(pts[i - 1], pts[i]);
    float total = len.back();
    if (total <= 0) return pts.back();
    float d = u * total;
    for (std::size_t i = 1; i < pts.size(); ++i)
        if (d <= len[i] || i + 1 == pts.size()) {
            float seg = len[i] - len[i - 1];
            float f = seg > 0 ? (d - len[i - 1]) / seg : 1;
            return Vec3::lerp(pts[i - 1], pts[i], std::clamp(f, 0.f, 1.f));
        }
    return pts.back();
}

void begin(Record& r, GameObject* obj) {
    r.started = true;
    if (!obj) return;
    Transform& t = obj->transform();
    switch (r.kind) {
    case Kind::Move:
        r.from = t.position();
        break;
    case Kind::MoveLocal:
        r.from = t.localPosition();
        break;
    case Kind::Path:
        // The start goes in front of the given points, so pathPoint has at least one point even
        // when the caller passed none. step calls begin once per tween, so a loop does not insert
        // it again.
        r.points.insert(r.points.begin(), r.local ? t.localPosition() : t.position());
        break;
    case Kind::Scale:
        r.from = Vec3(t.localScale(), 0);
        break;
    case Kind::Rotate:
        r.fromF = t.localRotation();
        break;
    case Kind::Value:
        break;
    }
}

void apply(Record& r, GameObject* obj, float e) {
    if (r.kind == Kind::Value) {
        if (r.set) r.set(r.fromF + (r.toF - r.fromF) * e);
    } else if (obj) {
        Transform& t = obj->transform();
        switch (r.kind) {
        case Kind::Move:
            t.setPosition(Vec3::lerp(r.from, r.to, e));
            break;
        case Kind::MoveLocal:
            t.setLocalPosition(Vec3::lerp(r.from, r.to, e));
            break;
        case Kind::Path: {
            Vec3 p = pathPoint(r.points, e);
            if (r.local)
                t.setLocalPosition(p);
            else
                t.setPosition(p);
            break;
        }
        case Kind::Scale:
            t.setLocalScale(Vec3::lerp(r.from, r.to, e).xy());
            break;
        case Kind::Rotate:
            // Interpolates the angles as plain numbers, with no shortest-way rule: from 350 to 10
            // it turns back through 180.
            t.setLocalRotation(r.fromF + (r.toF - r.fromF) * e);
            break;
        case Kind::Value:
            break;
        }
    }
    if (r.onUpdate) r.onUpdate(e);
}

} // namespace

TweenBuilder& TweenBuilder::delay(float s) {
    if (Record* r = find(id_)) r->delay = std::max(s, 0.f);
    return *this;
}
TweenBuilder& TweenBuilder::ease(Ease e) {
    if (Record* r = find(id_)) r->easing = e;
    return *this;
}
TweenBuilder& TweenBuilder::loop(LoopMode mode, int count) {
    if (Record* r = find(id_)) {
        r->loop = mode;
        r->legsLeft = mode == LoopMode::None ? 1 : count;
    }
    return *this;
}
TweenBuilder& TweenBuilder::onComplete(std::function<void()> fn) {
    if (Record* r = find(id_)) r->onComplete = std::move(fn);
    return *this;
}
TweenBuilder& TweenBuilder::onUpdate(std::function<void(float)> fn) {
    if (Record* r = find(id_)) r->onUpdate = std::move(fn);
    return *this;
}

TweenBuilder Tween::move(GameObject* obj, Vec3 target, float duration) {
    auto b = add(Kind::Move, obj, duration);
    find(b.id())->to = target;
    return b;
}
TweenBuilder Tween::moveLocal(GameObject* obj, Vec3 target, float duration) {
    auto b = add(Kind::MoveLocal, obj, duration);
    find(b.id())->to = target;
    return b;
}
TweenBuilder Tween::moveAlong(GameObject* obj, std::vector<Vec3> points, float duration, bool local) {
    auto b = add(Kind::Path, obj, duration);
    Record* r = find(b.id());
    r->points = std::move(points);
    r->local = local;
    return b;
}
TweenBuilder Tween::scale(GameObject* obj, Vec2 target, float duration) {
    auto b = add(Kind::Scale, obj, duration);
    find(b.id())->to = Vec3(target, 0);
    return b;
}
TweenBuilder Tween::rotate(GameObject* obj, float targetDegrees, float duration) {
    auto b = add(Kind::Rotate, obj, duration);
    find(b.id())->toF = targetDegrees;
    return b;
}
TweenBuilder Tween::value(float from, float to, float duration, std::function<void(float)> set) {
    auto b = add(Kind::Value, nullptr, duration);
    Record* r = find(b.id());
    r->fromF = from;
    r->toF = to;
    r->set = std::move(set);
    return b;
}

void Tween::cancel(TweenId id) {
    if (Record* r = find(id)) r->done = true;
}
void Tween::cancelAll(GameObject* obj) {
    // hasTarget keeps tweens made without an object from matching a null obj.
    for (auto& r : st().records)
        if (r->hasTarget && r->target == obj) r->done = true;
}
bool Tween::active(TweenId id) {
    return find(id) != nullptr;
}
bool Tween::isTweening(const GameObject* obj) {
    for (auto& r : st().records)
        if (!r->done && r->hasTarget && r->target.get() == obj) return true;
    return false;
}
std::size_t Tween::count() {
    std::size_t n = 0;
    for (auto& r : st().records) n += !r->done;
    return n;
}

void Tween::step(float dt) {
    auto& recs = st().records;
    std::size_t n = recs.size(); // tweens made during this step start with the next one
    for (std::size_t i = 0; i < n; ++i) {
        Record* r = recs[i].get();
        if (r->done) continue;
        GameObject* obj = r->target.get();
        if (r->hasTarget && (!obj || obj->pendingDestroy())) {
            r->done = true; // the object is gone: the tween goes with it
            continue;
        }
        float t = dt;
        // Time left over after the delay goes into the tween: with 0.05 s of delay left and a 0.08
        // s step, the tween advances by 0.03 s in this same step.
        if (r->delay > 0) {
            float used = std::min(r->delay, t);
            r->delay -= used;
            t -= used;
            if (r->delay > 1e-7f) continue;
        }
        if (!r->started) begin(*r, obj);
        r->elapsed += t;
        // The small tolerance keeps rounding in the summed steps from costing one more step. A
        // duration of 0 finishes its leg at once with u = 1.
        bool legDone = r->duration <= 0 || r->elapsed >= r->duration - 1e-6f;
        float u = r->duration <= 0 ? 1.f : std::min(r->elapsed / r->duration, 1.f);
        // A backward leg retraces the same curve: with InQuad, a quarter of the way back gives
        // ease(0.75) = 0.5625.
        float e = ease(r->easing, r->forward ? u : 1 - u);
        apply(*r, obj, e);
        if (!legDone) continue;
        if (r->legsLeft > 0) --r->legsLeft;
        if (r->legsLeft == 0) {
            // Set before the callback, so active() already answers false inside onComplete.
            r->done = true;
            if (r->onComplete) {
                auto fn = std::move(r->onComplete); // the call may make new tweens
                fn();
            }
            continue;
        }
        // The overshoot is carried into the next leg so that loops keep time: a 1 s leg that
        // reaches 1.02 s starts the next one at 0.02 s. At most one leg ends per step.
        float over = r->elapsed - r->duration;
        r->elapsed = std::max(over, 0.f);
        if (r->loop == LoopMode::PingPong) r->forward = !r->forward;
    }
    // The list may have grown during the calls: drop only what is finished.
    recs.erase(std::remove_if(recs.begin(), recs.end(), [](auto& r) { return r->done; }), recs.end());
}

void Tween::clear() {
    // The id counter is left alone, so an id from before the clear cannot match a later tween. No
    // onComplete is called.
    st().records.clear();
}

void Tween::install() {
    Engine::get().setHook(Engine::Stage::AfterUpdate, "tween", [] { step(Time::deltaTime); });
    Engine::get().setHook(Engine::Stage::SceneUnload, "tween", [] { clear(); });
}

// ---- AnimationCurve ----

AnimationCurve::AnimationCurve(std::initializer_list<std::pair<float, float>> keys) {
    for (auto& [t, v] : keys) keys_.push_back({t, v, 0, 0});
    std::sort(keys_.begin(), keys_.end(), [](const Key& a, const Key& b) { return a.time < b.time; });
}

// A key at a time already present goes in front of the existing one. Only the new key gets a
// slope; its neighbours keep theirs, so the order of adding keys shapes the curve.
void AnimationCurve::addKey(float time, float value) {
    auto it =
        std::lower_bound(keys_.begin(), keys_.end(), time, [](const Key& k, float t) { return k.time < t; });
    it = keys_.insert(it, {time, value, 0, 0});
    std::size_t i = static_cast<std::size_t>(it - keys_.begin());
    // A smooth slope through the neighbours (Catmull-Rom); an end key stays flat.
    if (i > 0 && i + 1 < keys_.size()) {
        const Key& a = keys_[i - 1];
        const Key& b = keys_[i + 1];
        // Between (0, 0) and (2, 4) the slope is 4 / 2 = 2, whatever the new key's own value.
        float slope = b.time != a.time ? (b.value - a.value) / (b.time - a.time) : 0;
        keys_[i].inSlope = keys_[i].outSlope = slope;
    }
}

float AnimationCurve::evaluate(float t) const {
    if (keys_.empty()) return 0;
    if (t <= keys_.front().time) return keys_.front().value;
    if (t >= keys_.back().time) return keys_.back().value;
    // The end checks above leave t between the first and last times, so the search cannot return
    // begin or end, and the key before it exists.
    auto it =
        std::upper_bound(keys_.begin(), keys_.end(), t, [](float x, const Key& k) { return x < k.time; });
    const Key& b = *it;
    const Key& a = *(it - 1);
    float dt = b.time - a.time;
    if (dt <= 0) return b.value;
    float s = (t - a.time) / dt;
    float s2 = s * s, s3 = s2 * s;
    // Cubic Hermite weights. The slope terms are scaled by dt because slopes are per unit of time
    // while s runs 0…1. With flat slopes, keys (0, 0) and (1, 10) give 1.5625 at t = 0.25.
    float h00 = 2 * s3 - 3 * s2 + 1, h10 = s3 - 2 * s2 + s, h01 = -2 * s3 + 3 * s2, h11 = s3 - s2;
    return h00 * a.value + h10 * dt * a.outSlope + h01 * b.value + h11 * dt * b.inSlope;
}

} // namespace engine
