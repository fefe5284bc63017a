/*
 * Filters, prefixes, records and prints log lines. Everything ends in write(), which drops debug
 * lines while both switches are off, stores the rest in a bounded list and then prints them unless
 * quiet.
 */
#include "engine/core/log.h"

#include <cstdio>
#include <cstdlib>
#include <deque>

namespace engine {
namespace {
bool g_enabled = true;
bool g_quiet = false;
bool g_keptOn = false;
// Kept until the process ends: services write to the log from their teardown.
std::vector<std::string>& lines() {
    static auto* v = new std::vector<std::string>();
    return *v;
}
} // namespace

void Log::setEnabled(bool on) {
    g_enabled = on;
}
bool Log::enabled() {
    return g_enabled || g_keptOn;
}
void Log::keepOn(bool on) {
    g_keptOn = on;
}
bool Log::requested() {
#ifdef QUILLORY_DEVELOPMENT
    return true;
#else
    const char* v = std::getenv("QUILLORY_LOG");
    return v && std::string_view(v) == "1";
#endif
}
void Log::setQuiet(bool quiet) {
    g_quiet = quiet;
}
// This is the live list, not a copy: later writes add to it and may drop its oldest lines.
const std::vector<std::string>& Log::recent() {
    return lines();
}
void Log::clearRecent() {
    lines().clear();
}

void Log::write(Level level, std::string_view text) {
    if (level == Level::Debug && !enabled()) return;
    const char* prefix = level == Level::Error ? "error: " : level == Level::Warning ? "warning: " : "";
    std::string line = std::string(prefix) + std::string(text);
    auto& v = lines();
    // At 200 lines the oldest 100 go in one step, so the list holds 101 after this write and the
    // shifting cost is paid rarely.
    if (v.size() >= 200) v.erase(v.begin(), v.begin() + 100);
    v.push_back(line);
    if (!g_quiet) std::fprintf(stderr, "quillory: %s\n", line.c_str());
}

} // namespace engine
