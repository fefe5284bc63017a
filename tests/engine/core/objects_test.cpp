/*
 * Steps a small engine frame by frame and checks the life of its objects: creation, callbacks,
 * hiding, lookup, scene change and destruction. Many tests build objects in the fixture's scene,
 * attach a Behaviour that logs what is called, step, and compare the log. Destruction waits for
 * the end of a frame, so a step() must come before a handle reads null. The closing tests cover
 * typed ids and the random generator, which need no scene.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <map>

#include "engine/core/engine.h"
#include "engine/core/random.h"
#include "tests/support/engine_fixture.h"

using namespace engine;

namespace {

// Writes "name:callback" for each callback into a log owned by the test. The log must outlive the
// component, which writes to it even while being destroyed.
struct Recorder : Behaviour {
    std::vector<std::string>* log;
    explicit Recorder(std::vector<std::string>* l) : log(l) {}
    void awake() override { log->push_back(gameObject().name() + ":awake"); }
    void onEnable() override { log->push_back(gameObject().name() + ":enable"); }
    void start() override { log->push_back(gameObject().name() + ":start"); }
    void update() override { log->push_back(gameObject().name() + ":update"); }
    void onDisable() override { log->push_back(gameObject().name() + ":disable"); }
    void onDestroy() override { log->push_back(gameObject().name() + ":destroy"); }
};

using ObjectsTest = test::EngineFixture;

TEST_F(ObjectsTest, DestroyedObjectLeavesLookupsAtFrameEndAndHandlesReadNull) {
    GameObject* parent = scene().create("parent");
    GameObject* child = scene().create("child", parent);
    child->setTag("Ball");
    // A Ref does not own its object: it turns null once the object is gone, where a raw pointer
    // would dangle.
    Ref<GameObject> pRef = parent, cRef = child;

    destroy(parent);
    EXPECT_TRUE(child->pendingDestroy()); // children go with their parent
    EXPECT_TRUE(pRef);                    // still there until the frame ends
    step();
    EXPECT_FALSE(pRef);
    EXPECT_FALSE(cRef);
    EXPECT_EQ(scene().find("parent"), nullptr);
    EXPECT_EQ(scene().findWithTag("Ball"), nullptr);
}

TEST_F(ObjectsTest, DelayedDestroyWaitsItsTime) {
    Ref<GameObject> o = scene().create("late");
    destroy(o.get(), 0.5);
    steps(20); // 0.333 s
    EXPECT_TRUE(o);
    steps(11); // 0.516 s
    EXPECT_FALSE(o);
}

TEST_F(ObjectsTest, CallbackOrderThroughLifeHideAndDestroy) {
    std::vector<std::string> log;
    GameObject* o = scene().create("a");
    o->addComponent<Recorder>(&log);
    step();
    o->setActive(false);
    step();
    o->setActive(true);
    // The object is on again but already marked for destruction, so the log shows enable and then
    // disable with no update between, and no second awake or start.
    destroy(o);
    step();
    std::vector<std::string> want = {"a:awake",   "a:enable", "a:start",   "a:update",
                                     "a:disable", "a:enable", "a:disable", "a:destroy"};
    EXPECT_EQ(log, want);
}

TEST_F(ObjectsTest, AComponentAddedSwitchedOffWakesAndWaitsForItsSwitch) {
    std::vector<std::string> log;
    GameObject* o = scene().create("off");
    auto* r = o->addDisabledComponent<Recorder>(&log);
    EXPECT_FALSE(r->enabled());
    step();
    // Awake depends on the object being active, enable and start on the component's own switch as
    // well.
    EXPECT_EQ(log, (std::vector<std::string>{"off:awake"}));
    r->setEnabled(true);
    step();
    destroy(o);
    step();
    EXPECT_EQ(log, (std::vector<std::string>{"off:awake", "off:enable", "off:start", "off:update",
                                             "off:disable", "off:destroy"}));
}

TEST_F(ObjectsTest, InactiveObjectAwakesWhenFirstShown) {
    static std::vector<std::string> log; // outlives the scene's teardown
    log.clear();
    GameObject* parent = scene().create("p");
    parent->setActive(false);
    GameObject* c = scene().create("c", parent);
    c->addComponent<Recorder>(&log);
    step();
    // An object under an inactive parent counts as inactive, so not even awake has run.
    EXPECT_TRUE(log.empty());
    parent->setActive(true);
    step();
    std::vector<std::string> want = {"c:awake", "c:enable", "c:start", "c:update"};
    EXPECT_EQ(log, want);
}

TEST_F(ObjectsTest, TransformsComposeThroughParents) {
    GameObject* p = scene().create("p");
    GameObject* c = scene().create("c", p);
    p->transform().setPosition({1, 2, 0});
    p->transform().setLocalRotation(90);
    p->transform().setLocalScale({2, 2});
    c->transform().setLocalPosition({1, 0, 0});
    // Scale, then rotation, then offset: (1, 0) doubles to (2, 0), turns 90 degrees to (0, 2), and
    // the parent's (1, 2) makes it (1, 4).
    Vec3 w = c->transform().position();
    EXPECT_NEAR(w.x, 1, 1e-5);
    EXPECT_NEAR(w.y, 4, 1e-5);
    // Setting a world position has to undo the parent's offset, rotation and scale to find the
    // local one.
    c->transform().setPosition({0, 0, 0});
    EXPECT_NEAR(c->transform().position().x, 0, 1e-5);
    EXPECT_NEAR(c->transform().position().y, 0, 1e-5);
    // Reparenting keeps the world position.
    c->transform().setParent(nullptr);
    EXPECT_NEAR(c->transform().position().x, 0, 1e-5);
    EXPECT_EQ(p->transform().childCount(), 0u);
}

TEST_F(ObjectsTest, LookupsByNamePathAndTag) {
    GameObject* canvas = scene().create("Canvas");
    GameObject* win = scene().create("Window", canvas);
    scene().create("Button", win);
    EXPECT_NE(scene().find("Canvas/Window/Button"), nullptr);
    EXPECT_EQ(canvas->findChild("Window/Button")->name(), "Button");
    win->setActive(false);
    EXPECT_EQ(scene().find("Button"), nullptr);             // inactive objects are not found
    EXPECT_NE(canvas->findChild("Window/Button"), nullptr); // but children are, by path
}

TEST_F(ObjectsTest, SceneSwitchHappensAtFrameEndAndMakesObjectsAnew) {
    int built = 0;
    Engine::get().registerScene("one", [&](Scene& s) {
        ++built;
        s.create("thing");
    });
    ASSERT_TRUE(Engine::get().loadSceneNow("one"));
    Ref<GameObject> first = scene().find("thing");
    // loadSceneNow above has built the scene once already. loadScene only asks for the switch, and
    // the running scene stays alive until the frame ends.
    Engine::get().loadScene("one");
    EXPECT_TRUE(first);
    step();
    EXPECT_FALSE(first);
    EXPECT_NE(scene().find("thing"), nullptr);
    EXPECT_EQ(built, 2);
}

// A behaviour that, at its own update, switches other behaviours on or off.
struct Toggler : Behaviour {
    std::vector<std::string>* log;
    std::vector<std::pair<Behaviour*, bool>> toggles;
    explicit Toggler(std::vector<std::string>* l) : log(l) {}
    void update() override {
        log->push_back(gameObject().name());
        for (auto [b, on] : toggles) b->setEnabled(on);
        toggles.clear();
    }
};
struct Quiet : Behaviour {}; // overrides no callback

TEST_F(ObjectsTest, UpdatesRunInCreationOrderWhileBehavioursComeAndGoMidFrame) {
    std::vector<std::string> log;
    std::vector<Toggler*> t;
    for (const char* n : {"a", "b", "c", "d", "e"}) {
        GameObject* o = scene().create(n);
        o->addComponent<Quiet>();
        t.push_back(o->addComponent<Toggler>(&log));
    }
    step();
    t[3]->setEnabled(false);
    log.clear();
    step();
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b", "c", "e"}));
    log.clear();
    // c switches off e (later: skipped), on d (later: runs) and off then on a (earlier: waits).
    t[2]->toggles = {{t[4], false}, {t[3], true}, {t[0], false}, {t[0], true}};
    step();
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b", "c", "d"}));
    log.clear();
    // b switches itself off and c back on: the walk goes on from where it was.
    t[1]->toggles = {{t[1], false}, {t[4], true}};
    // b has logged itself before it switches off, so it shows in this frame and is missing in the
    // next. e comes later in the walk and runs at once.
    step();
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b", "c", "d", "e"}));
    log.clear();
    step();
    EXPECT_EQ(log, (std::vector<std::string>{"a", "c", "d", "e"}));
}

struct OnceThenQuiet : Behaviour {
    int updates = 0;
    void update() override {
        // skipUpdates takes this behaviour out of the update walk while its own update is running,
        // so of five steps only two count.
        if (++updates == 2) skipUpdates();
    }
};

TEST_F(ObjectsTest, ABehaviourCanLeaveTheUpdatesAndEpochsTellOfNewChildrenAndTags) {
    auto* b = scene().create("b")->addComponent<OnceThenQuiet>();
    steps(5);
    EXPECT_EQ(b->updates, 2);

    GameObject* box = scene().create("box");
    // An epoch is a counter that grows when something changes, so comparing it with a saved value
    // tells whether to look again.
    uint64_t h = Transform::hierarchyEpoch(), t = GameObject::tagEpoch();
    GameObject* ball = scene().create("ball", box);
    EXPECT_GT(Transform::hierarchyEpoch(), h);
    // Read again so that the ball's creation cannot satisfy the last check.
    h = Transform::hierarchyEpoch();
    ball->setTag("red");
    EXPECT_GT(GameObject::tagEpoch(), t);
    t = GameObject::tagEpoch();
    ball->setTag("red"); // the same tag: nothing changed
    EXPECT_EQ(GameObject::tagEpoch(), t);
    destroy(ball);
    step();
    EXPECT_GT(Transform::hierarchyEpoch(), h);
}

// Behaviours that override some frame callbacks, in the class itself, in a base, or under a
// name that is overloaded; each callback must reach exactly the overriding ones.
struct Calls {
    std::map<std::string, int> n; // "object:callback"
};
struct LateOnly : Behaviour {
    Calls* calls;
    explicit LateOnly(Calls* c) : calls(c) {}
    void lateUpdate() override { ++calls->n[gameObject().name() + ":late"]; }
};
// Declares no callback itself, so looking only at the class's own members would miss the inherited
// lateUpdate.
struct LateFromBase : LateOnly {
    using LateOnly::LateOnly;
};
struct FixedAndOverloadedUpdate : Behaviour {
    Calls* calls;
    explicit FixedAndOverloadedUpdate(Calls* c) : calls(c) {}
    void update() override { ++calls->n[gameObject().name() + ":update"]; }
    // The overload makes a plain &T::update ambiguous, so finding out whether update is overridden
    // has to cope with two functions of that name.
    void update(int times) {
        while (times-- > 0) update();
    }
    void fixedUpdate() override { ++calls->n[gameObject().name() + ":fixed"]; }
};
struct UpdateFromBaseAndLate : FixedAndOverloadedUpdate {
    using FixedAndOverloadedUpdate::FixedAndOverloadedUpdate;
    void lateUpdate() override { ++calls->n[gameObject().name() + ":late"]; }
};

TEST_F(ObjectsTest, FrameCallbacksReachTheBehavioursWhoseClassOverridesThem) {
    Calls calls;
    scene().create("late")->addComponent<LateOnly>(&calls);
    scene().create("quiet")->addComponent<Quiet>();
    scene().create("inherited")->addComponent<LateFromBase>(&calls);
    scene().create("overloaded")->addComponent<FixedAndOverloadedUpdate>(&calls);
    scene().create("mixed")->addComponent<UpdateFromBaseAndLate>(&calls);
    steps(6);
    struct Want {
        const char* key;
        bool called;
    };
    // operator[] makes a missing key count as 0, so callbacks that never came read as not called.
    for (const Want& w : std::vector<Want>{{"late:late", true},
                                           {"inherited:late", true},
                                           {"overloaded:update", true},
                                           {"overloaded:fixed", true},
                                           {"overloaded:late", false},
                                           {"mixed:update", true},
                                           {"mixed:fixed", true},
                                           {"mixed:late", true},
                                           {"late:update", false},
                                           {"late:fixed", false}})
        EXPECT_EQ(calls.n[w.key] > 0, w.called) << w.key;
    EXPECT_EQ(calls.n["late:late"], 6);
    EXPECT_EQ(calls.n["mixed:update"], 6);
}

// An interface outside the Component family, so the lookup has to cast across to it instead of up
// or down one chain.
struct Tappable {
    virtual ~Tappable() = default;
    virtual int taps() const = 0;
};
struct Plain : Component {};
struct Base : Component {};
// The Tappable part lies at a different address from the Base part, so a pointer to it has to be
// adjusted by a cast, not just reinterpreted.
struct Derived : Base, Tappable {
    int taps() const override { return 3; }
};

TEST_F(ObjectsTest, ComponentLookupFindsTheFirstOfAClassItsSubclassesAndInterfaces) {
    GameObject* o = scene().create("o");
    o->addComponent<Plain>();
    auto* d = o->addComponent<Derived>();
    auto* b = o->addComponent<Base>();
    for (int round = 0; round < 2; ++round) { // the second round reads the remembered answers
        EXPECT_EQ(o->getComponent<Base>(), d);
        // The order is that of adding: d comes first as a subclass of Base, though b is of the
        // exact class.
        EXPECT_EQ(o->getComponents<Base>(), (std::vector<Base*>{d, b}));
        Tappable* tap = o->getComponent<Tappable>();
        ASSERT_EQ(tap, static_cast<Tappable*>(d));
        EXPECT_EQ(tap->taps(), 3);
        EXPECT_EQ(o->getComponent<Behaviour>(), nullptr);
        EXPECT_EQ(o->getComponents<Component>().size(), 3u);
    }
}

// Lookups by type on an object with more components than the lookup keeps class numbers for,
// after components were taken out at the front, in the middle and past that number.
TEST_F(ObjectsTest, ComponentLookupAfterRemovalsOnAnObjectWithManyComponents) {
    GameObject* o = scene().create("many");
    // Mirrors the object's component list in order of adding, and has to be cut in step with it,
    // since a removed component's pointer is dead.
    std::vector<Component*> all;
    for (int i = 0; i < 12; ++i) {
        if (i % 3 == 0) all.push_back(o->addComponent<Plain>());
        if (i % 3 == 1) all.push_back(o->addComponent<Base>());
        if (i % 3 == 2) all.push_back(o->addComponent<Derived>());
    }
    // The yardstick is a plain walk in order of adding with dynamic_cast, to compare with the
    // lookup's answers.
    auto firstOf = [&](auto pick) -> Component* {
        for (Component* c : all)
            if (pick(c)) return c;
        return nullptr;
    };
    // Each index counts in the already shortened list: 0 takes the first Plain, 4 then takes the
    // component made at i = 5, and 9 the last one, made at i = 11. The two after that take those
    // made at i = 2 and i = 1.
    for (std::size_t victim : {0u, 4u, 9u, 1u, 0u}) {
        o->removeComponent(all[victim]);
        all.erase(all.begin() + static_cast<std::ptrdiff_t>(victim));
        ASSERT_EQ(o->components().size(), all.size());
        EXPECT_EQ(static_cast<Component*>(o->getComponent<Plain>()),
                  firstOf([](Component* c) { return dynamic_cast<Plain*>(c) != nullptr; }));
        EXPECT_EQ(static_cast<Component*>(o->getComponent<Base>()),
                  firstOf([](Component* c) { return dynamic_cast<Base*>(c) != nullptr; }));
        EXPECT_EQ(o->getComponents<Derived>().size(),
                  static_cast<std::size_t>(std::count_if(all.begin(), all.end(), [](Component* c) {
                      return dynamic_cast<Derived*>(c) != nullptr;
                  })));
    }
    // After the removals above one Derived is left, the one made at i = 8, so this runs once; the
    // Bases made at 4, 7 and 10 stay for the last check.
    for (std::size_t left = o->getComponents<Derived>().size(); left > 0; --left) {
        o->removeComponent(o->getComponent<Derived>());
        EXPECT_EQ(o->getComponents<Derived>().size(), left - 1);
    }
    EXPECT_EQ(o->getComponent<Tappable>(), nullptr);
    EXPECT_NE(o->getComponent<Base>(), nullptr);
}

// Components of many sizes, each filling its payload with its own mark; memory of destroyed ones
// is handed to new ones, and no live component may share a byte with another.
template <std::size_t N> struct Payload : Component {
    explicit Payload(unsigned char m) : mark(m) { std::memset(bytes, mark, N); }
    bool intact() const {
        for (unsigned char b : bytes)
            if (b != mark) return false;
        return true;
    }
    unsigned char mark;
    unsigned char bytes[N];
};
struct Payloads {
    std::vector<std::function<bool()>> checks;
    // mark % 4 picks the size. The check holds a Ref, not a pointer: for a destroyed component it
    // reads null and passes, so only living ones are examined.
    void add(GameObject* o, unsigned char mark) {
        switch (mark % 4) {
        case 0:
            checks.push_back(
                [c = Ref<Payload<8>>(o->addComponent<Payload<8>>(mark))] { return !c || c->intact(); });
            break;
        case 1:
            checks.push_back(
                [c = Ref<Payload<24>>(o->addComponent<Payload<24>>(mark))] { return !c || c->intact(); });
            break;
        case 2:
            checks.push_back(
                [c = Ref<Payload<300>>(o->addComponent<Payload<300>>(mark))] { return !c || c->intact(); });
            break;
        default: // larger than any kept block size
            checks.push_back(
                [c = Ref<Payload<5000>>(o->addComponent<Payload<5000>>(mark))] { return !c || c->intact(); });
        }
    }
};

TEST_F(ObjectsTest, ObjectsMadeAfterOthersWereDestroyedShareNoMemoryWithTheLiving) {
    Payloads p;
    std::vector<GameObject*> first;
    for (int i = 0; i < 400; ++i) {
        first.push_back(scene().create("first"));
        p.add(first.back(), static_cast<unsigned char>(i));
    }
    // Even i means mark % 4 is 0 or 2, so the components of 8 and 300 bytes are given up, 100 of
    // each.
    for (std::size_t i = 0; i < first.size(); i += 2) destroy(first[i]);
    // The objects go at the end of the frame; without this step their memory would not be free for
    // the second batch.
    step();
    for (int i = 0; i < 400; ++i) p.add(scene().create("second"), static_cast<unsigned char>(i + 7));
    step();
    for (std::size_t i = 0; i < p.checks.size(); ++i) ASSERT_TRUE(p.checks[i]()) << "component " << i;
}

#ifndef NDEBUG
TEST_F(ObjectsTest, ReachingThroughADeadHandleStopsADebugBuild) {
    Ref<GameObject> ref = scene().create("gone");
    destroy(ref.get());
    step();
    // Asking whether the handle is set is allowed on a dead one; reaching through it is what stops
    // the program.
    EXPECT_FALSE(ref);
    // EXPECT_DEATH runs the statement in a child process and looks for the text in what it prints
    // to stderr, so this process lives on.
    EXPECT_DEATH((void)ref->name(), "destroyed object");
}
#endif

TEST(TypedIdTest, IdsOfOneKindCompareAndClear) {
    // The literal 0 stands for no id; other numbers become an id through fromValue.
    CoroutineId a = CoroutineId::fromValue(3), none = 0;
    EXPECT_TRUE(a);
    EXPECT_FALSE(none);
    EXPECT_NE(a, none);
    a = 0;
    EXPECT_EQ(a, none);
    // Checked at compile time: neither direction converts silently, so an id cannot be mixed up
    // with a plain number or passed for one.
    static_assert(!std::is_convertible_v<uint64_t, CoroutineId>);
    static_assert(!std::is_convertible_v<CoroutineId, uint64_t>);
}

TEST(RandomTest, RangesAndRounding) {
    Random::seed(7);
    bool sawLo = false, sawHi = false;
    for (int i = 0; i < 2000; ++i) {
        // Whole numbers leave out the upper bound, giving 0, 1 or 2; the float form below may
        // reach it.
        int v = Random::range(0, 3);
        ASSERT_GE(v, 0);
        ASSERT_LT(v, 3);
        sawLo |= v == 0;
        sawHi |= v == 2;
        float f = Random::range(55.f, 65.f);
        ASSERT_GE(f, 55.f);
        ASSERT_LE(f, 65.f);
    }
    EXPECT_TRUE(sawLo && sawHi);
    // An empty range gives its lower bound.
    EXPECT_EQ(Random::range(5, 5), 5);
    EXPECT_EQ(roundHalfEven(2.5), 2);
    EXPECT_EQ(roundHalfEven(3.5), 4);
    EXPECT_EQ(roundHalfEven(-0.5), 0);
    Random::seed(7);
    int a = Random::range(0, 1000);
    Random::seed(7);
    EXPECT_EQ(Random::range(0, 1000), a);
}

} // namespace
