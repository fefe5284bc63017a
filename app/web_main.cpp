// The web build's program: the same start-up as the desktop window, with the browser driving
// the frames (emscripten_set_main_loop) instead of a loop of our own. The page (web/shell.html)
// mounts the profile folder on IndexedDB before main() runs, and this file flushes it to
// IndexedDB whenever the settings store has written its file.
//
// Each script's faces are files of their own beside the page (web/fonts.py): the packed /fonts
// holds the Latin faces whole and of the others the glyphs the language chooser names them
// with. A face is fetched when the language in use needs it, or a text has a character only it
// draws; the start page waits for the faces of the player's language (a while at most).
//
// The page passes its query as the command line (?level=3&seed=7 → --level 3 --seed 7); a
// script (?script=URL, or quillory.runScript(text) from the page) plays into the running game,
// and quillory.dump() returns the dump. A page that defines window.quilloryHost before the game
// starts gets the host path (bridge/js_host.h); otherwise the game runs as on the desktop.
#include <emscripten.h>
#include <emscripten/wget.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <SDL.h>
#include <unicode/uloc.h>

#include "app/boot.h"
#include "app/dump.h"
#include "app/options.h"
#include "app/script.h"
#include "bridge/country.h"
#include "bridge/host.h"
#include "bridge/js_host.h"
#include "engine/audio/audio.h"
#include "engine/core/command_line.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/report.h"
#include "engine/core/time.h"
#include "engine/render/platform.h"
#include "engine/render/render.h"
#include "engine/store/settings_store.h"
#include "engine/text/fonts.h"
#include "i18n/language_index.h"
#include "progress/menu_star.h"
#include "scenes/app_scenes.h"
#include "scenes/scenes.h"

namespace {

using namespace engine;

// Where the page puts things in the program's file system.
constexpr const char* kProfileDir = "/profile"; // IndexedDB
constexpr const char* kDataDir = "/data";
constexpr const char* kFontDir = "/fonts";
constexpr const char* kIcuDir = "/icu";
// The faces fetched while the game runs: beside the page, and where they are kept once here.
constexpr const char* kFontsUrl = "fonts/";
constexpr const char* kFetchedFontDir = "/fonts-fetched";
constexpr const char* kFetchList = "/fonts/fetch.txt";
// How long the start page waits for the faces of the player's language.
constexpr double kFontWaitSeconds = 8;

struct WebRun {
    double last = 0;
    bool wasPaused = false;
    std::unique_ptr<app::ScriptPlayer> script;
    std::string settingsFile;
    // The settings file as last flushed: a change means the store has saved.
    long long fileStamp = -1;
    // Every frame advances the game by 1/60 s, as a headless run does (tests that compare the
    // page with the native game: ?fixed-step).
    bool fixedStep = false;
    // The start scene, loaded once the faces of the player's language are here (or the wait is over).
    std::string startScene;
    double waitUntil = 0;
    bool started = false;
};
WebRun g_run;

long long fileStamp(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return -1;
    return static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec + st.st_size;
}

// The store writes its file at each save; IndexedDB gets it at the end of that frame.
void flushProfileIfSaved() {
    if (g_run.settingsFile.empty()) return;
    long long stamp = fileStamp(g_run.settingsFile);
    if (stamp == g_run.fileStamp) return;
    g_run.fileStamp = stamp;
    EM_ASM({
        if (Module.quilloryFlushProfile) Module.quilloryFlushProfile();
    });
}

// A face fetched from beside the page: kept in the program's files, and the texts laid out again.
void fontArrived(unsigned, void* arg, void* data, unsigned size) {
    std::unique_ptr<std::string> name(static_cast<std::string*>(arg));
    std::filesystem::path file = std::filesystem::path(kFetchedFontDir) / *name;
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
    out.close();
    if (!out || size == 0) {
        text::Fonts::faceFailed(*name, "it could not be kept");
        return;
    }
    text::Fonts::faceArrived(*name, file);
}

void fontFailed(unsigned, void* arg, int status, const char* statusText) {
    std::unique_ptr<std::string> name(static_cast<std::string*>(arg));
    std::string why = status == 0
                          ? std::string("no answer: offline?")
                          : "HTTP " + std::to_string(status) + (statusText && *statusText ? " " : "") +
                                (statusText ? statusText : "");
    text::Fonts::faceFailed(*name, why);
}

void fetchFont(const std::string& fileName) {
    std::string url = kFontsUrl + fileName;
    emscripten_async_wget2_data(url.c_str(), "GET", "", new std::string(fileName), 1, fontArrived, fontFailed,
                                nullptr);
}

// The list of faces that can be fetched, packed with the page.
void installFontFetcher() {
    std::ifstream in(kFetchList, std::ios::binary);
    if (!in) return; // a page with every face packed
    std::string list((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::error_code ec;
    std::filesystem::create_directories(kFetchedFontDir, ec);
    text::Fonts::setFetchable(list, fetchFont);
}

// The browser's language as a locale with a country (the game picks its language by the
// country): "ja" is read as the country where the language is mostly spoken, "ja_JP", and
// "zh-Hant-TW" as "zh_TW".
std::string browserLocale() {
    std::string locale = bridge::systemLocale();
    std::string tag = locale.substr(0, locale.find_first_of(".@"));
    std::replace(tag.begin(), tag.end(), '_', '-');
    char id[ULOC_FULLNAME_CAPACITY], full[ULOC_FULLNAME_CAPACITY];
    char language[ULOC_LANG_CAPACITY], country[ULOC_COUNTRY_CAPACITY];
    UErrorCode status = U_ZERO_ERROR;
    uloc_forLanguageTag(tag.c_str(), id, sizeof id, nullptr, &status);
    uloc_addLikelySubtags(id, full, sizeof full, &status);
    int32_t languageLength = uloc_getLanguage(full, language, sizeof language, &status);
    int32_t countryLength = uloc_getCountry(full, country, sizeof country, &status);
    if (U_FAILURE(status) || languageLength <= 0 || countryLength != 2) return locale;
    return std::string(language, static_cast<std::size_t>(languageLength)) + "_" + std::string(country, 2);
}

bool loadStartScene() {
    Engine& e = Engine::get();
    if (!e.hasScene(g_run.startScene) || !e.loadSceneNow(g_run.startScene)) {
        std::fprintf(stderr, "quillory: no scene named \"%s\"\n", g_run.startScene.c_str());
        return false;
    }
    g_run.started = true;
    g_run.last = Platform::now();
    EM_ASM({
        if (Module.quilloryStarted) Module.quilloryStarted();
        // The offline copy keeps the rest now that the page has it (and every script's faces).
        if (navigator.serviceWorker)
            navigator.serviceWorker.ready.then(function(r) {
                if (r.active) r.active.postMessage('keep');
            });
    });
    return true;
}

void frame() {
    Engine& e = Engine::get();
    if (!g_run.started) {
        // The start page waits for its faces; the page's loading line stays meanwhile.
        if (text::Fonts::fetchesPending() > 0 && Platform::now() < g_run.waitUntil) return;
        if (!loadStartScene()) {
            emscripten_cancel_main_loop();
            app::stopEngine();
        }
        return;
    }
    if (!Platform::pumpEvents() || e.quitRequested()) {
        // The page cannot close itself: the game ends, its stores are written, the page says so.
        emscripten_cancel_main_loop();
        app::stopEngine();
        flushProfileIfSaved();
        EM_ASM({
            if (Module.quilloryEnded) Module.quilloryEnded();
        });
        return;
    }
    if (e.applicationPaused() != g_run.wasPaused) {
        g_run.wasPaused = e.applicationPaused();
        Audio::setPaused(g_run.wasPaused);
    }
    double start = Platform::now();
    float dt = g_run.fixedStep ? 1.f / 60.f : static_cast<float>(std::min(start - g_run.last, 0.1));
    Time::realtime += start - g_run.last;
    g_run.last = start;
    if (g_run.script) {
        g_run.script->deliver(Time::time + dt);
        if (!g_run.script->error().empty()) {
            std::fprintf(stderr, "quillory: script: %s\n", g_run.script->error().c_str());
            g_run.script.reset();
        } else if (g_run.script->finished()) {
            g_run.script.reset();
        }
    }
    e.frame(e.applicationPaused() ? 0.f : dt);
    Renderer::present();
    flushProfileIfSaved();
}

// A script's times count from the moment it starts playing.
bool startScript(const std::string& text) {
    auto parsed = app::parseScript(text);
    if (auto* err = std::get_if<std::string>(&parsed)) {
        std::fprintf(stderr, "quillory: script: %s\n", err->c_str());
        return false;
    }
    auto events = std::get<std::vector<app::ScriptEvent>>(std::move(parsed));
    for (auto& ev : events) ev.at += Time::time;
    g_run.script = std::make_unique<app::ScriptPlayer>(std::move(events));
    return true;
}

} // namespace

extern "C" {

// The page's door into the running game (wrapped by web/shell.html as quillory.*).
EMSCRIPTEN_KEEPALIVE int quillory_run_script(const char* text) {
    return text && startScript(text) ? 1 : 0;
}

// Writes what the settings store holds and flushes the profile to IndexedDB (the page calls it
// when the tab is hidden or closed: a reload must not lose what the game has set).
EMSCRIPTEN_KEEPALIVE int quillory_save() {
    bool saved = SettingsStore::instance().save();
    g_run.fileStamp = -2; // flush whatever is on file now
    flushProfileIfSaved();
    return saved ? 1 : 0;
}

// The dump as JSON; the string lives until the next call.
EMSCRIPTEN_KEEPALIVE const char* quillory_dump() {
    static std::string last;
    last = app::dumpJson();
    return last.c_str();
}

} // extern "C"

int main(int argc, char** argv) {
    // Before anything reads them: the data, the fonts and ICU's data as the page placed them.
    setenv("QUILLORY_DATA_DIR", kDataDir, 0);
    setenv("QUILLORY_FONT_DIR", kFontDir, 0);
    setenv("ICU_DATA", kIcuDir, 0);
    if (const char* fixed = std::getenv("QUILLORY_FIXED_STEP"); fixed && *fixed == '1')
        g_run.fixedStep = true;

    std::vector<std::string> args(argv + 1, argv + argc);
    auto parsed = app::parseOptions(args);
    if (auto* stop = std::get_if<engine::CommandLineStop>(&parsed)) return engine::CommandLine::finish(*stop);
    app::Options o = std::get<app::Options>(parsed);

    app::Boot boot;
    boot.platform = true;
    boot.headless = false;
    boot.frames = app::Boot::Frames::Window;
    boot.windowWidth = o.windowWidth;
    boot.windowHeight = o.windowHeight;
    boot.audio = Audio::deviceFor(false);
    boot.log = Log::requested();
    Log::keepOn(boot.log);
    std::string profile = o.profile ? *o.profile : kProfileDir;
    boot.settingsFile = std::filesystem::path(profile) / kSettingsFileName;
    g_run.settingsFile = boot.settingsFile->string();
    g_run.fileStamp = fileStamp(g_run.settingsFile);
    if (!app::startEngine(boot)) return 1;
    Random::seed(o.seed ? *o.seed : static_cast<uint64_t>(emscripten_get_now() * 1e3));
    // The desktop's column unless the page brings a host of its own (window.quilloryHost).
    std::unique_ptr<bridge::Host> host;
    if (bridge::JsHost::pageHasHost()) host = std::make_unique<bridge::JsHost>();
    // As on the desktop, a first visit without a host speaks the browser's language.
    if (!host) bridge::chooseLanguageFromLocale(browserLocale());
    bridge::HostLink::install(std::move(host));
    Report::setSection("app", scenes::appReport);
    Report::setSection("host", bridge::HostLink::report);

    installFontFetcher();
    text::Fonts::setDefaultLanguage(std::string(i18n::languageTag(progress::MenuStar::languageIndex)));
    g_run.startScene = o.scene ? *o.scene : scenes::startScene(o.level, o.levelFile);
    g_run.waitUntil = Platform::now() + kFontWaitSeconds;
    // The browser calls frame() before each repaint; main returns and the runtime stays.
    emscripten_set_main_loop(frame, 0, false);
    return 0;
}
