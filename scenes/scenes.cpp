/*
 * Joins the game's parts at start-up and describes a running level for the dump. Registration
 * defines the object templates, fills the function slots of the sound and progress classes, and
 * then gives the engine the scene builders and report sections by name. The sound slots hold no
 * scene objects: they look the sources up by name at each call, so they keep working after a
 * change of scene. A level or file chosen at the start is left in the settings store or in the
 * level loader's override, and only the name of the scene to start goes back to the caller.
 */
#include "scenes/scenes.h"

#include "bridge/cross_android_object.h"
#include "engine/audio/audio.h"
#include "engine/core/engine.h"
#include "engine/core/input.h"
#include "engine/core/json.h"
#include "engine/core/log.h"
#include "engine/core/report.h"
#include "engine/core/templates.h"
#include "engine/render/render.h"
#include "engine/store/settings_store.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "field/ball.h"
#include "field/creator_ball.h"
#include "field/field_layers.h"
#include "field/field_templates.h"
#include "field/level_data.h"
#include "field/target_star_marker.h"
#include "field/sound.h"
#include "i18n/language_runtime.h"
#include "i18n/mutable_language.h"
#include "play/game_play.h"
#include "play/mainscript.h"
#include "play/new_game_language.h"
#include "progress/init_script.h"
#include "progress/keys.h"
#include "progress/menu_star.h"
#include "scenes/app_scenes.h"
#include "scenes/build_reward_windows.h"
#include "scenes/effects.h"
#include "scenes/layout.h"
#include "scenes/loading_screen.h"
#include "startup/ui_wait_script.h"

namespace scenes {

using engine::GameObject;
using engine::Vec2;
using engine::Vec3;

namespace {

// Gives null when no scene is active, when the scene has no object of that name, or when the
// object carries no source, so callers test the result. The first check must stay ahead of
// currentScene().
engine::AudioSource* sourceOn(const char* name) {
    if (!engine::Engine::get().hasActiveScene()) return nullptr;
    GameObject* o = engine::currentScene().find(name);
    return o ? o->getComponent<engine::AudioSource>() : nullptr;
}

// Each lambda builds its object in the scene it is given and returns the root; a template's name
// is the key under which other code asks for it.
void defineTemplates() {
    field::defineFieldTemplates();
    defineRewardTemplates();
    engine::Templates::define("Particles/BubbleExplosion", [](engine::Scene& s) {
        GameObject* o = s.create("BubbleExplosion");
        auto* sprite = o->addComponent<engine::SpriteRenderer>("burst", Vec2{0.9f, 0.9f});
        sprite->sortingLayer = "Effects";
        o->addComponent<BurstEffect>();
        return o;
    });
    engine::Templates::define("Prefabs/TargetStar", [](engine::Scene& s) {
        GameObject* root = s.create("TargetStar");
        GameObject* star = s.create("Star", root);
        auto* sprite = star->addComponent<engine::SpriteRenderer>("target_star", Vec2{0.45f, 0.45f});
        sprite->sortingLayer = "Effects";
        // The move and its goal belong to the child with the picture, not to the returned root,
        // which keeps the place it is given.
        star->addComponent<field::SmoothMove>()->targetPos = layout::kTargetStarGoal;
        return root;
    });
    // The floating score label; the controller sets its text, puts it on "CanvasScore" and
    // removes it after 1 s.
    engine::Templates::define("PopupScore", [](engine::Scene& s) {
        GameObject* label = engine::ui::createUiObject(s, "PopupScore", nullptr, {}, {160, 40});
        auto* text = label->addComponent<engine::ui::Text>("", 26.f);
        text->setAlignment(engine::text::HAlign::Center, engine::text::VAlign::Middle);
        text->style.fontStyle = engine::text::FontStyle::Bold;
        // A score wider than the 160 units of the box stays on one line instead of breaking into a
        // second.
        text->style.wrap = false;
        text->color = engine::Color::rgba8(0xFF, 0xF1, 0xA8);
        // Lets a tap pass through the label to whatever lies under it.
        text->raycastTarget = false;
        label->addComponent<FloatingLabel>();
        return label;
    });
    // The boosted balls' trails, children of the ball.
    engine::Templates::define("Particles/Rainbow", [](engine::Scene& s) {
        GameObject* root = s.create("RainbowTrail");
        auto* sprite = root->addComponent<engine::SpriteRenderer>("sparkle", Vec2{0.55f, 0.55f});
        sprite->sortingLayer = "Effects";
        root->addComponent<Twinkle>()->spin = 120;
        return root;
    });
    engine::Templates::define("Particles/Fireball", [](engine::Scene& s) {
        GameObject* root = s.create("FireTrail");
        GameObject* flame = s.create("Flame", root);
        // The rise of 0.22 is on a child, so the root can be placed on the ball without losing it.
        flame->transform().setLocalPosition({0, 0.22f, 0});
        auto* sprite = flame->addComponent<engine::SpriteRenderer>("flame", Vec2{0.62f, 0.93f});
        sprite->sortingLayer = "Balls";
        sprite->orderInLayer = 9; // behind the fire ball, which draws at 10
        flame->addComponent<Twinkle>();
        return root;
    });
}

// Lets the field and progress code play sounds and set volumes without knowing the scene. A call
// made while there is no scene or no source does nothing.
void wireSound() {
    field::Sound::player = [](std::string_view clip) {
        if (auto* bank = sourceOn("SoundBase")) bank->playOneShot(clip);
    };
    // Has to follow the assignment above, because it passes on what player holds at this moment.
    progress::InitScript::playEffect = field::Sound::player;
    // The two sources are tested separately, so a scene with just one of them still gets that
    // volume set.
    progress::InitScript::setVolumes = [](float musicVolume, float effects) {
        if (auto* m = sourceOn("Music")) m->setVolume(musicVolume);
        if (auto* e = sourceOn("SoundBase")) e->setVolume(effects);
    };
    progress::InitScript::restartMusic = [] {
        if (auto* m = sourceOn("Music")) m->play();
    };
    progress::InitScript::targetOfLevel = [](int level) {
        return static_cast<int32_t>(field::LevelData::GetTarget(level));
    };
}

// A boost count: the scene's inventory, or the stored value when there is none.
int32_t boost(const progress::InitScript* inv, int32_t progress::InitScript::*count, std::string_view key) {
    // The member pointer picks the count: given &InitScript::FireBallBoost, this reads
    // inv->FireBallBoost. The key matters only when inv is null.
    return inv ? inv->*count : progress::readInt(key);
}

} // namespace

// Templates and slots come first, so they are in place before any scene is built. The scene names
// must match those startScene returns.
void registerAll() {
    defineTemplates();
    wireSound();
    // The app state's level label reads its word from the texts table.
    progress::MenuStar::translate = i18n::MutableLanguage::translateLanguage;
    progress::MenuStar::translateTip = i18n::MutableLanguage::tip;
    engine::Engine& e = engine::Engine::get();
    e.registerScene("game", buildGame);
    e.registerScene("menu", buildMenu);
    e.registerScene("newMap", buildMap);
    engine::Report::setSection("game", gameReport);
    engine::Report::setSection("map", mapReport);
    i18n::installLanguageRuntime(play::NewGameLanguage::report);
    engine::Report::setSection("loading", loadingReport);
}

// Saved at once, so the choice also outlasts this run of the program.
void chooseLevel(int level) {
    auto& store = engine::SettingsStore::instance();
    store.setInt(progress::keys::OpenLevel, level);
    store.save();
}

// An empty path clears the override to no value; stored as it is, it would count as a file to
// load.
void playLevelFile(const std::filesystem::path& file) {
    if (file.empty())
        field::creatorBall::levelFileOverride.reset();
    else
        field::creatorBall::levelFileOverride = file;
}

// What counts is whether a value was given, not what it is: level 0 still leads to "game". With
// both given, the number is stored and the file supplies the level, so level 12 with a file
// reports 12 but plays the file.
std::string startScene(std::optional<int> level, std::optional<std::string> levelFile) {
    if (level) chooseLevel(*level);
    if (levelFile) playLevelFile(*levelFile);
    return level || levelFile ? "game" : "menu";
}

// Returns a JSON value in every case: the bare word null without a level, an object otherwise.
std::string gameReport() {
    using play::mainscript;
    using progress::InitScript;
    InitScript* inv = InitScript::Instance;
    mainscript* ms = mainscript::Instance;
    if (!ms) return "null"; // no level is being played (menu, map)
    // A ball already marked for destruction is left out although it is still in the scene's list,
    // and so is anything on the ball layer that carries no ball.
    int balls = 0;
    if (engine::Engine::get().hasActiveScene())
        for (auto& o : engine::currentScene().objects())
            if (o->layer() == field::layers::Ball && !o->pendingDestroy() && field::ball::of(o.get()))
                ++balls;
    const std::string& error = field::creatorBall::loadError;
    engine::JsonObject boosts;
    boosts.add("FiveBallsBoost", boost(inv, &InitScript::FiveBallsBoost, progress::keys::FiveBallsBoost))
        .add("ColorBallBoost", boost(inv, &InitScript::ColorBallBoost, progress::keys::ColorBallBoost))
        .add("FireBallBoost", boost(inv, &InitScript::FireBallBoost, progress::keys::FireBallBoost));
    engine::JsonObject o;
    // Level, stars, combo and targets are read through ms, which is why the null test comes first;
    // score and shots are static. Without a GamePlay instance bonusBalls is 0.
    o.add("status", field::gameStateName(play::GamePlay::GameStatus()))
        .add("score", mainscript::score)
        .add("moves", static_cast<int>(field::LevelData::LimitAmount()))
        .add("level", ms->currentLevel)
        .add("balls", balls)
        .add("shots", mainscript::shots)
        .add("mode", field::modeName(field::LevelData::mode))
        .add("stars", ms->stars)
        .add("combo", ms->ComboCount())
        .add("targets", ms->TargetCounter1())
        .add("gold", progress::MenuStar::Gems)
        .add("lives", progress::MenuStar::Lifes)
        .add("boosts", boosts)
        .add("bonusBalls", play::GamePlay::Instance ? play::GamePlay::Instance->bonusBalls : 0);
    // The key is present either way: null after a good load, the message after a failed one.
    if (error.empty())
        o.add("error", nullptr);
    else
        o.add("error", error);
    return o.str();
}

} // namespace scenes
