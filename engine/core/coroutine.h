#pragma once
// Timed sequences as C++20 coroutines. A Task is started by a behaviour and owned by it:
// it stops when the owner is destroyed or its object is hidden.
//
//   Task blink() {
//       co_await waitSeconds(0.5f);
//       co_await nextFrame();
//       co_await fadeOut();          // a nested Task runs to its end first
//   }
#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/typed_id.h"

namespace engine {

class Behaviour;

class Task {
  public:
    struct promise_type {
        std::coroutine_handle<> continuation;
        Task get_return_object() { return Task{std::coroutine_handle<promise_type>::from_promise(*this)}; }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept;
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };

    Task() = default;
    explicit Task(std::coroutine_handle<promise_type> h) : handle_(h) {}
    Task(Task&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Task& operator=(Task&& o) noexcept {
        if (this != &o) {
            if (handle_) handle_.destroy();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    ~Task() {
        if (handle_) handle_.destroy();
    }

    // Awaiting a Task runs it as a nested sequence and resumes when it ends.
    bool await_ready() const noexcept { return !handle_ || handle_.done(); }
    std::coroutine_handle<> await_suspend(std::coroutine_handle<> parent) noexcept {
        handle_.promise().continuation = parent;
        return handle_;
    }
    void await_resume() noexcept {}

    std::coroutine_handle<promise_type> release() { return std::exchange(handle_, {}); }

  private:
    std::coroutine_handle<promise_type> handle_;
};

using CoroutineId = TypedId<struct CoroutineTag>;

enum class WaitKind { None, Seconds, RealSeconds, Frame, EndOfFrame, PhysicsStep, Until };

struct Wait {
    WaitKind kind;
    double seconds = 0;
    std::function<bool()> until;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h);
    void await_resume() const noexcept {}
};

// Resumes at the first frame whose game time reaches now + s (never in the same frame).
Wait waitSeconds(double s);
// Like waitSeconds, on the real clock (not slowed or stopped with game time).
Wait waitRealSeconds(double s);
// Resumes in the next frame, after its updates.
Wait nextFrame();
// Resumes at the end of this frame, after rendering.
Wait endOfFrame();
// Resumes after the next physics step.
Wait physicsStep();
// Resumes at the first frame (after updates) at which pred() holds; checked once a frame.
Wait waitUntil(std::function<bool()> pred);

// The runner of every sequence and delayed call of the process.
class Scheduler {
  public:
    static CoroutineId start(Behaviour* owner, Task task);
    static CoroutineId invoke(Behaviour* owner, double delay, std::function<void()> fn);
    static void stop(CoroutineId id);
    static void stopAll(const Behaviour* owner);
    static bool running(CoroutineId id);
    static std::size_t count();

    // Stages of the frame.
    static void runFrameStage();
    static void runEndOfFrameStage();
    static void runPhysicsStage();
    static void clear();
};

} // namespace engine
