#include "scenes/build_reward_windows.h"

#include <array>
#include <string>

#include "engine/core/behaviour.h"
#include "engine/core/scene.h"
#include "engine/core/templates.h"
#include "engine/ui/button.h"
#include "engine/ui/focus.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "i18n/multilingua_script.h"
#include "i18n/text_boxes.h"
#include "play/mainscript.h"
#include "play/windows.h"
#include "progress/menu_star.h"
#include "rewards/balance_display.h"
#include "rewards/cash_out.h"
#include "rewards/money_window.h"
#include "rewards/reward_windows.h"
#include "scenes/palette.h"
#include "scenes/widgets.h"

namespace scenes {

using engine::Color;
using engine::GameObject;
using engine::Vec2;
namespace ui = engine::ui;
namespace boxes = i18n::boxes;

namespace {

// A title on the ribbon's face, which is narrower than a window's title box.
constexpr i18n::TextBox kRibbonTitle{440, 64, 40, 16, false, true};

// A label in one of the shared text boxes, in the current language's fonts.
ui::Text* text(engine::Scene& s, const std::string& name, GameObject* parent, Vec2 at,
               const i18n::TextBox& box, const std::string& initial, Color color = kInk) {
    GameObject* o = ui::createUiObject(s, name, parent, at, {box.width, box.height});
    auto* t = o->addComponent<ui::Text>(initial, box.size);
    t->style = i18n::styleFor(box, progress::MenuStar::languageIndex);
    t->color = color;
    t->raycastTarget = false;
    return t;
}

// A hidden window: a backdrop that swallows the taps around it, and its panel.
struct Window {
    GameObject* root;
    GameObject* panel;
};
Window window(engine::Scene& s, GameObject* canvas, const std::string& name, Vec2 panelSize,
              float panelY = 0) {
    GameObject* root = ui::createUiObject(s, name, canvas, {}, {720, 1280});
    root->setActive(false);
    image(s, name + "Backdrop", root, {}, {720, 1280}, "", kShade, true);
    GameObject* panel = image(s, "panel", root, {0, panelY}, panelSize, "panel", Color::white(), true);
    return {root, panel};
}

// The title ribbon over a panel, with pictures instead of words.
GameObject* ribbon(engine::Scene& s, GameObject* panel, float panelHeight) {
    return image(s, "header", panel, {0, panelHeight / 2 - 8}, {580, 135}, "panel_header");
}

// The ribbon's stars show the stars the level was won with, each time the window is shown.
class WonStars : public engine::Behaviour {
  public:
    std::array<engine::Ref<ui::Image>, 3> stars;
    void onEnable() override {
        int won = play::mainscript::Instance ? play::mainscript::Instance->stars : 3;
        for (int i = 0; i < 3; ++i)
            if (ui::Image* star = stars[static_cast<std::size_t>(i)].get())
                star->setSprite(won > i ? "star" : "star_empty");
    }
};

void threeStars(engine::Scene& s, GameObject* header) {
    auto* won = header->addComponent<WonStars>();
    won->stars[0] = image(s, "star1", header, {-96, 6}, {78, 78}, "star")->getComponent<ui::Image>();
    won->stars[1] = image(s, "star2", header, {0, 18}, {100, 100}, "star")->getComponent<ui::Image>();
    won->stars[2] = image(s, "star3", header, {96, 6}, {78, 78}, "star")->getComponent<ui::Image>();
}

// A big button with a face, an icon on its left and a caption (or a figure) beside it.
GameObject* bigButton(engine::Scene& s, const std::string& name, GameObject* parent, Vec2 at,
                      const std::string& face, const std::string& icon, ui::Text** caption,
                      const std::string& initial) {
    GameObject* b = image(s, name, parent, at, {330, 116}, face, Color::white(), true);
    image(s, name + "Icon", b, {-112, 4}, {64, 64}, icon);
    i18n::TextBox box = boxes::kWindowButton;
    ui::Text* t = text(s, name + "Text", b, {30, 4}, box, initial, Color::white());
    if (caption) *caption = t;
    return b;
}

// The tap-to-continue line, which is also the window's close.
GameObject* tapLine(engine::Scene& s, const std::string& name, GameObject* parent, Vec2 at,
                    ui::Text** label) {
    i18n::TextBox box = boxes::kTapLine;
    GameObject* b = image(s, name, parent, at, {box.width, box.height + 20}, "", Color{0, 0, 0, 0}, true);
    *label = text(s, "tapText", b, {0, 0}, box, "Tap to continue", kInk);
    return b;
}

// The small message box of a window, hidden: light text on the opaque dark box, above the window's own
// lines.
GameObject* messageBox(engine::Scene& s, GameObject* parent, const std::string& name, ui::Text** label,
                       Vec2 at = {0, 0}, Vec2 size = {560, 172}, const i18n::TextBox& box = boxes::kMessage) {
    GameObject* frame = image(s, name, parent, at, size, "panel_message", Color::white(), true);
    *label = text(s, "windText", frame, {0, 0}, box, "", Color::white());
    frame->setActive(false);
    return frame;
}

// A round close button in the panel's upper right corner.
GameObject* closeButton(engine::Scene& s, const std::string& name, GameObject* panel, Vec2 panelSize) {
    GameObject* b = image(s, name, panel, {panelSize.x / 2 - 40, panelSize.y / 2 - 40}, {84, 84},
                          "button_round_red", Color::white(), true);
    image(s, name + "Icon", b, {0, 2}, {48, 48}, "icon_close");
    return b;
}

std::vector<std::string> pictures(CurrencyArt kind) {
    std::vector<std::string> out;
    for (int l = 1; l <= 60; ++l) out.push_back(currencyArt(kind, l));
    return out;
}

// ---- The windows ----

void goldWindow(engine::Scene& s, GameObject* canvas) {
    const Vec2 size{600, 720};
    Window w = window(s, canvas, std::string(rewards::kGoldWindow), size, -20);
    threeStars(s, ribbon(s, w.panel, size.y));
    auto* end = w.root->addComponent<rewards::NewGameEnd>();
    image(s, "goldCoin", w.panel, {-90, 130}, {150, 150}, "coin");
    end->goldText = text(s, "goldText", w.panel, {80, 130}, {230, 110, 76, 40, false, true}, "+60", kGoldInk);
    GameObject* video =
        bigButton(s, "gameEndAddGold", w.panel, {0, -70}, "button_green", "icon_video", nullptr, "×3");
    onClick(video, end, [](rewards::NewGameEnd& e) { e.gameEndAddGold(); });
    ui::Focus::startsWith(video);
    ui::Text* tap = nullptr;
    onClick(tapLine(s, "dismissView", w.panel, {0, -250}, &tap), end,
            [](rewards::NewGameEnd& e) { e.dismissView(); });
    end->tapText = tap;
    ui::Text* message = nullptr;
    end->windView = messageBox(s, w.panel, "windView", &message);
    end->windText = message;
}

void outOfMovesWindow(engine::Scene& s, GameObject* canvas) {
    const Vec2 size{600, 560};
    Window w = window(s, canvas, std::string(rewards::kOutOfMovesWindow), size, -20);
    GameObject* header = ribbon(s, w.panel, size.y);
    image(s, "movesIcon", header, {0, 14}, {104, 104}, "button_round_orange");
    image(s, "movesPlus", header, {0, 16}, {70, 70}, "icon_moves");
    auto* end = w.root->addComponent<rewards::NewGameEnd>();
    image(s, "movesBall", w.panel, {-70, 80}, {130, 130}, "ball_blue");
    text(s, "movesFive", w.panel, {70, 80}, {160, 110, 80, 40, false, true}, "+5", kInk);
    ui::Text* caption = nullptr;
    GameObject* go = bigButton(s, "gameOverAddStep", w.panel, {0, -70}, "button_green", "icon_video",
                               &caption, "Continue");
    onClick(go, end, [](rewards::NewGameEnd& e) { e.gameOverAddStep(); });
    ui::Focus::startsWith(go);
    end->butText = caption;
    onClick(closeButton(s, "dismissView", w.panel, size), end,
            [](rewards::NewGameEnd& e) { e.dismissView(); });
    ui::Text* message = nullptr;
    end->windView = messageBox(s, w.panel, "windView", &message);
    end->windText = message;
}

void goldShopWindow(engine::Scene& s, GameObject* canvas) {
    const Vec2 size{560, 600};
    Window w = window(s, canvas, std::string(rewards::kGoldShopWindow), size, -20);
    GameObject* header = ribbon(s, w.panel, size.y);
    image(s, "goldIcon", header, {0, 16}, {100, 100}, "coin");
    auto* gold = w.root->addComponent<rewards::NewGameGold>();
    image(s, "goldCoin", w.panel, {-80, 100}, {140, 140}, "coin");
    text(s, "goldAmount", w.panel, {70, 100}, {200, 110, 76, 40, false, true},
         "+" + std::to_string(rewards::NewGameGold::kGold), kGoldInk);
    ui::Text* caption = nullptr;
    GameObject* receive =
        bigButton(s, "goldViewAdShow", w.panel, {0, -70}, "button_green", "icon_video", &caption, "Receive");
    onClick(receive, gold, [](rewards::NewGameGold& g) { g.goldViewAdShow(); });
    ui::Focus::startsWith(receive);
    gold->butText = caption;
    ui::Text* tap = nullptr;
    onClick(tapLine(s, "dismissView", w.panel, {0, -220}, &tap), gold,
            [](rewards::NewGameGold& g) { g.dismissView(); });
    gold->tapText = tap;
}

void moneyWindow(engine::Scene& s, GameObject* canvas, GameObject* balance) {
    const Vec2 size{600, 800};
    Window w = window(s, canvas, std::string(rewards::kMoneyWindow), size, -30);
    threeStars(s, ribbon(s, w.panel, size.y));
    auto* money = w.root->addComponent<rewards::NewGameMoney>();
    money->moneyCountry = pictures(CurrencyArt::Note);
    money->moneyCountry2 = pictures(CurrencyArt::NoteB);
    GameObject* note =
        image(s, "englishImage", w.panel, {0, 205}, {210, 160}, currencyArt(CurrencyArt::Note, 3));
    money->englishImage = note->getComponent<ui::Image>();
    money->moneyText = text(s, "moneyText", w.panel, {0, 80}, boxes::kMoneyAmount, "$0.00", kMoneyInk);
    image(s, "goldCoin", w.panel, {-60, 10}, {64, 64}, "coin");
    money->goldText = text(s, "goldText", w.panel, {40, 10}, {140, 64, 44, 26, false, true}, "+60", kGoldInk);
    money->detailText = text(s, "detailText", w.panel, {0, -55}, boxes::kNoteLine, "", kInk);
    GameObject* video =
        bigButton(s, "showAdAction", w.panel, {0, -160}, "button_green", "icon_video", nullptr, "×3");
    image(s, "showAdActionCoin", video, {100, 4}, {44, 44}, "coin");
    onClick(video, money, [](rewards::NewGameMoney& m) { m.showAdAction(); });
    ui::Focus::startsWith(video);
    ui::Text* tap = nullptr;
    onClick(tapLine(s, "dismissView", w.panel, {0, -300}, &tap), money,
            [](rewards::NewGameMoney& m) { m.dismissView(); });
    money->tapText = tap;
    ui::Text* message = nullptr;
    money->windView = messageBox(s, w.panel, "windView", &message);
    money->windText = message;
    money->flyMoneyObj = balance;
}

GameObject* wallet(engine::Scene& s, GameObject* canvas, i18n::MultilinguaScript* multilingua) {
    const Vec2 size{600, 720};
    Window w = window(s, canvas, std::string(play::kWalletWindow), size, -40);
    GameObject* header = ribbon(s, w.panel, size.y);
    image(s, "walletIcon", header, {0, 16}, {100, 100}, "icon_wallet");
    auto* purse = w.root->addComponent<rewards::walletMoney>();
    purse->multilingua = multilingua;
    // The picture box stands at (116, 170) of this row (Vietnam's square one a little to the right).
    GameObject* row = ui::createUiObject(s, "balanceRow", w.panel, {-230, 0}, {0, 0});
    GameObject* note =
        image(s, "englishImage", row, {116, 170}, {160, 60}, currencyArt(CurrencyArt::Note, 3));
    note->getComponent<ui::Image>()->preserveAspect = true;
    purse->englishImage = note->getComponent<ui::Image>();
    purse->moneyText =
        text(s, "moneyText", row, {376, 170}, {300, 70, 44, 22, false, true}, "$0.00", kMoneyInk);
    purse->withdrawalText = text(s, "withdrawalText", w.panel, {0, 60}, boxes::kWithdrawRule, "", kInk);
    purse->moreText = text(s, "moreText", w.panel, {0, -30}, boxes::kNoteLine, "", kInk);
    ui::Text* caption = nullptr;
    GameObject* withdraw = bigButton(s, "walletButAction", w.panel, {0, -140}, "button_orange", "icon_wallet",
                                     &caption, "Withdraw");
    onClick(withdraw, purse, [](rewards::walletMoney& m) { m.walletButAction(); });
    ui::Focus::startsWith(withdraw);
    purse->butText = caption;
    ui::Text* tap = nullptr;
    onClick(tapLine(s, "dissmissMask", w.panel, {0, -275}, &tap), purse,
            [](rewards::walletMoney& m) { m.dissmissMask(); });
    purse->tapText = tap;
    ui::Text* notice = nullptr;
    // The notice repeats the rule: it stands in the rule line's place, clear of the balance
    // above and the levels-left line below (the rule line is hidden while it shows).
    purse->windObject =
        messageBox(s, w.panel, "windObject", &notice, {0, 60}, {580, 116}, boxes::kWithdrawRule);
    purse->windText = notice;
    return w.root;
}

GameObject* cardWindow(engine::Scene& s, GameObject* canvas) {
    const Vec2 size{640, 760};
    Window w = window(s, canvas, std::string(play::kCardWindow), size, -40);
    auto* cards = w.root->addComponent<rewards::DoubleReward>();
    cards->rewardPlanA = pictures(CurrencyArt::CardA);
    cards->rewardPlanB = pictures(CurrencyArt::CardB);
    auto dismiss = [](rewards::DoubleReward& d) { d.dismissAction(); };

    GameObject* choose = ui::createUiObject(s, "chooseView", w.panel, {}, size);
    cards->chooseView = choose;
    GameObject* header = ribbon(s, choose, size.y);
    cards->chooseTitle = text(s, "chooseTitle", header, {0, 12}, kRibbonTitle, "", kInk);
    cards->chooseContent = text(s, "chooseContent", choose, {0, 190}, boxes::kCardContent, "", kInk);
    const char* letters[] = {"A", "B"};
    for (int i = 0; i < 2; ++i) {
        std::string letter = letters[i];
        float x = i == 0 ? -165.f : 165.f;
        GameObject* slot = ui::createUiObject(s, "card" + letter, choose, {x, 0}, {240, 320});
        GameObject* picture = image(s, "chooseImage" + letter, slot, {0, 40}, {220, 138},
                                    currencyArt(i == 0 ? CurrencyArt::CardA : CurrencyArt::CardB, 3));
        (i == 0 ? cards->chooseImageA : cards->chooseImageB) = picture->getComponent<ui::Image>();
        GameObject* b =
            image(s, "chooseButAction", slot, {0, -105}, {220, 84}, "button_green", Color::white(), true);
        ui::Text* caption = text(s, "chooseButText" + std::to_string(i + 1), b, {0, 3},
                                 {190, 60, 34, 18, false, true}, "Choose", Color::white());
        (i == 0 ? cards->chooseButText1 : cards->chooseButText2) = caption;
        onClick(b, cards, [letter](rewards::DoubleReward& d) { d.chooseButAction(letter); });
        if (i == 0) ui::Focus::startsWith(b);
    }
    cards->chooseOR = text(s, "chooseOR", choose, {0, 40}, boxes::kCardOr, "OR", kInk);
    ui::Text* tap = nullptr;
    onClick(tapLine(s, "dismissAction", choose, {0, -300}, &tap), cards, dismiss);
    cards->chooseTap = tap;

    GameObject* confirm = ui::createUiObject(s, "cardView", w.panel, {}, size);
    cards->cardView = confirm;
    GameObject* header2 = ribbon(s, confirm, size.y);
    cards->cardTitle = text(s, "cardTitle", header2, {0, 12}, kRibbonTitle, "", kInk);
    cards->cardContent = text(s, "cardContent", confirm, {0, 190}, boxes::kCardContent, "", kInk);
    GameObject* chosen =
        image(s, "cardImage", confirm, {0, 10}, {384, 240}, currencyArt(CurrencyArt::CardA, 3));
    cards->cardImage = chosen->getComponent<ui::Image>();
    GameObject* change =
        image(s, "changeButAction", confirm, {0, -180}, {260, 92}, "button_blue", Color::white(), true);
    cards->cardButText =
        text(s, "cardButText", change, {0, 3}, {220, 64, 36, 20, false, true}, "Change", Color::white());
    onClick(change, cards, [](rewards::DoubleReward& d) { d.changeButAction(); });
    ui::Focus::startsWith(change);
    cards->cardBut = change;
    ui::Text* tap2 = nullptr;
    onClick(tapLine(s, "dismissAction", confirm, {0, -300}, &tap2), cards, dismiss);
    cards->cardTap = tap2;
    return w.root;
}

} // namespace

std::string_view currencyCode(int languageIndex) {
    static constexpr std::array<std::string_view, 60> kCodes{
        "jpy", "krw", "usd", "rub", "brl", "idr", "php", "thb", "mxn", "vnd", "eur", "eur",
        "try", "egp", "inr", "pkr", "bdt", "zar", "ngn", "cop", "ars", "sar", "aed", "etb",
        "kes", "ghs", "eur", "eur", "eur", "ron", "eur", "pln", "sek", "qar", "kwd", "eur",
        "chf", "eur", "nok", "eur", "dkk", "eur", "eur", "pen", "usd", "myr", "clp", "czk",
        "huf", "ves", "uzs", "kgs", "kzt", "uah", "mad", "dzd", "uyu", "pyg", "bob", "twd",
    };
    int i = languageIndex % 100 - 1;
    if (i < 0 || i >= static_cast<int>(kCodes.size())) return "usd";
    return kCodes[static_cast<std::size_t>(i)];
}

std::string currencyArt(CurrencyArt kind, int languageIndex) {
    std::string code(currencyCode(languageIndex));
    switch (kind) {
    case CurrencyArt::Coin:
        return "money_coin_" + code;
    case CurrencyArt::Note:
        return "money_note_" + code;
    case CurrencyArt::NoteB:
        return "money_bundle_" + code;
    case CurrencyArt::CardA:
        return "card_a_" + code;
    case CurrencyArt::CardB:
        return "card_b_" + code;
    }
    return "money_note_" + code;
}

void defineRewardTemplates() {
    engine::Templates::define("Prefabs/flyMoney", [](engine::Scene& s) {
        GameObject* coin = ui::createUiObject(s, "flyMoney", nullptr, {}, {54, 54});
        coin->addComponent<ui::Image>(currencyArt(CurrencyArt::Coin, 3))->raycastTarget = false;
        GameObject* holder = s.find("Multilingua");
        auto* fly = coin->addComponent<rewards::FlyMoney>();
        if (holder) fly->multilingua = holder->getComponent<i18n::MultilinguaScript>();
        return coin;
    });
    engine::Templates::define("Prefabs/levelStar", [](engine::Scene& s) {
        GameObject* star = ui::createUiObject(s, "levelStar", nullptr, {}, {34, 34});
        star->addComponent<ui::Image>("star")->raycastTarget = false;
        return star;
    });
}

GameObject* buildBalanceDisplay(engine::Scene& s, GameObject* parent, float x, float y,
                                GameObject* walletWindow, GameObject* cards) {
    GameObject* holder = s.find("Multilingua");
    auto* multilingua = holder ? holder->getComponent<i18n::MultilinguaScript>() : nullptr;
    // The flights' space: placed so that the coins' end point is the balance.
    const engine::Vec3 target = rewards::MenuPhysicalMoney::kCoinTarget;
    GameObject* layer = ui::createUiObject(s, "moneyLayer", parent, {x - target.x, y - target.y}, {0, 0});
    GameObject* display = ui::createUiObject(s, "MenuPhysicalMoney", layer, {target.x, target.y}, {230, 50});
    // Without a wallet to open the bar is a plain figure, not a button.
    GameObject* bg =
        image(s, "moneyBg", display, {0, 0}, {230, 50}, "bar_back", Color::white(), walletWindow != nullptr);
    GameObject* coin = image(s, "moneyImage", display, {-92, 0}, {50, 50}, currencyArt(CurrencyArt::Coin, 3));
    ui::Text* label =
        text(s, "moneylText", display, {22, 0}, {170, 44, 28, 14, false, true}, "", Color::white());
    auto* balance = display->addComponent<rewards::MenuPhysicalMoney>();
    balance->multilingua = multilingua;
    balance->moneyImage = coin;
    balance->moneylText = label;
    balance->moneyBg = bg;
    if (walletWindow) {
        engine::Ref<GameObject> purse(walletWindow);
        onClick(bg, balance, [purse](rewards::MenuPhysicalMoney& m) { m.showMoneyView(purse.get()); });
    }
    if (cards) {
        GameObject* cardBut = image(s, "doubleRewardBut", display, {150, 0}, {56, 56}, "button_round_blue",
                                    Color::white(), true);
        image(s, "doubleRewardIcon", cardBut, {0, 1}, {40, 26}, currencyArt(CurrencyArt::CardA, 3));
        onClick(cardBut, balance, [](rewards::MenuPhysicalMoney& m) { m.showDoubleView(); });
        balance->doubleRewardBut = cardBut;
        balance->doubleRewardView = cards;
    }
    return display;
}

i18n::MultilinguaScript* buildCurrencyPictures(engine::Scene& s) {
    GameObject* holder = s.create("Multilingua");
    auto* multilingua = holder->addComponent<i18n::MultilinguaScript>();
    multilingua->moneyImages = pictures(CurrencyArt::Coin);
    multilingua->moneyCountry = pictures(CurrencyArt::Note);
    multilingua->moneyCountry2 = pictures(CurrencyArt::NoteB);
    return multilingua;
}

void buildRewardWindows(engine::Scene& s, GameObject* canvas) {
    i18n::MultilinguaScript* multilingua = buildCurrencyPictures(s);

    // The level-end windows first; the money window learns the balance display afterwards.
    goldWindow(s, canvas);
    outOfMovesWindow(s, canvas);
    goldShopWindow(s, canvas);
    moneyWindow(s, canvas, nullptr);
    GameObject* purse = wallet(s, canvas, multilingua);
    GameObject* cards = cardWindow(s, canvas);
    // At the foot of the screen under the launcher, clear of the field (the top rows of a tall
    // field reach up to the top bar) and of the launcher's and the boosts' buttons.
    GameObject* display = buildBalanceDisplay(s, canvas, 0, -585, purse, cards);
    if (GameObject* money = canvas->findChild(rewards::kMoneyWindow))
        if (auto* w = money->getComponent<rewards::NewGameMoney>()) w->flyMoneyObj = display;
}

} // namespace scenes
