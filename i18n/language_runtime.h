#pragma once
// What keeps the screen in the current language across the whole process: the fonts follow the
// language (Han characters take the Japanese, Korean or traditional Chinese face), and the dump
// gets its "language" section.
#include <functional>
#include <string>

namespace i18n {

// The language chooser's own part of the section, a JSON value ("null" when there is none); the
// chooser is a window of the game scene, above this folder, so it hands it in.
using ChooserReport = std::function<std::string()>;

// Installs the per-frame font check and the dump section; calling it again changes nothing but
// the chooser's part.
void installLanguageRuntime(ChooserReport chooser);

// The dump's "language" section: {"languageIndex", "member", "tag", "chooser": null or
// {"open", "mark" (the language number whose mark shows, or null), "title"}}.
std::string languageReport();

} // namespace i18n
