#include "app/game_app.h"

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>

#include <SDL.h>

#include "app/boot.h"
#include "app/data_check.h"
#include "app/dump.h"
#include "app/recorder.h"
#include "app/replay.h"
#include "app/script.h"
#include "app/window_place.h"
#include "bridge/country.h"
#include "bridge/scripted_host.h"
#include "engine/audio/audio.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/report.h"
#include "engine/core/resources.h"
#include "engine/physics/physics.h"
#include "engine/render/platform.h"
#include "engine/render/render.h"
#include "engine/store/settings_store.h"
#include "engine/tween/tween.h"
#include "engine/ui/ui.h"
#include "progress/menu_star.h"
#include "progress/windows/window_support.h"
#include "scenes/app_scenes.h"
#include "scenes/scenes.h"

namespace app {
namespace {

using namespace engine;

constexpr float kFrame = 1.f / 60.f;

// False when the text did not all arrive (a full disk, a closed pipe): the error shows only once
// the buffers are flushed and the file is closed.
bool writeOut(const std::string& target, const std::string& text) {
    if (target == "-") {
        std::cout << text << std::flush;
        return static_cast<bool>(std::cout);
    }
    std::ofstream f(target, std::ios::binary);
    f << text;
    f.close();
    return !f.fail();
}

// SIGTERM or SIGINT during a headless run: it stops at the next frame and ends as any run does
// (the scene ends, its behaviours save).
volatile std::sig_atomic_t g_stopSignal = 0;
extern "C" void onStopSignal(int signo) {
    g_stopSignal = signo;
}

void drawPhysicsDebug(SDL_Renderer* r);

std::string chooseStartScene(const Options& o) {
    if (o.scene) return *o.scene;
    return scenes::startScene(o.level, o.levelFile);
}

// The screenshot and the dump at the end of a headless run; 2 (with one line) when either
// cannot be written.
int writeOutputs(const Options& o) {
    if (o.screenshot) {
        Renderer::drawFrame();
        if (!Renderer::savePng(*o.screenshot)) return 2; // the renderer has said why
    }
    if (o.dump && !writeOut(*o.dump, dumpJson())) {
        std::fprintf(stderr, "quillory: could not write the dump %s\n", o.dump->c_str());
        return 2;
    }
    return 0;
}

int runHeadless(const Options& o, std::vector<ScriptEvent> events) {
    long frames = o.frames    ? *o.frames
                  : o.seconds ? static_cast<long>(std::ceil(*o.seconds * 60.0 - 1e-9))
                              : 60;
    ScriptPlayer player(std::move(events));
    Engine& e = Engine::get();
    g_stopSignal = 0;
    struct sigaction stop {};
    stop.sa_handler = onStopSignal;
    sigemptyset(&stop.sa_mask);
    struct sigaction oldTerm {};
    struct sigaction oldInt {};
    sigaction(SIGTERM, &stop, &oldTerm);
    sigaction(SIGINT, &stop, &oldInt);
    for (long i = 0; i < frames && !e.quitRequested() && !g_stopSignal; ++i) {
        player.deliver(Time::time + kFrame);
        if (!player.error().empty()) {
            std::fprintf(stderr, "quillory: %s: %s\n", o.script ? o.script->c_str() : "script",
                         player.error().c_str());
            return 2;
        }
        e.frame(kFrame);
    }
    sigaction(SIGTERM, &oldTerm, nullptr);
    sigaction(SIGINT, &oldInt, nullptr);
    int rc = writeOutputs(o);
    // A run stopped by a signal ends as the shell reports one (128 + its number), after saving.
    return rc ? rc : g_stopSignal ? 128 + static_cast<int>(g_stopSignal) : 0;
}

int runWindow(const Options&) {
    Engine& e = Engine::get();
    double last = Platform::now();
    bool wasPaused = false;
    while (Platform::pumpEvents()) {
        if (e.applicationPaused() != wasPaused) {
            wasPaused = e.applicationPaused();
            Audio::setPaused(wasPaused); // no sound from a game in the background
        }
        double start = Platform::now();
        float dt = static_cast<float>(std::min(start - last, 0.1));
        Time::realtime += start - last; // seconds since the loop started, as the coroutines count them
        last = start;
        e.frame(e.applicationPaused() ? 0.f : dt);
        Renderer::present();
        Platform::waitForNextFrame(start);
    }
    return 0;
}

} // namespace

int run(const Options& commandLine) {
    // Without its data the game would show a blank window and a page of warnings.
    if (auto missing = missingData(Resources::dataDir())) {
        std::fprintf(stderr, "quillory: %s\n", missing->c_str());
        return 2;
    }
    // A replay starts the recorded run with its own options, settings, seed and clock.
    Options o = commandLine;
    std::optional<ReplayStart> replay;
    std::optional<TempDir> replayFiles;
    if (commandLine.replay) {
        replayFiles.emplace();
        auto start = startReplay(commandLine, *replayFiles);
        if (auto* err = std::get_if<std::string>(&start)) {
            std::fprintf(stderr, "quillory: %s\n", err->c_str());
            return 2;
        }
        replay = std::get<ReplayStart>(std::move(start));
        o = replay->options;
    }

    std::vector<ScriptEvent> events;
    if (o.script) {
        auto text = readFile(*o.script);
        if (!text) {
            std::fprintf(stderr, "quillory: cannot read the script %s%s\n", o.script->c_str(),
                         std::filesystem::is_directory(*o.script) ? ": it is a folder" : "");
            return 2;
        }
        auto parsed = parseScript(*text);
        if (auto* err = std::get_if<std::string>(&parsed)) {
            std::fprintf(stderr, "quillory: %s: %s\n", o.script->c_str(), err->c_str());
            return 2;
        }
        events = std::get<std::vector<ScriptEvent>>(std::move(parsed));
    }
    if (o.levelFile && !std::filesystem::is_regular_file(*o.levelFile)) {
        std::fprintf(stderr, "quillory: cannot read the level file %s\n", o.levelFile->c_str());
        return 2;
    }

    std::unique_ptr<bridge::Host> host;
    if (o.host) {
        auto loaded = bridge::scriptedHostFromFile(*o.host);
        if (auto* err = std::get_if<std::string>(&loaded)) {
            std::fprintf(stderr, "quillory: %s\n", err->c_str());
            return 2;
        }
        host = std::get<std::unique_ptr<bridge::Host>>(std::move(loaded));
    }

    // A window opens where the player left it last time, unless --window says otherwise.
    std::optional<WindowPlaceKeeper> windowPlace;
    if (!o.headless && !replay)
        if (auto file = windowPlaceFile(o.profile)) {
            windowPlace.emplace(*file);
            if (!o.windowSet) {
                o.windowWidth = windowPlace->place().width;
                o.windowHeight = windowPlace->place().height;
            }
        }

    Boot boot;
    boot.platform = true;
    boot.headless = o.headless;
    boot.frames = !o.headless    ? Boot::Frames::Window
                  : o.screenshot ? Boot::Frames::Offscreen
                                 : Boot::Frames::None;
    boot.windowWidth = o.windowWidth;
    boot.windowHeight = o.windowHeight;
    if (o.headless && o.windowSet) { // a headless picture of the window at that size
        boot.frameWidth = o.windowWidth;
        boot.frameHeight = o.windowHeight;
    }
    boot.audio = Audio::deviceFor(o.headless);
    // A player's run is quiet; the diagnostic lines are for developers who ask for them.
    boot.log = Log::requested();
    Log::keepOn(boot.log);
    // Headless runs leave the player's profile alone unless one is named; replays always do.
    std::error_code ec;
    if (replay) {
        // in memory, filled from the recording below
    } else if (o.profile) {
        std::filesystem::create_directories(*o.profile, ec);
        boot.settingsFile = std::filesystem::path(*o.profile) / kSettingsFileName;
    } else if (!o.headless) {
        std::filesystem::create_directories(defaultProfileDir(), ec);
        boot.settingsFile = defaultProfileDir() / kSettingsFileName;
    }
    if (!startEngine(boot)) return 1;
    Random::seed(o.seed ? *o.seed : o.headless ? 1 : static_cast<uint64_t>(Platform::now() * 1e6));
    if (replay) restoreStart(replay->recording);
    // Without a host a desktop's first launch speaks the system's language (a host names the
    // device's country itself); before the recorder starts, so a recording holds the choice.
    if (!o.headless && !replay && !o.host) bridge::chooseLanguageFromLocale(bridge::systemLocale());
    bridge::HostLink::install(std::move(host)); // none: the desktop, where nothing reaches a host
    Report::setSection("app", scenes::appReport);
    Report::setSection("host", bridge::HostLink::report);
    Physics::setDebugDraw(o.debugPhysics);
    if (o.debugPhysics) Renderer::setOverlay("physics-debug", 1000, drawPhysicsDebug);

    Engine& e = Engine::get();
    // The window always records (F12 saves the last minute); headless runs only when asked.
    std::unique_ptr<Recorder> recorder;
    if (!replay && (o.record || !o.headless))
        recorder =
            std::make_unique<Recorder>(recordingHeader(o), o.headless  ? std::filesystem::path{}
                                                           : o.profile ? std::filesystem::path(*o.profile)
                                                                       : defaultProfileDir());
    std::string start = chooseStartScene(o);
    if (!e.hasScene(start) || !e.loadSceneNow(start)) {
        std::fprintf(stderr, "quillory: no scene named \"%s\"\n", start.c_str());
        recorder.reset();
        stopEngine();
        return 2;
    }

    int rc = 0;
    if (replay) {
        rc = playRecording(replay->recording, o, *o.replay);
        if (o.headless) rc = std::max(rc, writeOutputs(o));
    } else {
        if (windowPlace) windowPlace->apply();
        rc = o.headless ? runHeadless(o, std::move(events)) : runWindow(o);
        if (windowPlace) windowPlace->save();
    }
    if (recorder && o.record && !recorder->write(*o.record)) rc = std::max(rc, 1);
    recorder.reset();

    // Quitting runs every disable and destroy callback, so the game can write its stores.
    stopEngine();
    return rc;
}

namespace {
void drawPhysicsDebug(SDL_Renderer* r) {
    Camera* cam = Camera::main();
    if (!cam) return;
    for (const auto& s : Physics::debugShapes()) {
        SDL_SetRenderDrawColor(r, s.trigger ? 80 : 40, s.enabled ? 255 : 90, s.trigger ? 255 : 80, 255);
        if (s.circle) {
            constexpr int kSeg = 20;
            SDL_FPoint pts[kSeg + 1];
            for (int i = 0; i <= kSeg; ++i) {
                float a = 2 * kPi * i / kSeg;
                Vec2 p = cam->worldToScreen(s.center + Vec2{std::cos(a), std::sin(a)} * s.radius);
                pts[i] = {p.x, p.y};
            }
            SDL_RenderDrawLinesF(r, pts, kSeg + 1);
        } else {
            SDL_FPoint pts[5];
            for (int i = 0; i < 5; ++i) {
                Vec2 p = cam->worldToScreen(s.corners[i % 4]);
                pts[i] = {p.x, p.y};
            }
            SDL_RenderDrawLinesF(r, pts, 5);
        }
    }
}
} // namespace

} // namespace app
