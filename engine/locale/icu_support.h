#pragma once
// Shared by the sources of engine/locale only: locale names to ICU locales, UTF-8 conversions.
#include <string>
#include <string_view>
#include <unicode/locid.h>
#include <unicode/unistr.h>

namespace engine::locale_detail {

struct ResolvedLocale {
    icu::Locale icu;
    std::string name; // canonical BCP 47 name, the key of the caches
};

// The locale for a name ("" = the device's). A language ICU has no data for falls back to en-US,
// with one warning per name.
ResolvedLocale resolve(std::string_view name);

inline icu::UnicodeString toUnicode(std::string_view utf8) {
    return icu::UnicodeString::fromUTF8(icu::StringPiece(utf8.data(), static_cast<int32_t>(utf8.size())));
}

inline std::string toUtf8(const icu::UnicodeString& text) {
    std::string out;
    text.toUTF8String(out);
    return out;
}

} // namespace engine::locale_detail
