/*
 * Runs the level from shot to result. Each frame the update picks up a shot that has come to rest,
 * spends its move and starts a coroutine that drops the balls left hanging, then it tests for the
 * end of the level and turns the score into stars. The coroutines and the update share the shot's
 * bookkeeping, the game status and a count of running after-shot sequences, which together hold
 * back a loss until the field has settled. Removals, score labels, the combo and the colours still
 * in play are handled here too, and the colour of the loaded ball follows what is left on the
 * field.
 */
#include "play/mainscript.h"

#include <algorithm>

#include "engine/audio/audio.h"
#include "engine/audio/clips.h"
#include "engine/core/engine.h"
#include "engine/core/input.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/templates.h"
#include "engine/core/time.h"
#include "engine/physics/physics.h"
#include "engine/render/render.h"
#include "engine/store/settings_store.h"
#include "engine/tween/tween.h"
#include "engine/ui/text.h"
#include "field/ball_index.h"
#include "field/bouncer.h"
#include "field/color_ball_script.h"
#include "field/creator_ball.h"
#include "field/field_layers.h"
#include "field/grid.h"
#include "field/level_data.h"
#include "field/sound.h"
#include "play/game_play.h"
#include "play/windows.h"
#include "progress/init_script.h"
#include "progress/keys.h"
#include "progress/menu_star.h"

namespace play {

using namespace field;
using engine::GameObject;
using engine::Vec3;

void mainscript::resetStatics() {
    Instance = nullptr;
    DestroyBugs = nullptr;
}

creatorBall* mainscript::creator() const {
    // The scene lookup serves calls made while the static instance is not set; the result is null
    // when the scene has no "Creator" either, so callers test it.
    if (creatorBall::Instance) return creatorBall::Instance;
    GameObject* o = gameObject().scene().find("Creator");
    return o ? o->getComponent<creatorBall>() : nullptr;
}

Grid* mainscript::catapult() const {
    return boxCatapult ? boxCatapult->getComponent<Grid>() : nullptr;
}

GameObject* mainscript::topBorderObject() const {
    if (TopBorder) return TopBorder.get();
    return gameObject().scene().find("TopBorder");
}

// ---- Creation and scene start ----

namespace {
void setVolume(engine::Scene& scene, const char* object, float volume) {
    if (GameObject* o = scene.find(object))
        if (auto* source = o->getComponent<engine::AudioSource>()) source->setVolume(volume);
}
} // namespace

void mainscript::awake() {
    if (!progress::InitScript::Instance) gameObject().addComponent<progress::InitScript>();
    currentLevel = progress::openLevel();
    // StopControl is static and would otherwise carry its value over from the previous scene.
    StopControl = false;
    setVolume(gameObject().scene(), "Music", static_cast<float>(progress::readInt(progress::keys::Music)));
    setVolume(gameObject().scene(), "SoundBase",
              static_cast<float>(progress::readInt(progress::keys::Sound)));
    // Boosts bought or taken from the stock are put to work here.
    progress::InitScript::applyBoost = [](progress::BoostType t) {
        // The callback captures nothing and looks up Instance at each call, so it does not hold on
        // to a destroyed object. Instance is set in start and cleared in onDestroy; outside that
        // span a boost is ignored here.
        if (mainscript* ms = Instance) ms->applyBoost(t);
    };
    startCoroutine(colorWatcher());
}

// The loaded ball is checked against the list gathered earlier, and the list is refreshed
// afterwards for the next round. Running every frame is affordable because GetColorsInGame returns
// early while nothing has changed.
engine::Task mainscript::colorWatcher() {
    GetColorsInGame();
    for (;;) {
        co_await engine::endOfFrame();
        SetColorsForNewBall();
        GetColorsInGame();
    }
}

void mainscript::start() {
    // The pointers are set before the status change and the guide below, so code reached from
    // there can already find this object.
    Instance = this;
    LevelControl::Current = this;
    // Half the visible height: 8 units on a 2:1 portrait screen, about 7.05 on 16:9.
    if (engine::Camera* cam = gameObject().getComponent<engine::Camera>())
        cam->orthographicSize =
            (engine::Input::kScreenHeight / engine::Input::kScreenWidth - 2) / 0.2333f + 8;
    // A replay after a lost level opens with the level-info window over the field.
    if (GamePlay::endPlayAgain && gameObject().scene().name() == "game")
        GamePlay::openWindow(kReadyToPlayWindow);
    score = 0;
    shots = 0;
    noSound = engine::SettingsStore::instance().getInt(progress::keys::noSound) == 1;
    GamePlay::setGameStatus(GameState::BlockedGame);
    guideAnimation();
}

void mainscript::onDestroy() {
    // Both pointers are compared first, so an object that has already taken over is not
    // unregistered by the old one going away.
    if (Instance == this) Instance = nullptr;
    if (LevelControl::Current == this) LevelControl::Current = nullptr;
}

// ---- The main loop ----

void mainscript::update() {
    if (auto* own = gameObject().getComponent<engine::AudioSource>()) own->setVolume(noSound ? 0.f : 0.5f);
    if (engine::Input::backPressed()) engine::Engine::get().requestQuit();
    GameState s = GamePlay::GameStatus();
    // A rested shot that vanished before it was looked at still spends its move.
    bool lostShot = book.checkBall.rawGeneration() != 0 && !book.checkBall;
    // A rested shot is accepted during WaitForTarget2 as well as Playing, so a shot that lands
    // while the centre ball is being checked still costs its move. In other statuses it stays in
    // the book and is handled once the status allows it.
    if ((book.checkBall || lostShot) && (s == GameState::Playing || s == GameState::WaitForTarget2)) {
        if (GameObject* hand = guideGester.get();
            hand && hand->activeInHierarchy() && progress::MenuStar::guideShowL1)
            hideHand();
        if (ball* b = ball::of(book.checkBall.get())) b->checkNearestColor();
        LevelData::setLimitAmount(LevelData::LimitAmount() - 1);
        // Cleared only after the ball was used above, and in the same frame, so that one shot
        // spends exactly one move.
        book.checkBall.reset();
        startCoroutine(destroyAloneBall());
        if (!arcadeMode) {
            // A positive bounce count puts off the next pass of getBallsForMesh by half a second
            // through dropDownTime. Both destroy overloads set the count back to zero, so a shot
            // that removed balls through them takes the other branch.
            if (bounceCounter >= 1) {
                bounceCounter = 0;
                dropDownTime = engine::Time::time + 0.5;
            } else if (!destringAloneBall && !dropingDown) {
                destringAloneBall = true;
            }
        }
    }
    // In arcade mode a new row comes every 10 s, but only while the status is Playing. The status
    // is read anew because the shot handling above may have changed it. The cells are taken 0.2 s
    // later, after the balls have been told to drop.
    if (arcadeMode && engine::Time::time > ArcadedropDownTime &&
        GamePlay::GameStatus() == GameState::Playing) {
        bounceCounter = 0;
        ArcadedropDownTime = engine::Time::time + 10;
        dropDownTime = engine::Time::time + 0.2;
        dropDown();
    }
    if (dropDownTime != 0 && engine::Time::time > dropDownTime) {
        // Zero means that nothing is scheduled; resetting it first keeps the pass from starting
        // again on every following frame.
        dropDownTime = 0;
        startCoroutine(getBallsForMesh());
    }
    endOfLevelTest();

    // Stars and the bar count only for a level that was built.
    creatorBall* c = creator();
    if (!c || !c->loaded) return;
    float t = static_cast<float>(LevelData::star3);
    float sc = static_cast<float>(score);
    // The third star sits at 0.8 of the bar. With star3 at 1000, a score of 500 gives 0.4, 1000
    // gives 0.8 and 1200 gives 1.0; the value is not capped here. A star3 of zero or less gives an
    // empty bar and avoids the division.
    progress = t <= 0 ? 0.f : sc < t ? sc / t * 0.8f : sc / t - 1 + 0.8f;
    // The three tests run in ascending order, so a large gain can raise the stars from 0 to 3 in
    // one frame. Stars are never lowered here.
    if (score >= LevelData::star1 && stars <= 0) stars = 1;
    if (score >= LevelData::star2 && stars <= 1) stars = 2;
    if (score >= LevelData::star3 && stars <= 2) stars = 3;
}

// Wins are tested before the loss, so an emptied Vertical field wins even with no moves left. A
// Rounded level needs the centre ball to have been released, counted in TargetCounter_, and a
// single child left in the container. A loss needs more than zero moves: no shot under way, no
// after-shot sequence running and no ball still bursting.
void mainscript::endOfLevelTest() {
    GameObject* container = ballContainer.get();
    if (!container) return;
    GameState s = GamePlay::GameStatus();
    std::size_t children = container->transform().childCount();
    if (LevelData::mode == ModeGame::Vertical && children == 0 && s == GameState::Playing) {
        GamePlay::setGameStatus(GameState::Win);
    } else if (LevelData::mode == ModeGame::Rounded && TargetCounter_ > 0 && children == 1 &&
               s == GameState::WaitForTarget2) {
        GamePlay::setGameStatus(GameState::Win);
    } else if (LevelData::LimitAmount() <= 0 && s == GameState::Playing && !book.newBall &&
               afterShotsRunning_ == 0 && !burstsPlaying(*container)) {
        GamePlay::setGameStatus(GameState::GameOver);
    }
}

// Balls of the last shot still bursting: the level is not lost before they are gone, so a
// last shot that empties the field wins.
bool mainscript::burstsPlaying(const GameObject& container) {
    // Destroyed balls stay children of the container while they burst, which is what this looks
    // for.
    for (GameObject* child : container.transform().children())
        if (ball* b = ball::of(child); b && b->Destroyed()) return true;
    return false;
}

// ---- After a shot ----

// The shot is being processed until the end of this sequence, even once the shot itself has
// popped: the level is not lost before its falls, the walk and the scroll are done.
engine::Task mainscript::destroyAloneBall() {
    // A counter rather than a flag, because a second shot can rest while the sequence of the first
    // is still waiting; the loss test needs all of them finished.
    ++afterShotsRunning_;
    book.newBall2.reset();
    // The wait grows with the number of balls marked for removal: 60 balls give 60 / 50 = 1.2 s,
    // while 30 or fewer give the minimum of 0.6 s. The neighbour links are rebuilt only
    // afterwards.
    co_await engine::waitSeconds(std::max(0.6, countOfPreparedToDestroy / 50.0));
    connectNearBallsGlobal();
    destringAloneBall = true;
    book.controlArray.clear();
    // The walk is suspended between balls, and meanwhile the scene may gain or lose objects.
    // Iterating its own list could then fail, so the walk goes over a copy of references that turn
    // null when an object is gone.
    std::vector<engine::Ref<GameObject>> snapshot;
    for (auto& o : gameObject().scene().objects()) snapshot.emplace_back(o.get());
    // At most one ball is examined per frame.
    for (auto& r : snapshot) {
        GameObject* o = r.get();
        if (!o || o->pendingDestroy() || o->layer() != layers::Ball || contains(book.controlArray, o))
            continue;
        ball* b = ball::of(o);
        // Balls without neighbours, or with more than six, are passed over before a frame is spent
        // on them.
        if (!b || b->nearBalls.empty() || b->nearBalls.size() > 6) continue;
        co_await engine::endOfFrame();
        // A frame has passed, so the object may have been destroyed or moved to another layer;
        // everything is fetched and tested again.
        o = r.get();
        b = ball::of(o);
        if (!b || o->pendingDestroy() || o->layer() != layers::Ball) continue;
        BallList loose;
        // A false result together with a filled list means a group that hangs on nothing; the
        // whole group falls at once, and its members leave the Ball layer so that later steps of
        // the walk skip them.
        if (!b->checkNearestBall(loose) && !loose.empty()) destroy(loose);
    }
    destringAloneBall = false;
    startCoroutine(getBallsForMesh());
    dropingDown = false;
    if (LevelData::mode == ModeGame::Rounded)
        CheckBallsBorderCross();
    else if (creatorBall* c = creator())
        c->MoveLevelDown();
    co_await engine::nextFrame();
    // The colours are gathered after the falls, so that the loaded ball is matched at the end
    // against what is really left. The shot is cleared from the book and the count lowered only
    // now, which lets the loss test go ahead.
    GetColorsInGame();
    book.newBall.reset();
    --afterShotsRunning_;
    SetColorsForNewBall();
}

engine::Task mainscript::getBallsForMesh() {
    Grid::takeBallsInCells(gameObject().scene(), 0.1f, true);
    co_await engine::waitSeconds(0.2);
}

// ---- The centre ball of a Rounded level ----

void mainscript::CheckFreeChicken() {
    if (LevelData::mode != ModeGame::Rounded || GamePlay::GameStatus() != GameState::Playing) return;
    if (chickenCheckRunning_) return; // one check at a time covers every burst of the frame
    startCoroutine(freeChickenCheck());
}

engine::Task mainscript::freeChickenCheck() {
    // Set before the first wait, so that further removals in the same frame do not start a second
    // check.
    chickenCheckRunning_ = true;
    co_await engine::endOfFrame();
    GamePlay::setGameStatus(GameState::WaitForTarget2);
    co_await engine::waitSeconds(3);
    bool free = true;
    if (GameObject* container = Balls.get())
        for (GameObject* child : container->transform().children()) {
            // The centre ball is held by any child that is neither tagged "Ball" or "centerball"
            // nor already marked as destroyed. If one remains after the 3 s, play resumes and a
            // later removal can start a new check.
            if (child->tag() == "Ball" || child->tag() == "centerball") continue;
            ball* b = ball::of(child);
            if (!b || !b->Destroyed()) {
                free = false;
                break;
            }
        }
    chickenCheckRunning_ = false;
    if (!free) {
        GetColorsInGame();
        GamePlay::setGameStatus(GameState::Playing);
        co_return;
    }
    GamePlay::setGameStatus(GameState::WaitForTarget2);
    GameObject* center = gameObject().scene().findWithTag("centerball");
    // Raised before the flight, since endOfLevelTest waits for this count as well as for the
    // container to be down to one child.
    ++TargetCounter_;
    if (center) co_await flyCenterBall(center);
}

engine::Task mainscript::flyCenterBall(GameObject* center) {
    // The flight lasts many frames, and the reference shows when the ball has been destroyed in
    // between.
    engine::Ref<GameObject> ref(center);
    if (auto* s = center->getComponent<engine::SpriteRenderer>()) s->sortingLayer = "UI layer";
    Vec3 p = center->transform().position();
    engine::AnimationCurve x{{0.f, p.x}, {0.5f, 2.3f}};
    engine::AnimationCurve y{{0.f, p.y}, {0.5f, 6.f}};
    // The extra key makes the ball dip by one unit during the first 0.2 s before it rises to
    // height 6 at 0.5 s. It is destroyed at 0.6 s, just after the last key.
    y.addKey(0.2f, p.y - 1);
    double start = engine::Time::time;
    for (;;) {
        GameObject* c = ref.get();
        if (!c) co_return;
        float t = static_cast<float>(engine::Time::time - start);
        if (t >= 0.6f) {
            engine::destroy(c);
            co_return;
        }
        c->transform().setPosition({x.evaluate(t), y.evaluate(t), p.z});
        c->transform().setRotation(c->transform().rotation() - 10);
        co_await engine::nextFrame();
    }
}

// ---- Score, combo and colours ----

// The floating label is a copy of the template under "CanvasScore", over the point of the
// field the points were won at; it is removed after 1 s. Balls that fall or burst together
// would stack their labels into one unreadable row of digits, so a label that would cover
// another still on screen takes that one in: it shows the sum, at the mean of the places it
// stands for, and lives on from there. No label reaches behind a side wall.
void mainscript::PopupScore(int32_t value, Vec3 position, bool small) {
    // The score is added before any early return, so the points count even when no label can be
    // shown.
    score += value;
    GameObject* canvas = gameObject().scene().find("CanvasScore");
    engine::Camera* cam = engine::Camera::main();
    if (!canvas || !cam || !engine::Templates::has(popupScore)) return;
    GameObject* label = engine::Templates::instantiate(popupScore, {}, canvas);
    if (!label) return;
    auto toCanvas = [](engine::Vec2 screen) {
        // Screen coordinates start at the top left with y downwards; the canvas has its origin in
        // the middle with y upwards. The top left corner thus becomes minus half the width and
        // plus half the height.
        return engine::Vec2{screen.x - engine::Input::kScreenWidth / 2,
                            engine::Input::kScreenHeight / 2 - screen.y};
    };
    auto* text = label->getComponentInChildren<engine::ui::Text>(true);
    float k = engine::Input::kScreenHeight / 800.f * (small ? 0.5f : 1.f);
    label->transform().setLocalScale({k, k});
    float left = -engine::Input::kScreenWidth / 2, right = engine::Input::kScreenWidth / 2;
    if (wallInnerX > 0) {
        left = toCanvas(cam->worldToScreen({-wallInnerX, position.y})).x;
        right = toCanvas(cam->worldToScreen({wallInnerX, position.y})).x;
    }

    // Labels that have gone are dropped first, because the overlap search below dereferences every
    // entry that is left.
    std::erase_if(popups_, [](const Popup& p) { return !p.label || p.label->pendingDestroy(); });
    Popup made{engine::Ref<GameObject>(label), value, 1};
    engine::Vec2 at = toCanvas(cam->worldToScreen(position.xy()));
    // The sum may be wider and the mean lies elsewhere, so the merged label can cover yet another
    // one and is tested again. Each round removes one entry from the list, so the loop ends.
    for (;;) {
        if (text) text->setText(std::to_string(made.value));
        float half = popupRect(*label).w / 2;
        // std::clamp needs its lower bound not to exceed the upper, so a label wider than the
        // space between the walls is centred instead.
        float x = half * 2 < right - left ? std::clamp(at.x, left + half, right - half) : (left + right) / 2;
        label->transform().setLocalPosition({x, at.y, 0});
        engine::Rect r = popupRect(*label);
        auto covered = std::find_if(popups_.begin(), popups_.end(), [&](const Popup& p) {
            engine::Rect o = popupRect(*p.label);
            return r.x < o.x + o.w && o.x < r.x + r.w && r.y < o.y + o.h && o.y < r.y + r.h;
        });
        if (covered == popups_.end()) break;
        Vec3 there = covered->label->transform().localPosition();
        int w = made.weight + covered->weight;
        // The mean is weighted by how many wins each label stands for. A single win at x = 0 that
        // meets a label of two wins at x = 60 moves to (0 * 1 + 60 * 2) / 3 = 40 and then has
        // weight 3.
        at = {(at.x * made.weight + there.x * covered->weight) / w,
              (at.y * made.weight + there.y * covered->weight) / w};
        made.value += covered->value;
        made.weight = w;
        engine::destroy(covered->label.get());
        popups_.erase(covered);
    }
    popups_.push_back(made);
    engine::destroy(label, 1.0);
}

// The box the label's digits cover, in the units of "CanvasScore", with a little room around.
engine::Rect mainscript::popupRect(GameObject& label) const {
    Vec3 at = label.transform().localPosition();
    engine::Vec2 k = label.transform().localScale();
    engine::Vec2 size{0, 0};
    if (auto* text = label.getComponentInChildren<engine::ui::Text>(true)) size = text->preferredSize();
    constexpr float kRoom = 3; // label units on every side
    // The room is added before scaling, so it shrinks with small labels. Digits of 40 by 20 at
    // scale 0.5 give a box of 23 by 13, centred on the label's position.
    float w = (size.x + 2 * kRoom) * k.x, h = (size.y + 2 * kRoom) * k.y;
    return {at.x - w / 2, at.y - h / 2, w, h};
}

void mainscript::setComboCount(int32_t v) {
    // Counts from 1 upwards step through the combo clips and stay on the last one. Reaching
    // kComboSteps doubles the score factor, and it stays doubled until a count below 1 resets it.
    ComboCount_ = v;
    if (v >= 1) {
        Sound::play(engine::clips::combo(std::min(v - 1, engine::clips::kComboSteps - 1)));
        if (v >= engine::clips::kComboSteps) {
            Sound::play(engine::clips::combo(engine::clips::kComboSteps - 1));
            doubleScore = 2;
        }
    } else {
        if (DestroyBugs) DestroyBugs();
        doubleScore = 1;
    }
}

void mainscript::GetColorsInGame() {
    GameObject* container = Balls.get();
    ColorsSource& src = colorsSource_;
    // The list is rebuilt only when the container, the hierarchy or a tag has changed. The
    // comparison with the stored copy also catches a colorsDict altered from elsewhere.
    if (container && src.container == container && src.hierarchy == engine::Transform::hierarchyEpoch() &&
        src.tags == engine::GameObject::tagEpoch() && src.built == colorsDict)
        return;
    src.container = container;
    src.hierarchy = engine::Transform::hierarchyEpoch();
    src.tags = engine::GameObject::tagEpoch();
    colorsDict.clear();
    if (!container) {
        src.built.clear();
        return;
    }
    for (GameObject* child : container->transform().children()) {
        const std::string& tag = child->tag();
        if (tag == "centerball" || tag == "empty" || tag == "Ball") continue;
        auto c = colorFromName(tag);
        // Only the first seven colour values count as field colours; tags that name no colour are
        // skipped as well.
        if (!c || static_cast<int>(*c) >= 7) continue;
        if (std::find(colorsDict.begin(), colorsDict.end(), *c) == colorsDict.end()) colorsDict.push_back(*c);
    }
    src.built = colorsDict;
}

void mainscript::SetColorsForNewBall() {
    Grid* cat = catapult();
    GameObject* loaded = cat ? cat->Busy() : nullptr;
    // With no colours left on the field there is nothing to choose from, and the loaded ball keeps
    // the colour it has.
    if (!loaded || colorsDict.empty()) return;
    // A boosted ball has no colour to lose: recolouring would take its boost away.
    if (loaded->tag() == "Ball") return;
    auto* colors = loaded->getComponent<ColorBallScript>();
    if (!colors || std::find(colorsDict.begin(), colorsDict.end(), colors->mainColor) != colorsDict.end())
        return;
    // The result is used directly as an index, so the upper bound passed to the random range has
    // to be exclusive.
    colors->SetColor(
        colorsDict[static_cast<std::size_t>(engine::Random::range(0, static_cast<int>(colorsDict.size())))]);
}

GameObject* mainscript::createFirstBall(Vec3 position) {
    creatorBall* c = creator();
    return c ? c->createBall(position, BallColor::random, true, 1, false) : nullptr;
}

GameObject* mainscript::createFirstBall(Vec3 position, BallColor color) {
    creatorBall* c = creator();
    return c ? c->createBall(position, color, true, 1, true) : nullptr;
}

// ---- Removal ----

void mainscript::destroy(GameObject* b) {
    if (!b) return;
    // Leaving the Ball layer hides the object from the loose-ball walk and from dropDown, which
    // both select by layer.
    if (beginsWithBall(*b)) b->setLayer(layers::Removed);
    bounceCounter = 0;
    if (ball* bb = ball::of(b)) {
        // Marked before growUp starts, so burstsPlaying and freeChickenCheck see the ball as gone.
        // This overload does not test for an earlier removal; callers that may meet a ball twice
        // check that themselves, as destroyAllballs does.
        bb->setDestroyed(true);
        bb->growUp();
    }
}

void mainscript::destroy(const BallList& balls) {
    bounceCounter = 0;
    for (auto& r : balls) {
        GameObject* b = r.get();
        if (!b) continue;
        if (beginsWithBall(*b)) b->setLayer(layers::Removed);
        ball* bb = ball::of(b);
        // A list falls rather than bursts, and balls already destroyed are left to finish what
        // they are doing.
        if (bb && !bb->Destroyed()) bb->StartFall();
    }
    CheckFreeChicken();
}

void mainscript::destroyAllballs() {
    if (GameObject* container = Balls.get()) {
        // A copy of the child list is walked, so removals that change the container do not disturb
        // the loop.
        auto children = container->transform().children();
        for (GameObject* child : children) {
            ball* b = ball::of(child);
            if (child->tag() != "centerball" && !(b && b->Destroyed())) destroy(child); // once each
        }
    }
    CheckFreeChicken();
}

void mainscript::connectNearBallsGlobal() {
    field::linkFieldBalls(gameObject().scene());
}

void mainscript::CheckBallsBorderCross() {
    GameObject* container = Balls.get();
    if (!container) return;
    auto children = container->transform().children();
    for (GameObject* child : children)
        if (ball* b = ball::of(child)) b->CheckBallCrossedBorder();
}

void mainscript::dropDown() {
    dropingDown = true;
    // The balls are collected before any is moved and before the new row is created, so the new
    // row is not pushed down along with the old ones.
    std::vector<GameObject*> field;
    for (auto& o : gameObject().scene().objects())
        if (o->layer() == layers::Ball && !o->pendingDestroy()) field.push_back(o.get());
    for (GameObject* o : field)
        if (auto* b = o->getComponent<bouncer>()) b->dropDown();
    if (creatorBall* c = creator()) c->createRow(0);
}

void mainscript::spendLife() {
    progress::MenuStar::SpendLife(1);
}

} // namespace play
