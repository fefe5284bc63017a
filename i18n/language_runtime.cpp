/*
 * Connects the stored language number to the fonts and to the diagnostic dump. The input-stage
 * hook looks the number up again at each run, so saving a new language needs no call to this code.
 * The report reads the same number and adds what the chooser, if the scene has one, shows at that
 * moment.
 */
#include "i18n/language_runtime.h"

#include <fmt/format.h>

#include "engine/core/engine.h"
#include "engine/core/report.h"
#include "engine/text/fonts.h"
#include "i18n/language_index.h"
#include "i18n/new_game_language.h"
#include "progress/menu_star.h"

namespace i18n {

void installLanguageRuntime() {
    engine::Engine::get().setHook(engine::Engine::Stage::Input, "languageFonts", [] {
        engine::text::Fonts::setDefaultLanguage(std::string(languageTag(progress::MenuStar::languageIndex)));
    });
    engine::Report::setSection("language", languageReport);
}

std::string languageReport() {
    int l = progress::MenuStar::languageIndex;
    std::string chooser = "null";
    if (NewGameLanguage* c = NewGameLanguage::Instance) {
        {
            engine::GameObject* o = &c->gameObject();
            std::string mark = "null";
            // The loop runs on after a match, so with several marks active the highest number is
            // reported; with none active the bare word null remains.
            for (int k = 1; k <= kChooserRows; ++k)
                if (engine::GameObject* m = c->marks[static_cast<std::size_t>(k - 1)].get();
                    m && m->activeSelf())
                    mark = std::to_string(k);
            std::string title = c->titleText ? c->titleText->text() : "";
            // Doubled braces print as single ones in fmt, and only the title needs JSON quoting.
            chooser = fmt::format("{{\"open\": {}, \"mark\": {}, \"title\": {}}}", o->activeInHierarchy(),
                                  mark, engine::jsonString(title));
        }
    }
    return fmt::format("{{\"languageIndex\": {}, \"member\": {}, \"tag\": {}, \"chooser\": {}}}", l,
                       engine::jsonString(std::string(memberName(l))),
                       engine::jsonString(std::string(languageTag(l))), chooser);
}

} // namespace i18n
