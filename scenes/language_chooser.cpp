/*
 * Builds the language window as a hidden tree of UI objects and wires its taps to one
 * play::NewGameLanguage component on the root. The builder hands that component the title, the tap
 * line and the row marks, and the click handlers on the backdrop, the close button and the rows
 * call back into it. Language numbers run from 1 here, while the flag and mark arrays are indexed
 * from 0.
 */
#include "scenes/language_chooser.h"

#include <array>
#include <string>

#include "engine/core/scene.h"
#include "engine/ui/button.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "i18n/language_index.h"
#include "i18n/text_boxes.h"
#include "i18n/window_texts.h"
#include "play/new_game_language.h"
#include "play/windows.h"
#include "scenes/palette.h"
#include "scenes/widgets.h"

namespace scenes {

using engine::Color;
using engine::GameObject;
using engine::Vec2;
namespace ui = engine::ui;

namespace {

// The flag drawn on each row, by language number.
constexpr std::array<const char*, play::kChooserRows> kFlags{
    "flag_jp", "flag_kr", "flag_en", "flag_ru", "flag_br", "flag_id", "flag_ph", "flag_th", "flag_mx",
    "flag_vn", "flag_fr", "flag_de", "flag_tr", "flag_eg", "flag_in", "flag_pk", "flag_bd"};

// Row k stands at 490 - (k - 1) * 57, so row 1 is at 490 and row 17 at -422, clear of the tap line
// at -500. Rows are 52 high, which leaves a gap of 5 between them.
constexpr float kRowTop = 490; // in the panel
constexpr float kRowPitch = 57;

// A label in one of the boxes the texts are checked in, in the fonts of a language.
ui::Text* boxLabel(engine::Scene& s, const std::string& name, GameObject* parent, Vec2 at,
                   const i18n::TextBox& box, int languageIndex, const std::string& text) {
    GameObject* o = ui::createUiObject(s, name, parent, at, {box.width, box.height});
    auto* t = o->addComponent<ui::Text>(text, box.size);
    t->style = i18n::styleFor(box, languageIndex);
    // The label takes no raycasts, so a tap on a row's name lands on the row, which carries the
    // handler.
    t->raycastTarget = false;
    return t;
}

} // namespace

GameObject* buildLanguageChooser(engine::Scene& s, GameObject* canvas) {
    // Built hidden: nothing of it runs until it is opened.
    GameObject* root = ui::createUiObject(s, std::string(play::kLanguageWindow), canvas, {}, {720, 1280});
    root->setActive(false);
    auto* chooser = root->addComponent<play::NewGameLanguage>();

    // The backdrop swallows every tap around the window.
    GameObject* backdrop =
        image(s, "languageBackdrop", root, {}, {720, 1280}, "", Color{0.03f, 0.04f, 0.12f, 0.72f}, true);
    onClick(backdrop, chooser, [](play::NewGameLanguage& c) { c.emptyAction(); });

    GameObject* panel = image(s, "languagePanel", root, {0, -20}, {660, 1200}, "panel", Color::white(), true);
    GameObject* header = image(s, "languageHeader", panel, {0, 598}, {560, 131}, "panel_header");
    // The starting text is English, so it takes the style of language 3, whose flag is kFlags[2],
    // "flag_en".
    ui::Text* title =
        boxLabel(s, "titleText", header, {0, 9}, i18n::boxes::kChooserTitle, 3, "choose language");
    title->color = kInk;
    chooser->titleText = title;

    GameObject* close =
        image(s, "languageClose", panel, {292, 590}, {84, 84}, "button_round_red", Color::white(), true);
    image(s, "languageCloseIcon", close, {0, 2}, {48, 48}, "icon_close");
    onClick(close, chooser, [](play::NewGameLanguage& c) { c.languageCloseAction(); });

    for (int k = 1; k <= play::kChooserRows; ++k) {
        float y = kRowTop - static_cast<float>(k - 1) * kRowPitch;
        GameObject* row = image(s, std::string(i18n::memberName(k)), panel, {0, y}, {560, 52}, "panel_row",
                                Color::white(), true);
        image(s, "flag", row, {-226, 0}, {57, 38}, kFlags[static_cast<std::size_t>(k - 1)]);
        boxLabel(s, "name", row, {-6, 0}, i18n::boxes::kChooserName, k, i18n::ownLanguageName(k))->color =
            kInk;
        GameObject* mark =
            image(s, play::NewGameLanguage::markName(k), row, {236, 0}, {42, 42}, "icon_check");
        mark->setActive(false);
        // The mark of language k goes in slot k - 1, the same shift as for its flag, so language 3
        // uses slot 2.
        chooser->marks[static_cast<std::size_t>(k - 1)] = engine::Ref<GameObject>(mark);
        // The handler captures k by value, because it runs long after the loop variable is gone.
        onClick(row, chooser, [k](play::NewGameLanguage& c) { c.changeAction(k); });
    }

    ui::Text* tap = boxLabel(s, "tapText", panel, {0, -500}, i18n::boxes::kTapLine, 3, "Tap to continue");
    tap->color = kInk;
    chooser->tapText = tap;
    return root;
}

} // namespace scenes
