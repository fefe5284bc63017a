#pragma once
// What keeps the screen in the current language across the whole process: the fonts follow the
// language (Han characters take the Japanese, Korean or traditional Chinese face), and the dump
// gets its "language" section.
#include <string>

namespace i18n {

// Installs the per-frame font check and the dump section; calling it again changes nothing.
void installLanguageRuntime();

// The dump's "language" section: {"languageIndex", "member", "tag", "chooser": null or
// {"open", "mark" (the language number whose mark shows, or null), "title"}}.
std::string languageReport();

} // namespace i18n
