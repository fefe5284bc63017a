/*
 * Drives coroutines, waits and delayed calls on a Behaviour through the engine's frame loop, one
 * step() per frame of 1/60 s. The sequences leave marks on a Runner with the frame they resumed
 * in, and the tests compare those marks. Where an owner is hidden or destroyed, Scheduler::count()
 * shows that nothing of it is left waiting.
 */
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "tests/support/engine_fixture.h"

using namespace engine;

namespace {

struct Runner : Behaviour {
    std::vector<std::pair<std::string, int64_t>> marks;
    void mark(std::string what) { marks.emplace_back(std::move(what), Time::frameCount); }
};

Task waits(Runner* r) {
    r->mark("begin");
    co_await nextFrame();
    r->mark("frame");
    co_await waitSeconds(0.5);
    r->mark("seconds");
    co_await endOfFrame();
    r->mark("end");
    co_await physicsStep();
    r->mark("physics");
}

Task inner(Runner* r) {
    co_await nextFrame();
    r->mark("inner");
}
Task outer(Runner* r) {
    co_await inner(r);
    r->mark("outer");
}

using CoroutineTest = test::EngineFixture;

TEST_F(CoroutineTest, WaitsResumeAtTheRightFrame) {
    auto* r = scene().create("r")->addComponent<Runner>();
    step(); // frame 1
    r->startCoroutine(waits(r));
    ASSERT_EQ(r->marks.size(), 1u); // runs at once up to its first wait
    steps(40);
    ASSERT_EQ(r->marks.size(), 5u);
    // Started after frame 1, so the first wait ends in frame 2.
    EXPECT_EQ(r->marks[1], std::make_pair(std::string("frame"), int64_t(2)));
    // 0.5 s after frame 2 (t = 2/60) is t >= 0.5333, reached at frame 32.
    EXPECT_EQ(r->marks[2].second, 32);
    EXPECT_EQ(r->marks[3].second, 32); // end of the same frame
    EXPECT_EQ(r->marks[4].second, 33); // the next frame's physics step
}

TEST_F(CoroutineTest, NestedSequenceRunsToItsEndFirst) {
    auto* r = scene().create("r")->addComponent<Runner>();
    step();
    r->startCoroutine(outer(r));
    // One step is enough: when inner ends, outer goes on in the same frame.
    step();
    ASSERT_EQ(r->marks.size(), 2u);
    EXPECT_EQ(r->marks[0].first, "inner");
    EXPECT_EQ(r->marks[1].first, "outer");
}

TEST_F(CoroutineTest, DelayedCallFiresOnce) {
    auto* r = scene().create("r")->addComponent<Runner>();
    int calls = 0;
    r->invoke([&] { ++calls; }, 0.1);
    // Five frames are 0.083 s, still short of 0.1; the 60 after them would show a repeat.
    steps(5);
    EXPECT_EQ(calls, 0);
    steps(60);
    EXPECT_EQ(calls, 1);
}

TEST_F(CoroutineTest, StoppedOwnerStopsItsSequencesAndCalls) {
    GameObject* o = scene().create("r");
    auto* r = o->addComponent<Runner>();
    int calls = 0;
    r->invoke([&] { ++calls; }, 0.1);
    r->startCoroutine(waits(r));
    o->setActive(false); // hidden: everything it runs stops
    steps(60);
    // The one mark is "begin", made inside startCoroutine before the object was hidden.
    EXPECT_EQ(r->marks.size(), 1u);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(Scheduler::count(), 0u);

    GameObject* o2 = scene().create("r2");
    auto* r2 = o2->addComponent<Runner>();
    r2->startCoroutine(waits(r2));
    destroy(o2);
    steps(60);
    EXPECT_EQ(Scheduler::count(), 0u);
}

Task selfStopping(Behaviour* b, int* after) {
    co_await nextFrame();
    b->gameObject().setActive(false); // stops this very sequence
    // Still runs: the stop takes effect at the next co_await, so the running body must not be
    // freed under it. The second increment is never reached.
    ++*after;
    co_await nextFrame();
    ++*after;
}

TEST_F(CoroutineTest, SequenceThatHidesItsOwnerEndsSafely) {
    auto* r = scene().create("r")->addComponent<Runner>();
    int after = 0;
    r->startCoroutine(selfStopping(r, &after));
    steps(5);
    EXPECT_EQ(after, 1);
    EXPECT_EQ(Scheduler::count(), 0u);
}

TEST_F(CoroutineTest, WaitUntilChecksOncePerFrame) {
    auto* r = scene().create("r")->addComponent<Runner>();
    bool flag = false;
    // The lambda captures nothing, since it is gone after this statement while the sequence lives
    // on; its arguments are kept in the coroutine's own frame.
    r->startCoroutine([](Runner* r, bool* flag) -> Task {
        co_await waitUntil([flag] { return *flag; });
        r->mark("done");
    }(r, &flag));
    steps(3);
    EXPECT_TRUE(r->marks.empty());
    flag = true;
    step();
    EXPECT_EQ(r->marks.size(), 1u);
}

} // namespace
