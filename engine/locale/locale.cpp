/*
 * Turns POSIX values and BCP 47 names into canonical tags, and tags into ICU locales. Raw text
 * goes through toLanguageTag, and fromPosixLogged puts en-US in place of what that refuses.
 * deviceLocale feeds it the environment unless setDeviceLocale has stored an override; resolve
 * then checks that ICU has the language and caches the outcome. One non-recursive mutex guards the
 * override and both caches, so code holding it must not call deviceLocale, setDeviceLocale or
 * resolve.
 */
#include "engine/locale/locale.h"

#include <cstdlib>
#include <map>
#include <mutex>
#include <optional>
#include <set>

#include "engine/core/log.h"
#include "engine/locale/icu_support.h"

namespace engine {
namespace {

constexpr const char* kFallback = "en-US";

std::mutex& mutex() {
    static std::mutex m;
    return m;
}

// Touched only with mutex() held. No value means the environment decides.
std::optional<std::string>& deviceOverride() {
    static std::optional<std::string> name;
    return name;
}

std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\n' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

std::optional<std::string> toLanguageTag(std::string_view value) {
    std::string s(trim(value));
    if (s.empty() || s == "C" || s == "POSIX" || s.starts_with("C.")) return std::string(kFallback);
    std::string modifier;
    // The modifier comes off before the codeset: cutting at the dot first would lose "latin" from
    // "sr_RS.UTF-8@latin".
    if (auto at = s.find('@'); at != std::string::npos) {
        modifier = s.substr(at + 1);
        s.erase(at);
    }
    if (auto dot = s.find('.'); dot != std::string::npos) s.erase(dot); // the codeset
    for (char& c : s)
        if (c == '_') c = '-';
    // The script subtag belongs right after the language, so "sr-RS" with "latin" becomes
    // "sr-Latn-RS". Other modifiers, such as "euro", are dropped.
    if (modifier == "latin" || modifier == "cyrillic") {
        auto end = s.find('-');
        s.insert(end == std::string::npos ? s.size() : end, modifier == "latin" ? "-Latn" : "-Cyrl");
    }
    UErrorCode status = U_ZERO_ERROR;
    int32_t parsed = 0;
    char id[ULOC_FULLNAME_CAPACITY];
    uloc_forLanguageTag(s.c_str(), id, sizeof id, &parsed, &status);
    // ICU can stop at a subtag it cannot read without reporting an error, so a short parsed length
    // is refused too.
    if (U_FAILURE(status) || parsed != static_cast<int32_t>(s.size())) return std::nullopt;
    icu::Locale loc(id);
    if (loc.isBogus() || *loc.getLanguage() == '\0') return std::nullopt;
    std::string tag = loc.toLanguageTag<std::string>(status);
    if (U_FAILURE(status) || tag.empty()) return std::nullopt;
    return tag;
}

// Only the language is compared, so a known language with an unusual region still passes.
bool icuKnowsLanguage(const icu::Locale& loc) {
    static const std::set<std::string> languages = [] {
        std::set<std::string> out;
        int32_t count = 0;
        const icu::Locale* all = icu::Locale::getAvailableLocales(count);
        for (int32_t i = 0; i < count; ++i) out.insert(all[i].getLanguage());
        return out;
    }();
    return languages.count(loc.getLanguage()) > 0;
}

std::string fromPosixLogged(std::string_view value) {
    if (auto tag = toLanguageTag(value)) return *tag;
    Log::warn("'{}' is not a locale name; {} is used", value, kFallback);
    return kFallback;
}

} // namespace

std::string localeFromPosix(std::string_view posix) {
    return fromPosixLogged(posix);
}

std::string deviceLocale() {
    std::lock_guard lock(mutex());
    if (deviceOverride()) return *deviceOverride();
    const char* all = std::getenv("LC_ALL");
    const char* lang = std::getenv("LANG");
    // A variable set to empty text counts as unset, so an empty LC_ALL still lets LANG decide.
    std::string raw = all && *all ? all : lang && *lang ? lang : "";
    // Read once per distinct value, so an odd value is reported once, not on every call.
    static std::map<std::string, std::string> seen;
    auto it = seen.find(raw);
    if (it == seen.end()) it = seen.emplace(raw, fromPosixLogged(raw)).first;
    return it->second;
}

void setDeviceLocale(std::string_view name) {
    std::string tag = name.empty() ? std::string() : fromPosixLogged(name);
    std::lock_guard lock(mutex());
    if (name.empty())
        deviceOverride().reset();
    else
        deviceOverride() = tag;
}

namespace locale_detail {

ResolvedLocale resolve(std::string_view name) {
    // deviceLocale locks the same mutex, so it has to run before the lock below is taken.
    std::string tag = name.empty() ? deviceLocale() : std::string(name);
    std::lock_guard lock(mutex());
    static std::map<std::string, ResolvedLocale, std::less<>> cache;
    if (auto it = cache.find(tag); it != cache.end()) return it->second;
    std::string canonical = fromPosixLogged(tag);
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale loc = icu::Locale::forLanguageTag(canonical, status);
    if (U_FAILURE(status) || !icuKnowsLanguage(loc)) {
        Log::warn("locale '{}' is not known; {} is used for its numbers and dates", tag, kFallback);
        status = U_ZERO_ERROR;
        canonical = kFallback;
        loc = icu::Locale::forLanguageTag(canonical, status);
    }
    // Keyed by the name as asked for, while the stored name is canonical: "de_DE" and "de-DE" take
    // two entries here but share one key in the formatter cache.
    return cache.emplace(tag, ResolvedLocale{loc, canonical}).first->second;
}

} // namespace locale_detail
} // namespace engine
