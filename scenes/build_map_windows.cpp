#include "scenes/build_map_windows.h"

#include <array>
#include <string>

#include "engine/core/scene.h"
#include "engine/ui/button.h"
#include "engine/ui/focus.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "i18n/tip_words.h"
#include "map/lives_display.h"
#include "map/map_windows.h"
#include "map/new_map.h"
#include "map/settings_windows.h"
#include "play/button_handlers.h"
#include "play/tip_windows.h"
#include "play/windows.h"
#include "progress/lifes_add_counter.h"
#include "scenes/palette.h"
#include "scenes/widgets.h"
#include "startup/underline_text.h"

namespace scenes {

using engine::Color;
using engine::GameObject;
using engine::Vec2;
namespace ui = engine::ui;

namespace {

// The window's root: a shade over the whole screen that takes the taps around the panel.
GameObject* windowRoot(engine::Scene& s, const std::string& name, GameObject* canvas) {
    GameObject* root = image(s, name, canvas, {}, {720, 1280}, "", kShade, true);
    root->setActive(false);
    return root;
}

// The panel swallows the taps on it, so only taps around it reach the root.
GameObject* panel(engine::Scene& s, GameObject* root, Vec2 at, Vec2 size, const std::string& title = "") {
    GameObject* p = image(s, "Window", root, at, size, "panel", Color::white(), true);
    p->addComponent<ui::Button>()->pressScale = 1;
    GameObject* header = image(s, "Header", p, {0, size.y / 2 - 20}, {size.x - 40, 130}, "panel_header");
    if (!title.empty()) label(s, "Title", header, {0, 8}, {size.x - 180, 64}, title, 38);
    return p;
}

// The tap-to-continue line, on the card above its lower edge: a tap on it closes the window just
// as a tap around the card does.
ui::Text* tapLine(engine::Scene& s, GameObject* root, GameObject* card, float y, const std::string& text) {
    ui::Text* t = label(s, "tapText", card, {0, y}, {540, 44}, text, 30, false);
    t->color = kInk;
    t->raycastTarget = true;
    onClick(&t->gameObject(), root, [](GameObject& w) {
        if (auto* b = w.getComponent<ui::Button>()) b->click();
    });
    return t;
}

GameObject* button(engine::Scene& s, const std::string& name, GameObject* parent, Vec2 at, Vec2 size,
                   const std::string& art) {
    GameObject* b = image(s, name, parent, at, size, art, Color::white(), true);
    b->addComponent<ui::Button>();
    return b;
}

GameObject* roundIcon(engine::Scene& s, const std::string& name, GameObject* parent, Vec2 at, float size,
                      const std::string& face, const std::string& icon) {
    GameObject* b = button(s, name, parent, at, {size, size}, face);
    image(s, name + "Icon", b, {0, 2}, {size * 0.6f, size * 0.6f}, icon);
    return b;
}

ui::Text* inkLabel(engine::Scene& s, const std::string& name, GameObject* parent, Vec2 at, Vec2 size,
                   float fontSize, bool bold = true) {
    ui::Text* t = label(s, name, parent, at, size, "", fontSize, bold);
    t->color = kInk;
    return t;
}

// The small message box of a window.
GameObject* messageBox(engine::Scene& s, GameObject* parent, ui::Text*& text) {
    GameObject* box = image(s, "windView", parent, {0, -60}, {520, 160}, "panel_message");
    text = label(s, "windText", box, {0, 0}, {470, 120}, "", 30, true);
    text->style.wrap = true;
    box->setActive(false);
    return box;
}

const std::array<const char*, kTipCount> kTipPictures{
    "tip_aim",    "tip_swap",  "tip_match", "tip_centre", "tip_bounce", "tip_pots", "tip_turning",
    "tip_boosts", "tip_combo", "tip_bonus", "tip_fire",   "tip_colour", "tip_stars"};

} // namespace

const char* tipPicture(int entry) {
    return entry >= 0 && entry < kTipCount ? kTipPictures[static_cast<std::size_t>(entry)] : "";
}

// ---- Level info ----

GameObject* buildInfoWindow(engine::Scene& s, GameObject* canvas, bool inGame) {
    GameObject* root = windowRoot(s, std::string(play::kReadyToPlayWindow), canvas);
    auto* info = root->addComponent<map::NewMapGuankaInfo>();
    GameObject* p = panel(s, root, {0, 10}, {600, 640});
    info->readyText = label(s, "readyText", p->findChild("Header"), {0, 8}, {420, 64}, "", 40);

    // Three stars on a curve, the middle one higher and bigger.
    const Vec2 at[3] = {{-120, 150}, {0, 180}, {120, 150}};
    const float size[3] = {104, 128, 104};
    engine::Ref<GameObject>* lights[3] = {&info->readyLight1, &info->readyLight2, &info->readyLight3};
    for (int i = 0; i < 3; ++i) {
        GameObject* slot =
            image(s, "readyStar" + std::to_string(i + 1), p, at[i], {size[i], size[i]}, "star_empty");
        GameObject* light =
            image(s, "readyLight" + std::to_string(i + 1), slot, {}, {size[i], size[i]}, "star");
        light->setActive(false);
        *lights[i] = light;
    }
    GameObject* row = image(s, "scoreRow", p, {0, 20}, {460, 72}, "panel_row");
    info->readyScore = inkLabel(s, "readyScore", row, {0, 0}, {420, 60}, 34);

    GameObject* play = button(s, "readyGoBut", p, {0, -130}, {300, 112}, "button_green");
    ui::Focus::startsWith(play);
    info->butText = label(s, "butText", play, {0, 6}, {240, 64}, "Play", 44);
    info->tapText = tapLine(s, root, p, -255, "Tap to continue");

    GameObject* close = roundIcon(s, "readyClose", p, {262, 300}, 84, "button_round_red", "icon_close");
    if (inGame) {
        onClick(play, info, [](map::NewMapGuankaInfo& w) { w.gameAgain(); });
        onClick(close, info, [](map::NewMapGuankaInfo& w) { w.goToMap(); });
        onClick(root, info, [](map::NewMapGuankaInfo& w) { w.goToMap(); });
    } else {
        auto* go = play->addComponent<map::NewMapBut>();
        onClick(play, go, [](map::NewMapBut& b) { b.clickAction(); });
        auto* dismiss = root->addComponent<map::NewMapBut>();
        onClick(root, dismiss, [](map::NewMapBut& b) { b.dismissMask(); });
        engine::Ref<GameObject> window(root);
        onClick(close, dismiss, [](map::NewMapBut& b) { b.dismissMask(); });
    }
    return root;
}

// ---- Energy ----

GameObject* buildEnergyWindow(engine::Scene& s, GameObject* canvas) {
    GameObject* root = windowRoot(s, std::string(play::kEnergyWindow), canvas);
    auto* texts = root->addComponent<map::NewMapPhysical>();
    GameObject* p = panel(s, root, {0, 10}, {600, 640});
    image(s, "energyIcon", p->findChild("Header"), {0, 10}, {96, 96}, "icon_energy");
    GameObject* hearts = image(s, "energyHearts", p, {0, 150}, {150, 150}, "icon_heart");
    label(s, "energyPlus", hearts, {0, -4}, {120, 70}, "+2", 52);
    texts->adCountText = inkLabel(s, "adCountText", p, {0, 20}, {520, 56}, 32);

    GameObject* video = button(s, "physicalLess", p, {0, -120}, {320, 112}, "button_orange");
    ui::Focus::startsWith(video);
    image(s, "videoIcon", video, {-105, 4}, {60, 60}, "icon_video");
    texts->butText = label(s, "butText", video, {30, 6}, {200, 64}, "Receive", 40);
    auto* but = video->addComponent<map::NewMapBut>();
    onClick(video, but, [](map::NewMapBut& b) { b.clickAction(); });
    texts->tapText = tapLine(s, root, p, -255, "Tap to continue");

    ui::Text* msg = nullptr;
    but->windView = messageBox(s, root, msg);
    but->windText = msg;

    auto* dismiss = root->addComponent<map::NewMapBut>();
    onClick(root, dismiss, [](map::NewMapBut& b) { b.dismissMask(); });
    GameObject* close = roundIcon(s, "physicalClose", p, {262, 300}, 84, "button_round_red", "icon_close");
    onClick(close, dismiss, [](map::NewMapBut& b) { b.dismissMask(); });
    return root;
}

// ---- Rating ----

GameObject* buildRatingWindow(engine::Scene& s, GameObject* canvas) {
    GameObject* root = windowRoot(s, std::string(play::kRatingWindow), canvas);
    auto* rating = root->addComponent<map::NewScore>();
    GameObject* p = panel(s, root, {0, 10}, {640, 560});
    rating->titleText = label(s, "titleText", p->findChild("Header"), {0, 8}, {460, 64}, "", 38);
    for (int i = 0; i < 5; ++i) {
        GameObject* slot = button(s, "starBut" + std::to_string(i + 1), p, {-220.f + 110.f * i, 90},
                                  {100, 100}, "star_empty");
        GameObject* star = image(s, "star" + std::to_string(i + 1), slot, {}, {100, 100}, "star");
        star->setActive(false);
        rating->stars[static_cast<std::size_t>(i)] = star;
        onClick(slot, rating, [i](map::NewScore& r) { r.starClickAction(i + 1); });
    }
    GameObject* go = button(s, "scoreBut", p, {0, -110}, {300, 112}, "button_grey");
    ui::Focus::startsWith(go);
    GameObject* active = image(s, "butActive", go, {}, {300, 112}, "button_green");
    active->setActive(false);
    rating->butActive = active;
    rating->butText = label(s, "butText", go, {0, 6}, {240, 64}, "", 40);
    onClick(go, rating, [](map::NewScore& r) { r.butClickAction(); });
    GameObject* hand = image(s, "scoreHand", p, {250, 20}, {110, 110}, "hand");
    rating->scoreHand = hand;
    return root;
}

// ---- Settings ----

GameObject* buildSettingsWindow(engine::Scene& s, GameObject* canvas) {
    GameObject* root = windowRoot(s, std::string(play::kSettingsWindow), canvas);
    auto* set = root->addComponent<map::NewGameSet>();
    GameObject* p = panel(s, root, {0, 0}, {620, 960});
    image(s, "settingsIcon", p->findChild("Header"), {0, 10}, {92, 92}, "icon_settings");

    struct Row {
        const char* name;
        const char* art;
        const char* icon;
        float y;
        engine::Ref<ui::Text> map::NewGameSet::*text;
        void (map::NewGameSet::*action)();
    };
    const Row rows[] = {
        {"returnBut", "button_green", "icon_play", 250, &map::NewGameSet::returnText,
         &map::NewGameSet::setCloseAction},
        {"retryBut", "button_orange", "icon_retry", 125, &map::NewGameSet::retryText,
         &map::NewGameSet::reloadAction},
        {"menuBut", "button_blue", "icon_home", 0, &map::NewGameSet::menuText,
         &map::NewGameSet::homePageAction},
    };
    for (const Row& r : rows) {
        GameObject* b = button(s, r.name, p, {0, r.y}, {400, 104}, r.art);
        image(s, std::string(r.name) + "Icon", b, {-140, 4}, {58, 58}, r.icon);
        set->*r.text = label(s, std::string(r.name) + "Text", b, {30, 6}, {270, 60}, "", 40);
        auto action = r.action;
        onClick(b, set, [action](map::NewGameSet& w) { (w.*action)(); });
        if (r.action == &map::NewGameSet::setCloseAction) ui::Focus::startsWith(b); // play on
    }

    // The sound switch, the language button and the tips.
    GameObject* sound = button(s, "videoBut", p, {-170, -130}, {104, 104}, "button_round_blue");
    image(s, "soundOff", sound, {0, 2}, {62, 62}, "icon_sound_off");
    GameObject* on = image(s, "videoOpen", sound, {}, {104, 104}, "button_round_green");
    image(s, "soundOn", on, {0, 2}, {62, 62}, "icon_sound_on");
    set->videoOpen = on;
    onClick(sound, set, [](map::NewGameSet& w) { w.videoAction(); });

    GameObject* language = button(s, "languageBut", p, {0, -130}, {104, 104}, "button_round_purple");
    image(s, "languageIcon", language, {0, 2}, {62, 62}, "icon_language");
    set->languageText = inkLabel(s, "languageText", p, {0, -205}, {200, 40}, 26);
    onClick(language, set, [](map::NewGameSet& w) {
        w.languageAction();
        play::showCanvasChild(play::kLanguageWindow, true);
    });

    GameObject* tips = button(s, "infoBut", p, {170, -130}, {104, 104}, "button_round_orange");
    image(s, "infoIcon", tips, {0, 2}, {62, 62}, "icon_info");
    auto* manager = tips->addComponent<play::AnimationManager>();
    engine::Ref<GameObject> self(root);
    onClick(tips, manager, [self](play::AnimationManager& m) {
        if (GameObject* w = self.get()) w->setActive(false);
        m.Info();
    });

    // The pages and the privacy options: underlined links.
    auto link = [&](const std::string& name, Vec2 at,
                    engine::Ref<startup::UnderLineText> map::NewGameSet::*under,
                    engine::Ref<ui::Text> map::NewGameSet::*caption) {
        GameObject* holder = ui::createUiObject(s, name, p, at, {500, 46});
        ui::Text* t = label(s, "lab_" + name, holder, {}, {500, 46}, "", 26, false);
        t->color = kLink;
        t->raycastTarget = true;
        t->style.bestFit = true;
        auto* u = holder->addComponent<startup::UnderLineText>(startup::UnderLineType::Bottom, t);
        set->*under = u;
        set->*caption = t;
        return holder;
    };
    link("privacy_but", {0, -248}, &map::NewGameSet::privacy_but, &map::NewGameSet::lab_privacy);
    link("team_but", {0, -293}, &map::NewGameSet::team_but, &map::NewGameSet::lab_team);
    link("gdprUnder", {0, -338}, &map::NewGameSet::gdprUnder, &map::NewGameSet::lab_gdpr);
    set->lab_gdpr->setText("Privacy options");

    set->tapText = tapLine(s, root, p, -392, "");
    onClick(root, set, [](map::NewGameSet& w) { w.setCloseAction(); });
    GameObject* close = roundIcon(s, "setClose", p, {272, 460}, 84, "button_round_red", "icon_close");
    onClick(close, set, [](map::NewGameSet& w) { w.setCloseAction(); });
    return root;
}

// ---- Tips ----

GameObject* buildTutorialWindow(engine::Scene& s, GameObject* canvas) {
    GameObject* root = windowRoot(s, std::string(play::kTutorialWindow), canvas);
    auto* tip = root->addComponent<play::Tutorial>();
    GameObject* p = panel(s, root, {0, 10}, {600, 640});
    image(s, "tipIcon", p->findChild("Header"), {0, 10}, {92, 92}, "icon_info");
    GameObject* picture = image(s, "tipPicture", p, {0, 90}, {400, 300}, "tip_vertical");
    tip->picture = picture->getComponent<ui::Image>();
    ui::Text* line = inkLabel(s, "tipLabel", p, {0, -125}, {520, 110}, 32);
    line->style.wrap = true;
    tip->label = line;
    for (int i = 0; i < kTipCount; ++i) {
        tip->pictures.emplace_back(kTipPictures[static_cast<std::size_t>(i)]);
        tip->labels.emplace_back(i18n::tipKey(i));
    }
    GameObject* close = roundIcon(s, "tipClose", p, {262, 300}, 84, "button_round_red", "icon_close");
    onClick(close, tip, [](play::Tutorial& t) { t.Stop(); });
    onClick(root, tip, [](play::Tutorial& t) { t.Stop(); });
    tip->tapText = tapLine(s, root, p, -255, "Tap to continue");
    ui::Focus::startsWith(&tip->tapText->gameObject());
    return root;
}

GameObject* buildPreTutorialWindow(engine::Scene& s, GameObject* canvas) {
    GameObject* root = windowRoot(s, std::string(play::kPreTutorialWindow), canvas);
    auto* tip = root->addComponent<play::PreTutorial>();
    // The first child is the picture, at its own size.
    GameObject* picture =
        image(s, "preTipPicture", root, {0, 60}, {320, 240}, "tip_vertical", Color::white(), true);
    picture->transform().setLocalScale({1.7f, 1.7f});
    picture->addComponent<ui::Button>()->pressScale = 1;
    tip->picture = picture->getComponent<ui::Image>();
    tip->pictures = {"tip_vertical", "tip_rounded", "tip_vertical"};
    GameObject* close = roundIcon(s, "preTipClose", root, {0, -240}, 104, "button_round_green", "icon_check");
    ui::Focus::startsWith(close);
    onClick(close, tip, [](play::PreTutorial& t) { t.Stop(); });
    onClick(root, tip, [](play::PreTutorial& t) { t.Stop(); });
    return root;
}

// ---- Lives and gold ----

GameObject* buildLivesDisplay(engine::Scene& s, GameObject* parent, Vec2 at) {
    GameObject* pill = image(s, "Lifes", parent, at, {220, 60}, "bar_back");
    image(s, "Heart", pill, {-82, 0}, {64, 64}, "icon_heart");
    ui::Text* count = label(s, "lifeNumText", pill, {-82, -2}, {44, 36}, "", 26);
    ui::Text* time = label(s, "lifeTimeText", pill, {28, 0}, {140, 44}, "", 30);
    auto* counter = pill->addComponent<progress::LIFESAddCounter>();
    auto* display = pill->addComponent<map::LivesDisplay>();
    display->count = count;
    display->time = time;
    display->counter = counter;
    return pill;
}

GameObject* buildGoldDisplay(engine::Scene& s, GameObject* parent, Vec2 at) {
    GameObject* pill = image(s, "Gold", parent, at, {190, 60}, "bar_back");
    image(s, "Coin", pill, {-66, 0}, {56, 56}, "coin");
    ui::Text* gems = label(s, "Gems", pill, {22, 0}, {120, 44}, "", 30, true, engine::text::HAlign::Left);
    gems->color = kGold;
    pill->addComponent<map::GoldDisplay>()->gems = gems;
    return pill;
}

} // namespace scenes
