/*
 * Keeps a record for each sequence or delayed call and resumes it from the frame stage that its
 * wait belongs to. Starting a task runs it at once to its first wait, which stores the suspended
 * handle and wake condition in the current record; a later stage tests that condition and resumes
 * the handle. All of this shares one state without locks, so calls must not overlap between
 * threads. Finished records are only marked, and erased once no stage is running.
 */
#include "engine/core/coroutine.h"

#include <algorithm>
#include <exception>

#include "engine/core/behaviour.h"
#include "engine/core/log.h"
#include "engine/core/time.h"

namespace engine {
namespace {

struct Record {
    CoroutineId id = 0;
    Ref<Behaviour> owner;
    // Kept beside the reference so that an owner that has gone can be told from no owner at all.
    const Behaviour* ownerKey = nullptr;
    std::coroutine_handle<Task::promise_type> root;
    // Innermost suspended coroutine, set by each wait; null before the first one, when root is
    // resumed instead.
    std::coroutine_handle<> leaf;
    std::function<void()> call; // delayed call instead of a coroutine
    WaitKind wait = WaitKind::None;
    double wakeTime = 0;
    int64_t wakeFrame = 0;
    std::function<bool()> until;
    bool running = false;
    bool finished = false;
    bool stopRequested = false;
};

struct State {
    std::vector<std::unique_ptr<Record>> records;
    uint64_t nextId = 1;
    Record* current = nullptr;
    int depth = 0;
};
State& state() {
    static State s;
    return s;
}

// Destroying the root frame also destroys the nested tasks it holds, so leaf is never destroyed
// separately. The record stays in the list until compact().
void destroyRecord(Record& r) {
    if (r.root) {
        r.root.destroy();
        r.root = {};
    }
    r.call = nullptr;
    r.until = nullptr;
    r.finished = true;
}

void resume(Record& r) {
    State& s = state();
    // Saved because a sequence can start another from its body, and its own later waits must find
    // its record again.
    Record* prev = s.current;
    s.current = &r;
    r.running = true;
    r.wait = WaitKind::None;
    if (r.call) {
        auto fn = std::move(r.call);
        r.call = nullptr;
        fn();
        r.finished = true;
    } else {
        std::coroutine_handle<> h = r.leaf ? r.leaf : std::coroutine_handle<>(r.root);
        h.resume();
        if (r.root && r.root.done()) r.finished = true;
    }
    r.running = false;
    s.current = prev;
    // A stop requested during the run takes effect here, since a coroutine frame can't be
    // destroyed while it executes.
    if (r.finished || r.stopRequested) destroyRecord(r);
}

void compact() {
    State& s = state();
    // A loop further up the stack may be walking the list by index, and erasing would shift its
    // entries.
    if (s.depth > 0) return;
    auto& v = s.records;
    v.erase(std::remove_if(v.begin(), v.end(), [](const auto& r) { return r->finished; }), v.end());
}

bool ownerGone(const Record& r) {
    return r.ownerKey && !r.owner;
}

template <class Pred> void runWhere(Pred ready) {
    State& s = state();
    ++s.depth;
    std::size_t n = s.records.size(); // sequences started during this stage wait for the next one
    for (std::size_t i = 0; i < n; ++i) {
        // Records are held by pointer, so this reference stays valid when a resumed sequence
        // appends to the vector and it reallocates.
        Record& r = *s.records[i];
        if (r.finished || r.running) continue;
        if (ownerGone(r)) {
            destroyRecord(r);
            continue;
        }
        if (ready(r)) resume(r);
    }
    --s.depth;
    compact();
}

} // namespace

std::coroutine_handle<>
Task::promise_type::FinalAwaiter::await_suspend(std::coroutine_handle<promise_type> h) noexcept {
    // Returning the parent's handle resumes it directly; a root has no parent, so control goes
    // back to the caller of resume().
    if (auto c = h.promise().continuation) return c;
    return std::noop_coroutine();
}

void Task::promise_type::unhandled_exception() {
    try {
        throw;
    } catch (const std::exception& e) {
        Log::error("sequence failed: {}", e.what());
    } catch (...) {
        Log::error("sequence failed");
    }
    std::terminate();
}

void Wait::await_suspend(std::coroutine_handle<> h) {
    Record* r = state().current;
    if (!r) {
        Log::error("a wait was awaited outside a running sequence");
        std::terminate();
    }
    r->leaf = h;
    r->wait = kind;
    // The earliest frame it may wake in: a wait of 0 seconds begun in frame 10 resumes in frame 11
    // at the soonest. The end-of-frame case sets it back to 10.
    r->wakeFrame = Time::frameCount + 1;
    switch (kind) {
    case WaitKind::Seconds:
        r->wakeTime = Time::time + seconds;
        break;
    case WaitKind::RealSeconds:
        r->wakeTime = Time::realtime + seconds;
        break;
    case WaitKind::EndOfFrame:
        r->wakeFrame = Time::frameCount;
        break;
    case WaitKind::Until:
        r->until = std::move(until);
        break;
    default:
        break;
    }
}

Wait waitSeconds(double s) {
    return Wait{WaitKind::Seconds, s, {}};
}
Wait waitRealSeconds(double s) {
    return Wait{WaitKind::RealSeconds, s, {}};
}
Wait nextFrame() {
    return Wait{WaitKind::Frame, 0, {}};
}
Wait endOfFrame() {
    return Wait{WaitKind::EndOfFrame, 0, {}};
}
Wait physicsStep() {
    return Wait{WaitKind::PhysicsStep, 0, {}};
}
Wait waitUntil(std::function<bool()> pred) {
    return Wait{WaitKind::Until, 0, std::move(pred)};
}

CoroutineId Scheduler::start(Behaviour* owner, Task task) {
    State& s = state();
    auto rec = std::make_unique<Record>();
    rec->id = CoroutineId::fromValue(s.nextId++);
    rec->owner = owner;
    rec->ownerKey = owner;
    rec->root = task.release();
    // An empty task returns id 0 and leaves no record.
    if (!rec->root) return 0;
    Record& r = *rec;
    s.records.push_back(std::move(rec));
    CoroutineId id = r.id;
    // Runs at once up to its first wait, as a call would.
    ++s.depth;
    resume(r);
    --s.depth;
    return id;
}

CoroutineId Scheduler::invoke(Behaviour* owner, double delay, std::function<void()> fn) {
    State& s = state();
    auto rec = std::make_unique<Record>();
    rec->id = CoroutineId::fromValue(s.nextId++);
    rec->owner = owner;
    rec->ownerKey = owner;
    rec->call = std::move(fn);
    rec->wait = WaitKind::Seconds;
    rec->wakeTime = Time::time + delay;
    rec->wakeFrame = Time::frameCount + 1;
    CoroutineId id = rec->id;
    s.records.push_back(std::move(rec));
    return id;
}

namespace {
// Ends the sequences that match; one that is running ends when it next waits.
template <class Match> void stopWhere(Match match) {
    for (auto& r : state().records) {
        if (r->finished || !match(*r)) continue;
        if (r->running)
            r->stopRequested = true;
        else
            destroyRecord(*r);
    }
}
} // namespace

void Scheduler::stop(CoroutineId id) {
    stopWhere([id](const Record& r) { return r.id == id; });
}

// Matches by stored address and reads nothing from the owner, so its destructor can call this.
void Scheduler::stopAll(const Behaviour* owner) {
    stopWhere([owner](const Record& r) { return r.ownerKey == owner; });
}

bool Scheduler::running(CoroutineId id) {
    for (auto& r : state().records)
        if (r->id == id) return !r->finished && !r->stopRequested;
    return false;
}

std::size_t Scheduler::count() {
    std::size_t n = 0;
    for (auto& r : state().records) n += !r->finished;
    return n;
}

void Scheduler::runFrameStage() {
    runWhere([](Record& r) {
        if (Time::frameCount < r.wakeFrame) return false;
        switch (r.wait) {
        case WaitKind::Seconds:
            // The tolerance absorbs rounding in the clock: with a wake time of 2.5, a time of
            // 2.4999999999 already counts as reached.
            return Time::time + 1e-9 >= r.wakeTime;
        case WaitKind::RealSeconds:
            return Time::realtime + 1e-9 >= r.wakeTime;
        case WaitKind::Frame:
            return true;
        case WaitKind::Until:
            return r.until && r.until();
        default:
            return false;
        }
    });
}

void Scheduler::runEndOfFrameStage() {
    runWhere([](Record& r) { return r.wait == WaitKind::EndOfFrame && Time::frameCount >= r.wakeFrame; });
}

void Scheduler::runPhysicsStage() {
    runWhere([](Record& r) { return r.wait == WaitKind::PhysicsStep; });
}

// A sequence that calls this from its own body is skipped and goes on running.
void Scheduler::clear() {
    for (auto& r : state().records)
        if (!r->running) destroyRecord(*r);
    compact();
}

} // namespace engine
