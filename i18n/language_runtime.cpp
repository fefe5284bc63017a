/*
 * Feeds the current language number to the font system through an input-stage hook and to the
 * report through a section callback. Both read MenuStar::languageIndex when they run, so a changed
 * language needs no new installation.
 */
#include "i18n/language_runtime.h"

#include <utility>

#include <fmt/format.h>

#include "engine/core/engine.h"
#include "engine/core/report.h"
#include "engine/text/fonts.h"
#include "i18n/language_index.h"
#include "progress/menu_star.h"

namespace i18n {

namespace {
ChooserReport chooserReport;
}

void installLanguageRuntime(ChooserReport chooser) {
    chooserReport = std::move(chooser);
    engine::Engine::get().setHook(engine::Engine::Stage::Input, "languageFonts", [] {
        engine::text::Fonts::setDefaultLanguage(std::string(languageTag(progress::MenuStar::languageIndex)));
    });
    engine::Report::setSection("language", languageReport);
}

std::string languageReport() {
    int l = progress::MenuStar::languageIndex;
    // The chooser's text goes in unquoted, so it must itself be valid JSON.
    std::string chooser = chooserReport ? chooserReport() : "null";
    return fmt::format("{{\"languageIndex\": {}, \"member\": {}, \"tag\": {}, \"chooser\": {}}}", l,
                       engine::jsonString(std::string(memberName(l))),
                       engine::jsonString(std::string(languageTag(l))), chooser);
}

} // namespace i18n
