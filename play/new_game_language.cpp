/*
 * Keeps the stored language and the visible selection mark in step: both the first start and a
 * row's tap go through changeAction, so start also saves the stored index again. Opening and
 * closing switch the object's activity, and onEnable and onDisable answer by setting and clearing
 * the input mask through modalWindow. The title and the tap line are looked up anew on each
 * showing.
 */
#include "play/new_game_language.h"

#include <fmt/format.h>

#include "engine/core/report.h"
#include "engine/ui/button.h"
#include "i18n/mutable_language.h"
#include "play/windows.h"
#include "progress/menu_star.h"

namespace play {

const char* NewGameLanguage::markName(int index) {
    static constexpr std::array<const char*, kChooserRows> kMarks{
        "languageJepanese",  "languageKorean",      "languageEnglish",  "languageRussian", "languageBrazil",
        "languageIndonesia", "languagePhilippines", "languageThailand", "languageMexico",  "languageVietnam",
        "languageFrance",    "languageGermany",     "languageTurkey",   "languageEgypt",   "languageIndia",
        "languagePakistan",  "languageBengal"};
    // Languages count from 1, the array from 0: 1 gives kMarks[0] and 17 gives kMarks[16], while 0
    // and 18 stop here.
    if (index < 1 || index > kChooserRows) return "";
    return kMarks[static_cast<std::size_t>(index - 1)];
}

void NewGameLanguage::changeAction(int index) {
    progress::MenuStar::saveLanguage(index);
    // Visits all the rows, not just the chosen one, so that the former mark goes out; an index
    // outside 1 to 17 would leave no mark showing.
    for (int k = 1; k <= kChooserRows; ++k)
        if (engine::GameObject* mark = marks[static_cast<std::size_t>(k - 1)].get()) {
            mark->setActive(k == index);
            // The chooser opens with the keys on the row of the language in use.
            if (engine::Transform* row = mark->transform().parent())
                if (auto* b = row->gameObject().getComponent<engine::ui::Button>())
                    b->focusFirst = k == index;
        }
}

void NewGameLanguage::languageCloseAction() {
    gameObject().setActive(false);
}

std::string NewGameLanguage::report() {
    NewGameLanguage* c = Instance;
    if (!c) return "null";
    engine::GameObject* o = &c->gameObject();
    std::string mark = "null";
    // activeSelf ignores the parents, so the mark is still found while the chooser is hidden.
    for (int k = 1; k <= kChooserRows; ++k)
        if (engine::GameObject* m = c->marks[static_cast<std::size_t>(k - 1)].get(); m && m->activeSelf())
            mark = std::to_string(k);
    std::string title = c->titleText ? c->titleText->text() : "";
    return fmt::format("{{\"open\": {}, \"mark\": {}, \"title\": {}}}", o->activeInHierarchy(), mark,
                       engine::jsonString(title));
}

NewGameLanguage::~NewGameLanguage() {
    // A chooser built later has already put itself in Instance; the older one must not clear it.
    if (Instance == this) Instance = nullptr;
}

void NewGameLanguage::onEnable() {
    modalWindow(true);
    if (engine::ui::Text* t = titleText.get())
        t->setText(i18n::MutableLanguage::translateLanguage("choose language"));
    if (engine::ui::Text* t = tapText.get())
        t->setText(i18n::MutableLanguage::translateLanguage("Tap to continue"));
}

void NewGameLanguage::start() {
    changeAction(progress::MenuStar::languageIndex);
}

void NewGameLanguage::onDisable() {
    modalWindow(false);
}

} // namespace play
