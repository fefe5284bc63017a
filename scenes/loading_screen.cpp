/*
 * Builds the loading screen on its own canvas and reports its state as JSON. One UIWaitScript on
 * the screen object is the centre: the builder fills its fields with the logo, bar, tick box,
 * agreement line, spinner and the two prompts, and the button handlers call back into it or into
 * the prompt's own component. The agreement row is placed again on each late update, so it follows
 * the language and the tick box. The report finds the same script by walking the scene's objects.
 */
#include "scenes/loading_screen.h"

#include <fmt/format.h>

#include "engine/core/engine.h"
#include "engine/core/report.h"
#include "engine/core/scene.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/focus.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "i18n/language_index.h"
#include "progress/menu_star.h"
#include "scenes/palette.h"
#include "scenes/widgets.h"
#include "startup/consent.h"
#include "startup/link_keys.h"
#include "startup/textlink.h"
#include "startup/ui_wait_script.h"
#include "startup/underline_text.h"

namespace scenes {

using engine::Color;
using engine::GameObject;
using engine::Vec2;
using startup::UIWaitScript;
namespace ui = engine::ui;

namespace {

constexpr int kLoadingCanvasOrder = 40; // above the menu and its windows

// A full-screen shade that takes the presses so nothing under it is touched.
GameObject* dim(engine::Scene& s, const std::string& name, GameObject* parent) {
    return image(s, name, parent, {}, {720, 1280}, "", kPromptShade, true);
}

// A text that may run over several lines, shrinking to fit.
ui::Text* paragraph(engine::Scene& s, const std::string& name, GameObject* parent, Vec2 at, Vec2 size,
                    float fontSize, Color color) {
    ui::Text* t = label(s, name, parent, at, size, "", fontSize, false);
    t->style.wrap = true;
    // Best fit may shrink the text to 55% of the asked size, so a 30 point paragraph goes down to
    // 16.5 and no further.
    t->setBestFit(true, fontSize * 0.55f, fontSize);
    t->color = color;
    return t;
}

// A picture with a Button component. It does nothing when pressed until the caller attaches a
// handler with onClick; with taps false the picture itself takes no presses.
GameObject* button(engine::Scene& s, const std::string& name, GameObject* parent, Vec2 at, Vec2 size,
                   const std::string& art, bool taps = true) {
    GameObject* b = image(s, name, parent, at, size, art, Color::white(), taps);
    b->addComponent<ui::Button>();
    return b;
}

// The consent prompt: title ribbon, question, a green "YES" and an underlined "No".
GameObject* buildPolicyView(engine::Scene& s, GameObject* screen, engine::Ref<UIWaitScript> wait) {
    GameObject* view = ui::createUiObject(s, "policyView", screen, {}, {720, 1280});
    dim(s, "Shade", view);
    GameObject* window = image(s, "Window", view, {0, 20}, {600, 560}, "panel", Color::white(), true);
    GameObject* header = image(s, "Header", window, {0, 250}, {560, 130}, "panel_header");
    // The prompt component sits on the view and holds the labels, which are built empty here and
    // need their texts set before the prompt is of use.
    auto* prompt = view->addComponent<startup::AgreementSelect>();
    prompt->title = label(s, "title", header, {0, 8}, {420, 64}, "", 38);
    prompt->content = paragraph(s, "content", window, {0, 70}, {500, 230}, 30, kInk);
    GameObject* yes = button(s, "yesBut", window, {0, -110}, {300, 112}, "button_green");
    ui::Focus::startsWith(yes);
    prompt->yesText = label(s, "yesText", yes, {0, 6}, {240, 64}, "", 40);
    GameObject* no = button(s, "noBut", window, {0, -205}, {220, 64}, "", true);
    // Zero alpha hides the picture but leaves it a press target, so the whole 220 by 64 area
    // answers and not just the letters.
    no->getComponent<ui::Image>()->color = Color{1, 1, 1, 0}; // a text button: only its label shows
    prompt->noText = label(s, "noText", no, {0, 0}, {200, 56}, "", 32, false);
    prompt->noText->color = Color::rgba8(0x5A, 0x5E, 0x78);
    prompt->noBut = no;
    // The underline is given the label it belongs to, so it has to be added after noText is set.
    no->addComponent<startup::UnderLineText>(startup::UnderLineType::Bottom, prompt->noText.get());
    // Both answers go through the same method of the loading script, with true for yes and false
    // for no.
    onClick(yes, wait, [](UIWaitScript& w) { w.policyViewBut(true); });
    onClick(no, wait, [](UIWaitScript& w) { w.policyViewBut(false); });
    return view;
}

// The tracking explanation: built for completeness, shown only by the iPhone build's start.
GameObject* buildAgreementView(engine::Scene& s, GameObject* screen) {
    GameObject* view = ui::createUiObject(s, "agreementView", screen, {}, {720, 1280});
    view->setActive(false); // hidden from the start: showing and hiding it plays the click
    dim(s, "Shade", view);
    GameObject* window = image(s, "Window", view, {0, 0}, {600, 640}, "panel", Color::white(), true);
    GameObject* header = image(s, "Header", window, {0, 290}, {560, 130}, "panel_header");
    auto* a = view->addComponent<startup::Agreement>();
    a->agreementTitle = label(s, "agreementTitle", header, {0, 8}, {420, 64}, "", 38);
    a->agreementText1 = label(s, "agreementText1", window, {0, 160}, {520, 56}, "", 32, true);
    a->agreementText1->color = kInk;
    a->agreementText2 = paragraph(s, "agreementText2", window, {0, 30}, {520, 190}, 26, kInk);
    a->agreementText3 = paragraph(s, "agreementText3", window, {0, -110}, {520, 80}, 26, kInk);
    GameObject* next = button(s, "nextBut", window, {0, -225}, {300, 112}, "button_green");
    ui::Focus::startsWith(next);
    a->agreementButText = label(s, "agreementButText", next, {0, 6}, {240, 64}, "", 40);
    // This button calls the Agreement component on its own view, not the loading script as the
    // consent prompt's buttons do.
    onClick(next, a, &startup::Agreement::nextButAction);
    return view;
}

// The tick box stands where the agreement line starts to be read: at its right end for the
// right-to-left languages. Once the box is no longer shown the line takes the middle.
class AgreementRowSides : public engine::Behaviour {
  public:
    engine::Ref<GameObject> tick, line;
    // Offsets from the middle of the panel for left-to-right reading. The tick box, 56 wide, ends
    // at -278 and the line, 600 wide, begins at -266, so they stay 12 apart; together they span
    // -334 to 334 of the 700 wide panel.
    static constexpr float kTickX = -306, kLineX = 34;
    // Working the places out afresh on each call means a change of language or a hidden tick box
    // needs no notice to this class. For a right-to-left language side is -1, which puts the tick
    // box at 306 and the line at -34.
    void lateUpdate() override {
        const float side = i18n::isShaped(progress::MenuStar::languageIndex) ? -1.f : 1.f;
        GameObject* t = tick.get();
        // Reads the tick box's own flag, so hiding the whole screen does not count as the box
        // being gone. A tick box that no longer exists counts as not shown, and the line is
        // centred.
        const bool ticking = t && t->activeSelf();
        if (t) t->transform().setLocalPosition({kTickX * side, 0, 0});
        if (GameObject* l = line.get())
            l->transform().setLocalPosition({ticking ? kLineX * side : 0.f, 0, 0});
    }
};

// Returns the first live loading script in the scene's object order, or null when there is no
// active scene or no such script. Objects waiting to be destroyed are passed over, so a screen on
// its way out is not reported.
UIWaitScript* findLoadingScreen() {
    if (!engine::Engine::get().hasActiveScene()) return nullptr;
    for (const auto& o : engine::currentScene().objects())
        if (!o->pendingDestroy())
            if (auto* w = o->getComponent<UIWaitScript>()) return w;
    return nullptr;
}

} // namespace

const std::vector<std::string>& logoSlots() {
    // Slot i shows the logo of language number i + 1 (the slots of the languages that share
    // a line share its logo too).
    static const std::vector<std::string> slots = [] {
        // Each of the 60 slots starts with the common logo, and the lines below replace just those
        // that have their own art. The list is built on the first call and kept for the life of
        // the program, so the returned reference stays valid.
        std::vector<std::string> v(60, "logo");
        // Turns a language number into a slot: number 4 writes v[3]. The index is not checked, so
        // numbers must stay within 1 to 60, and a higher one needs a longer list first.
        auto at = [&](int number, const char* art) { v[static_cast<std::size_t>(number - 1)] = art; };
        at(1, "logo_ja");
        at(2, "logo_ko");
        at(4, "logo_ru");
        at(8, "logo_th");
        for (int n : {14, 22, 23, 34, 35, 55, 56}) at(n, "logo_ar");
        at(15, "logo_hi");
        at(16, "logo_ur");
        at(17, "logo_bn");
        at(24, "logo_am");
        at(31, "logo_el");
        at(52, "logo_ru"); // Kyrgyz and Kazakh are written in Cyrillic letters too
        at(53, "logo_ru");
        at(54, "logo_uk");
        at(60, "logo_zh_hant");
        return v;
    }();
    return slots;
}

GameObject* buildLoadingScreen(engine::Scene& s) {
    GameObject* canvasObj = s.create("CanvasLoading");
    canvasObj->addComponent<ui::Canvas>(kLoadingCanvasOrder);
    GameObject* screen = ui::createUiObject(s, "LoadingScreen", canvasObj, {}, {720, 1280});
    auto* wait = screen->addComponent<UIWaitScript>();
    engine::Ref<UIWaitScript> ref(wait);
    wait->androidLogoNames = logoSlots();

    image(s, "Background", screen, {}, {720, 1280}, "bg_menu", Color::white(), true);
    GameObject* logo = image(s, "Logo", screen, {0, 330}, {648, 360}, "logo");
    // The logos share one 648 by 360 box; keeping the aspect stops a picture of another shape from
    // being stretched to it.
    logo->getComponent<ui::Image>()->preserveAspect = true;
    wait->logoImage = logo->getComponent<ui::Image>();

    GameObject* track = image(s, "ProgressBack", screen, {0, -330}, {604, 30}, "bar_back");
    // Starts with no width, so the bar is empty until the script widens it.
    GameObject* bar = image(s, "Progress", track, {0, 0}, {0, UIWaitScript::kBarHeight}, "bar_fill");
    auto* barRect = bar->getComponent<ui::RectTransform>();
    // With the pivot on the left edge, a wider bar grows to the right only. The position set next
    // moves that edge half a bar width left of the track's middle; with a centred pivot the bar
    // would spread both ways.
    barRect->setPivot({0, 0.5f});
    bar->transform().setLocalPosition({-UIWaitScript::kBarWidth / 2, 0, 0});
    wait->progress = bar->getComponent<ui::Image>();

    GameObject* panel = image(s, "AgreementPanel", screen, {0, -440}, {700, 116}, "panel_message");
    // Built at the left-to-right place; AgreementRowSides moves it on its first late update if the
    // language calls for the other side.
    GameObject* tick =
        button(s, "privatySelectBut", panel, {AgreementRowSides::kTickX, 0}, {56, 56}, "tick_on");
    onClick(tick, ref, &UIWaitScript::agreeBut);
    wait->privatySelectBut = tick;
    GameObject* lineObj =
        ui::createUiObject(s, "privatyLabel", panel, {AgreementRowSides::kLineX, 0}, {600, 100});
    auto* line = lineObj->addComponent<startup::Textlink>("", 26.f);
    line->_showTestBound = false;
    line->setAlignment(engine::text::HAlign::Center, engine::text::VAlign::Middle);
    line->setBestFit(true, 16, 26);
    line->color = Color::white();
    lineObj->addComponent<startup::LinkKeys>(); // the keys reach the two links too
    wait->privatyLabel = line;
    // The component sits on the panel, not on the tick box, so that hiding the box does not stop
    // it from centring the line.
    auto* sides = panel->addComponent<AgreementRowSides>();
    sides->tick = tick;
    sides->line = lineObj;

    GameObject* spinner = ui::createUiObject(s, "appOpenLoading", screen, {}, {720, 1280});
    dim(s, "Shade", spinner);
    wait->appOpenImage = image(s, "appOpenImage", spinner, {0, 0}, {128, 128}, "spinner");
    wait->appOpenLoading = spinner;
    spinner->setActive(false);

    GameObject* prompt = buildPolicyView(s, screen, ref);
    prompt->setActive(false);
    wait->policyView = prompt;
    wait->agreementView = buildAgreementView(s, screen);
    return screen;
}

std::string loadingReport() {
    // The loading screen is part of the menu scene only (no search through other scenes).
    if (!engine::Engine::get().hasActiveScene() || engine::currentScene().name() != "menu") return "null";
    UIWaitScript* w = findLoadingScreen();
    if (!w) return "null";
    std::string links;
    if (startup::Textlink* line = w->privatyLabel.get())
        for (const startup::HyperlinkInfo& link : line->currentHyperlinks())
            for (const engine::Rect& box : link.BoxList) {
                // The centre is found in the line's own coordinates and then converted: a box at x
                // 10 with width 40 gives 30 before the conversion.
                Vec2 at = line->rectTransform().localToScreen({box.x + box.w / 2, box.y + box.h / 2});
                links += fmt::format("{}{{\"address\": {}, \"x\": {:.1f}, \"y\": {:.1f}}}",
                                     links.empty() ? "" : ", ", engine::jsonString(link.Name), at.x, at.y);
            }
    engine::GameObject* tick = w->privatySelectBut.get();
    // Doubled braces print as single ones in fmt, and a bool prints as true or false, which is
    // valid JSON as it stands. The tick counts as shown only if its parents are active too.
    return fmt::format("{{\"shown\": {}, \"bar\": {:.3f}, \"hasLoad\": {}, \"prompt\": {}, \"tick\": {}, "
                       "\"agree\": {}, \"links\": [{}]}}",
                       w->shown(), w->barWidth(), UIWaitScript::hasLoad, w->promptShown(),
                       tick && tick->activeInHierarchy(), progress::MenuStar::loadingPolicyAgree, links);
}

} // namespace scenes
