#pragma once
// Locale names. Everything in engine/locale takes locales as BCP 47 names ("en-US", "ar-EG",
// "hi-IN"); an empty name means the device's locale.
#include <string>
#include <string_view>

namespace engine {

// The device's locale as a BCP 47 name: from LC_ALL, else LANG ("de_DE.UTF-8" gives "de-DE");
// "en-US" when neither is set or the value is "C" or "POSIX".
std::string deviceLocale();
// Replaces the device's locale for the whole process (tests, a command-line option); an empty
// name goes back to the environment.
void setDeviceLocale(std::string_view name);

// A POSIX locale value ("de_DE.UTF-8", "sr_RS@latin", "C") or a BCP 47 name as a canonical
// BCP 47 name; "en-US" (and a warning in the log) for a value that is not a locale name.
std::string localeFromPosix(std::string_view posix);

} // namespace engine
