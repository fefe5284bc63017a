// The "game" scene: the field, its walls and top edge, the launcher, the camera with the
// level controller, the pots and critters, the aim line, the heads-up display and the
// canvases the field's labels go to.
#include "bridge/cross_android_object.h"
#include "engine/audio/audio.h"
#include "engine/core/scene.h"
#include "engine/physics/physics.h"
#include "engine/render/render.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "field/creator_ball.h"
#include "field/field_layers.h"
#include "field/grid.h"
#include "map/settings_windows.h"
#include "play/development_keys.h"
#include "play/game_play.h"
#include "play/mainscript.h"
#include "progress/menu_star.h"
#include "scenes/build_map_windows.h"
#include "scenes/build_reward_windows.h"
#include "scenes/effects.h"
#include "scenes/game_hud.h"
#include "scenes/game_parts.h"
#include "scenes/language_chooser.h"
#include "scenes/layout.h"
#include "scenes/scene_frame.h"
#include "scenes/scenes.h"

namespace scenes {

using engine::GameObject;
using engine::Vec2;
using engine::Vec3;
namespace L = field::layers;

namespace {

// Stands a wall at x, centred on y 0. The collider is 40 units tall and the picture only 14.4, so
// a ball still meets the wall far above and below what is drawn.
GameObject* wall(engine::Scene& s, const char* name, float x) {
    GameObject* w = s.create(name);
    w->setLayer(L::Border);
    w->transform().setPosition({x, 0, 0});
    auto* box = w->addComponent<engine::BoxCollider>(Vec2{layout::kWallWidth, 40});
    // Full bounce and no friction: a shot is turned back without losing speed along the wall or
    // into it.
    box->setBounciness(1);
    box->setFriction(0);
    auto* sprite = w->addComponent<engine::SpriteRenderer>("wall", Vec2{layout::kWallWidth, 14.4f});
    sprite->sortingLayer = "Field";
    return w;
}

// Makes a named anchor for a launcher position. The picture goes on a child, so the anchor itself
// carries no sprite; with a null art no child is made and size is unused, as for boxFirst.
GameObject* box(engine::Scene& s, const char* name, Vec3 at, const char* art, float size) {
    GameObject* b = s.create(name);
    b->transform().setPosition(at);
    if (art) {
        GameObject* look = s.create(std::string(name) + "Look", b);
        auto* sprite = look->addComponent<engine::SpriteRenderer>(art, Vec2{size, size});
        sprite->sortingLayer = "Field";
        sprite->orderInLayer = -1;
    }
    return b;
}

GameObject* screenCanvas(engine::Scene& s, const char* name, int order) {
    GameObject* c = s.create(name);
    c->addComponent<engine::ui::Canvas>(order);
    return c;
}

} // namespace

void buildGame(engine::Scene& s) {
    // The field's layers are named and their collision rules set before the first object is put on
    // a layer.
    field::layers::nameAll();
    field::layers::setCollisions();
    // The order is back to front: a sprite in "Balls" covers one in "Field" whatever their
    // orderInLayer, which only sorts within a layer.
    engine::SortingLayers::set({"Background", "Default", "Field", "Balls", "Effects", "UI layer"});

    // Objects first, behaviours after, so that every behaviour finds the objects it uses
    // when it is created; the behaviours start in the order they are added here.
    const SceneFrame frame = createSceneFrame(s);
    GameObject* appState = frame.appState;
    GameObject* music = frame.music;
    GameObject* camera = frame.camera;
    GameObject* status = s.create("GamePlay");

    // A child of the camera, so the backdrop moves with it and keeps filling the view.
    GameObject* background = s.create("Background", camera);
    background->transform().setLocalPosition({0, 0, 20});
    auto* bg = background->addComponent<engine::SpriteRenderer>("bg_game", Vec2{8.2f, 14.6f});
    bg->sortingLayer = "Background";

    // The creator, the ball container and the top edge hang under this object, so their positions
    // are local to it. It stays at the origin here, which makes them equal to world positions.
    GameObject* meshes = s.create("-Meshes");
    GameObject* creator = s.create("Creator", meshes);
    creator->transform().setLocalPosition(layout::kCreator);
    GameObject* balls = s.create("-Ball", meshes);
    GameObject* top = s.create("TopBorder", meshes);
    top->setLayer(L::Border);
    top->transform().setLocalPosition(layout::kTopBorder);
    {
        // A trigger: a shot reaching it stops there (a turning field makes it solid).
        auto* edge = top->addComponent<engine::BoxCollider>(Vec2{8.4f, 0.4f});
        edge->setTrigger(true);
        // Bounce and friction play no part while the edge is a trigger; they take effect once it
        // is solid, when it reflects like the side walls.
        edge->setBounciness(1);
        edge->setFriction(0);
        auto* sprite = top->addComponent<engine::SpriteRenderer>("top_border", Vec2{8.0f, 0.4f});
        sprite->sortingLayer = "Field";
    }
    wall(s, "LeftWall", -layout::kWallX);
    wall(s, "RightWall", layout::kWallX);

    // The release line of a shot: a release below it does not fire.
    GameObject* band = s.create("TouchBand");
    // Only a faint line at the height kFireLine; it has no collider, so it takes no part in
    // stopping a shot.
    band->transform().setPosition({0, field::ball::kFireLine, 0});
    {
        auto* line = band->addComponent<engine::ShapeRenderer>();
        line->kind = engine::ShapeRenderer::Kind::Rect;
        line->size = {7.7f, 0.03f};
        line->color = {1, 1, 1, 0.12f};
        line->sortingLayer = "Field";
    }
    GameObject* zone = s.create("BorderZone");
    zone->setLayer(L::BorderZone);
    zone->transform().setPosition(layout::kBorderZone);
    // A trigger reports what enters it without blocking the ball.
    zone->addComponent<engine::BoxCollider>(Vec2{8.f, 1.6f})->setTrigger(true);

    GameObject* boxFirst = box(s, "boxFirst", layout::kFirst, nullptr, 0);
    GameObject* boxSecond = box(s, "boxSecond", layout::kSecond, "launcher_next", 0.95f);
    GameObject* boxCatapult = box(s, "boxCatapult", layout::kCatapult, "launcher", 1.3f);

    // The order 10 puts the display and the windows above the score canvas at 5 and the pots'
    // canvas, which gets 1.
    GameObject* canvas = screenCanvas(s, "Canvas", 10);
    screenCanvas(s, "CanvasScore", 5);
    // Both stay empty until buildPotsAndCritters, which finds them by name among the scene's
    // roots. Under a parent they would be missed and a second pair made.
    s.create("CanvasPots");
    s.create("Spiders");
    GameObject* message = engine::ui::createUiObject(s, "LevelMessage", canvas, {0, 120}, {640, 360});
    {
        auto* text = message->addComponent<engine::ui::Text>("", 34.f);
        text->setAlignment(engine::text::HAlign::Center, engine::text::VAlign::Middle);
    }

    // Behaviours, in start-up order.
    addSceneAudio(frame);
    appState->addComponent<progress::MenuStar>();
    // Taken as half the view's height, 7.05 shows 14.1 units; on a 720 × 1280 screen that is about
    // 7.93 wide, so the 8.2 × 14.6 backdrop covers it.
    camera->addComponent<engine::Camera>()->orthographicSize = 7.05f;
    status->addComponent<play::GamePlay>();
    // The controller's own sound, muted by the stored "noSound".
    camera->addComponent<engine::AudioSource>("", engine::AudioBus::Effects);
    auto* controller = camera->addComponent<play::mainscript>();
    // ballContainer and Balls name the same object; replace both together, or the controller works
    // with two containers.
    controller->ballContainer = balls;
    controller->Balls = balls;
    controller->boxCatapult = boxCatapult;
    controller->boxSecond = boxSecond;
    controller->boxFirst = boxFirst;
    controller->TopBorder = top;
    // The wall's position is its centre, so half the width comes off to reach the face a ball
    // touches: a wall centred at 4 and 0.5 wide would give 3.75.
    controller->wallInnerX = layout::kWallX - layout::kWallWidth / 2;
    controller->book.bottomBorder = layout::kBottomBorder;
    controller->book.topBorder = layout::kTopBorderRule;
    controller->book.leftBorder = layout::kLeftBorder;
    controller->book.rightBorder = layout::kRightBorder;
    controller->book.gameOverBorder = layout::kGameOverBorder;
    creator->addComponent<field::creatorBall>();
    // The three boxes share the same two references, so the Grid on boxFirst and the one on
    // boxSecond each also hold their own box.
    for (GameObject* b : {boxFirst, boxSecond, boxCatapult}) {
        auto* g = b->addComponent<field::Grid>();
        g->boxFirst = boxFirst;
        g->boxSecond = boxSecond;
    }
    message->addComponent<LevelMessage>();

    buildPotsAndCritters(s);
    // Needs boxCatapult to exist by now: the line takes its position from that object, found by
    // name, and otherwise falls back to 0, -5.
    buildAimLine(s);
    // Comes after the controller is added, because it hands the controller the guide's hand.
    buildHud(s, canvas, *controller);
    buildRewardWindows(s, canvas);
    buildInfoWindow(s, canvas, true);
    GameObject* settings = buildSettingsWindow(s, canvas);
    GameObject* energy = buildEnergyWindow(s, canvas);
    // The settings window is built before the energy window, so the link between them is made
    // here, once both exist.
    settings->getComponent<map::NewGameSet>()->physicalObject = energy;
    buildPreTutorialWindow(s, canvas);
    buildLanguageChooser(s, canvas);
    bridge::createBridge(s, canvas);
#ifdef QUILLORY_DEVELOPMENT
    camera->addComponent<play::DevelopmentKeys>();
#endif
    // Started last, when the whole scene is built; without an audio source on the music object the
    // scene simply runs without music.
    if (auto* m = music->getComponent<engine::AudioSource>()) m->play();
}

} // namespace scenes
