#include "scenes/game_hud.h"

#include <string>

#include "engine/core/behaviour.h"
#include "engine/core/scene.h"
#include "engine/ui/button.h"
#include "engine/ui/focus.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "i18n/mutable_language.h"
#include "play/button_handlers.h"
#include "play/counter.h"
#include "play/mainscript.h"
#include "play/progress_bar.h"
#include "play/target_icon.h"
#include "play/windows.h"
#include "progress/menu_star.h"
#include "scenes/palette.h"
#include "scenes/widgets.h"

namespace scenes {

using engine::Color;
using engine::GameObject;
using engine::Vec2;
namespace ui = engine::ui;

namespace {

constexpr float kScoreX = 18;    // the score and its bar
constexpr float kBarWidth = 230; // the score bar

// A label whose figure follows the game: the counter picks it by the object's name.
ui::Text* counter(engine::Scene& s, const std::string& name, GameObject* parent, Vec2 at, Vec2 size,
                  float fontSize, engine::text::HAlign align = engine::text::HAlign::Center) {
    ui::Text* t = label(s, name, parent, at, size, play::Counter::textFor(name), fontSize, true, align);
    t->gameObject().addComponent<play::Counter>();
    return t;
}

// A round button with an icon; a click calls the manager's handler.
GameObject* roundButton(engine::Scene& s, const std::string& name, GameObject* parent, Vec2 at,
                        const std::string& face, const std::string& icon, play::AnimationManager& manager,
                        void (play::AnimationManager::*handler)()) {
    GameObject* b = image(s, name, parent, at, {96, 96}, face, Color::white(), true);
    image(s, name + "Icon", b, {0, 2}, {58, 58}, icon);
    b->addComponent<ui::Button>();
    if (handler) onClick(b, &manager, handler);
    return b;
}

// The count of a boost, on a small badge at the button's upper right.
void boostBadge(engine::Scene& s, GameObject* button, const std::string& counterName,
                const std::string& face) {
    GameObject* badge = image(s, counterName + "Badge", button, {33, 33}, {38, 38}, face);
    counter(s, counterName, badge, {0, 1}, {34, 30}, 21);
}

// A head-up caption in the player's language ("Level", "Moves"), which the settings' language
// chooser can change during a level.
class HudCaption : public engine::Behaviour {
  public:
    std::string key = "Level";

    void update() override {
        const int language = progress::MenuStar::languageIndex;
        if (language == shown_) return;
        shown_ = language;
        std::string word = i18n::MutableLanguage::translateLanguage(key);
        if (auto* t = gameObject().getComponent<ui::Text>()) t->setText(word.empty() ? key : word);
    }

  private:
    int shown_ = -1;
};

void topBar(engine::Scene& s, GameObject* hud) {
    float y = 640 - hud::kTopBarHeight / 2;
    GameObject* bar = image(s, "TopBar", hud, {0, y}, {720, hud::kTopBarHeight}, "", kBar, true);
    image(s, "TopBarEdge", bar, {0, -hud::kTopBarHeight / 2 + 1}, {720, 2}, "",
          Color::rgba8(0x7C, 0x8C, 0xFF, 160));

    // The level, its caption in the player's language.
    ui::Text* levelCaption = label(s, "LevelCaption", bar, {-300, 17}, {100, 24}, "Level", 17, false);
    levelCaption->color = kCaption;
    levelCaption->gameObject().addComponent<HudCaption>();
    counter(s, "Level", bar, {-300, -9}, {100, 38}, 32);

    // The target: its picture and how much of it is reached.
    GameObject* icon = image(s, "TargetIcon", bar, {-212, 0}, {50, 50}, "target_arrow");
    auto* targetIcon = icon->addComponent<play::TargetIcon>();
    for (int i = 0; i < 3; ++i)
        targetIcon->balls.emplace_back(image(s, "TargetBall" + std::to_string(i + 1), icon,
                                             {-16.5f + 16.5f * i, 14}, {16, 16}, "ball_blue"));
    counter(s, "Target", bar, {-150, 0}, {70, 40}, 28, engine::text::HAlign::Left);

    // The score and its bar with the three star marks.
    counter(s, "Score", bar, {kScoreX, 16}, {220, 34}, 28);
    GameObject* track = image(s, "ProgressBar", bar, {kScoreX, -18}, {kBarWidth, 18}, "bar_back");
    GameObject* fill = image(s, "Fill", track, {0, 0}, {kBarWidth, 18}, "bar_fill");
    auto* fillImage = fill->getComponent<ui::Image>();
    fillImage->type = ui::Image::Type::Filled;
    fillImage->fillMethod = ui::Image::FillMethod::Horizontal;
    fillImage->fillAmount = 0;
    auto* slider = track->addComponent<ui::Slider>();
    slider->fillImage = fillImage;
    GameObject* marks[3];
    for (int i = 0; i < 3; ++i)
        marks[i] = image(s, "Star" + std::to_string(i + 1), bar, {kScoreX, -18}, {34, 34}, "star_empty");
    auto* progressBar = track->addComponent<play::ProgressBarScript>();
    progressBar->star1Position = marks[0];
    progressBar->star2Position = marks[1];
    progressBar->star3Position = marks[2];

    // The gold; a tap asks for more.
    GameObject* gold = image(s, "Gold", bar, {218, 0}, {150, 50}, "", Color{0, 0, 0, 0}, true);
    image(s, "Coin", gold, {-50, 0}, {44, 44}, "coin");
    counter(s, "Gems", gold, {20, 0}, {90, 38}, 27, engine::text::HAlign::Left)->color = kGold;
    auto* manager = hud->getComponent<play::AnimationManager>();
    onClick(gold, manager, &play::AnimationManager::BuyGems);

    // The settings window; during the level-2 guide the button ends the guide instead.
    GameObject* settings =
        image(s, "setBut", bar, {322, 0}, {64, 64}, "button_round_blue", Color::white(), true);
    image(s, "setButIcon", settings, {0, 1}, {40, 40}, "icon_settings");
    engine::Ref<GameObject> canvasRef(hud->transform().parent() ? &hud->transform().parent()->gameObject()
                                                                : nullptr);
    onClick(settings, manager, [canvasRef](play::AnimationManager& m) {
        GameObject* c = canvasRef.get();
        m.ShowSettings(c ? c->findChild(play::kSettingsWindow) : nullptr);
    });
    ui::Focus::startsWith(settings);
}

void bottomBar(engine::Scene& s, GameObject* hud) {
    auto& manager = *hud->getComponent<play::AnimationManager>();

    // The moves left, in a badge beside the launcher.
    GameObject* moves = image(s, "MovesBadge", hud, hud::kMoves, {118, 118}, "button_round_blue");
    GameObject* plate = image(s, "MovesPlate", moves, {0, -2}, {90, 90}, "aim_dot", Color{1, 1, 1, 0.94f});
    counter(s, "Moves", plate, {0, 9}, {80, 50}, 44)->color = kInk;
    ui::Text* movesCaption = label(s, "MovesCaption", plate, {0, -24}, {80, 22}, "Moves", 16, true);
    movesCaption->color = kInk;
    movesCaption->gameObject().addComponent<HudCaption>()->key = "Moves";

    using M = play::AnimationManager;
    GameObject* five = roundButton(s, "FiveBallsButton", hud, hud::kFiveBalls, "button_round_orange",
                                   "icon_moves", manager, &M::FiveBallsBoost);
    boostBadge(s, five, "5BallsBoost", "button_round_red");
    GameObject* colour = roundButton(s, "ColorBallButton", hud, hud::kColorBall, "button_round_purple",
                                     "icon_colorball", manager, &M::ColorBallBoost);
    boostBadge(s, colour, "ColorBallBoost", "button_round_red");
    GameObject* fire = roundButton(s, "FireBallButton", hud, hud::kFireBall, "button_round_red",
                                   "icon_fireball", manager, &M::FireBallBoost);
    boostBadge(s, fire, "FireBallBoost", "button_round_purple"); // red would vanish on the red button

    // The swap: the press names its object, and only "Change" swaps.
    GameObject* swap =
        roundButton(s, "Change", hud, hud::kSwap, "button_round_green", "icon_swap", manager, nullptr);
    engine::Ref<GameObject> pressed(swap);
    onClick(swap, &manager, [pressed](M& m) {
        if (pressed) m.Change(*pressed);
    });
}

} // namespace

void buildHud(engine::Scene& s, GameObject* canvas, play::mainscript& controller) {
    GameObject* hud = s.create("Hud", canvas);
    hud->addComponent<play::AnimationManager>();
    topBar(s, hud);
    bottomBar(s, hud);
    ui::Focus::keepAside(hud); // while the level plays the arrows aim and Tab swaps; Up reaches these

    // The guide's hand: its fingertip is the point it shows; hidden until a guide needs it.
    GameObject* hand = image(s, "guideGester", canvas, {0, 0}, {110, 110}, "hand");
    hand->getComponent<ui::RectTransform>()->setPivot({0.22f, 0.86f});
    hand->setActive(false);
    controller.guideGester = hand;
}

} // namespace scenes
