#include "scenes/game_parts.h"

#include <string>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/templates.h"
#include "engine/physics/physics.h"
#include "engine/render/render.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "field/bug.h"
#include "field/field_layers.h"
#include "field/pot.h"
#include "play/aim_line.h"
#include "play/key_aim.h"
#include "play/mainscript.h"
#include "scenes/palette.h"
#include "scenes/widgets.h"

namespace scenes {

using field::Bug;
using field::Pot;
using field::PotSplash;
namespace layers = field::layers;

using engine::GameObject;
using engine::Vec2;
using engine::Vec3;
namespace P = potsLayout;

namespace {

// Canvas units per world unit on the pots' world canvas.
constexpr float kCanvasScale = 90;

void defineSplash() {
    engine::Templates::define("Prefabs/PotSplash", [](engine::Scene& s) {
        GameObject* root = s.create("PotSplash");
        // The splash rises out of the pot's mouth, which lies right of and below the point
        // the pot asks for.
        GameObject* look = s.create("Splash", root);
        look->transform().setLocalPosition({0.35f, -0.45f, 0});
        auto* sprite = look->addComponent<engine::SpriteRenderer>("splash", Vec2{0.9f, 0.9f});
        sprite->sortingLayer = "Effects";
        root->addComponent<PotSplash>();
        return root;
    });
}

GameObject* findOrCreate(engine::Scene& s, const char* name) {
    for (GameObject* r : s.roots())
        if (r->name() == name) return r;
    return s.create(name);
}

GameObject* potsCanvas(engine::Scene& s) {
    GameObject* c = findOrCreate(s, "CanvasPots");
    auto* canvas = c->getComponent<engine::ui::Canvas>();
    if (!canvas) canvas = c->addComponent<engine::ui::Canvas>(1);
    canvas->mode = engine::ui::Canvas::Mode::World;
    canvas->size = {800, 300};
    c->transform().setPosition({0, P::kRowY, 0});
    c->transform().setLocalScale({1 / kCanvasScale, 1 / kCanvasScale});
    // A soft shadow under the row; the win takes it away with the field.
    if (!c->findChild("Black")) {
        GameObject* black = engine::ui::createUiObject(s, "Black", c, {0, -0.5f * kCanvasScale}, {780, 22});
        auto* img = black->addComponent<engine::ui::Image>("", engine::Color{0.02f, 0.03f, 0.1f, 0.35f});
        img->raycastTarget = false;
    }
    return c;
}

void buildPot(engine::Scene& s, GameObject* canvas, const P::PotSpec& spec, int index) {
    GameObject* pot = s.create("Pot" + std::to_string(index + 1));
    pot->setLayer(layers::Pots);
    pot->transform().setPosition({spec.x, P::kRowY, 0});
    auto* sprite = pot->addComponent<engine::SpriteRenderer>(spec.art, Vec2{P::kPotSize, P::kPotSize});
    sprite->sortingLayer = "Field";
    sprite->orderInLayer = 2;
    // The body below the rim: a ball that reaches it is caught.
    pot->addComponent<engine::BoxCollider>(Vec2{0.85f, 0.78f}, Vec2{0, -0.07f});

    // The label on the pale plate of the pot's belly.
    // The plate is 0.6 × 0.3 of the pot, its centre 0.1375 below the pot's: the label fills
    // it, so that it reads at the size the pots are shown.
    float plateY = -0.1375f * P::kPotSize;
    GameObject* labelObj = engine::ui::createUiObject(s, "PotLabel" + std::to_string(index + 1), canvas,
                                                      {spec.x * kCanvasScale, plateY * kCanvasScale},
                                                      {0.58f * kCanvasScale, 0.28f * kCanvasScale});
    auto* text = labelObj->addComponent<engine::ui::Text>("", 24.f);
    text->setAlignment(engine::text::HAlign::Center, engine::text::VAlign::Middle);
    text->setBestFit(true, 12.f, 24.f);
    text->color = kInk;
    text->raycastTarget = false;

    auto* p = pot->addComponent<Pot>();
    p->score = spec.score;
    p->label = text;
    p->update(); // the label is right from the first frame
}

void buildCritters(engine::Scene& s) {
    GameObject* spiders = findOrCreate(s, "Spiders");
    spiders->transform().setPosition({0, 0, 0});
    for (std::size_t i = 0; i < P::kPlaces.size(); ++i) {
        GameObject* place = s.create("Place" + std::to_string(i + 1), spiders);
        place->transform().setPosition({P::kPlaces[i], P::kPlaceY, 0});
    }
    for (std::size_t i = 0; i < P::kCritterStarts.size(); ++i) {
        GameObject* critter = s.create("Bug" + std::to_string(i + 1));
        critter->setLayer(layers::Pots);
        critter->transform().setPosition({P::kCritterStarts[i].x, P::kCritterStarts[i].y, 0});
        auto* sprite =
            critter->addComponent<engine::SpriteRenderer>("bug_0", Vec2{P::kCritterSize, P::kCritterSize});
        sprite->sortingLayer = "Field";
        sprite->orderInLayer = 4;
        // Passes through everything on its way in; solid once on its place.
        critter->addComponent<engine::CircleCollider>(P::kCritterRadius)->setTrigger(true);
        critter->addComponent<Bug>();
    }
}

} // namespace

void buildPotsAndCritters(engine::Scene& s) {
    defineSplash();
    GameObject* canvas = potsCanvas(s);
    for (std::size_t i = 0; i < P::kPots.size(); ++i) buildPot(s, canvas, P::kPots[i], static_cast<int>(i));
    buildCritters(s);
    play::mainscript::DestroyBugs = [] {
        if (engine::Engine::get().hasActiveScene()) Bug::DestroyBugs(engine::currentScene());
    };
}

void buildAimLine(engine::Scene& s) {
    Vec3 at{0, -5, 0};
    if (GameObject* box = s.find("boxCatapult"))
        at = box->transform().position();
    else
        engine::Log::warn("the aim line finds no \"boxCatapult\"; it aims from {}, {}", at.x, at.y);
    GameObject* aim = s.create("AimLine");
    aim->transform().setPosition(at);
    aim->addComponent<play::DrawLine>();
    aim->addComponent<play::KeyAim>(); // the keyboard and the gamepad aim through the same line
}

} // namespace scenes
