#include "app/game_app.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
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
#include "engine/core/input_file.h"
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
#include "rewards/window_support.h"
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

// SIGTERM, SIGINT or SIGHUP (the terminal closed): the run stops at the next frame and ends as
// any run does (the scene ends, its behaviours save, a --record run writes its recording), with
// 128 + the signal's number as its exit code.
volatile std::sig_atomic_t g_stopSignal = 0;
extern "C" void onStopSignal(int signo) {
    g_stopSignal = signo;
}

class StopSignals {
  public:
    StopSignals() {
        g_stopSignal = 0;
        struct sigaction stop {};
        stop.sa_handler = onStopSignal;
        sigemptyset(&stop.sa_mask);
        for (std::size_t i = 0; i < std::size(kSignals); ++i) sigaction(kSignals[i], &stop, &old_[i]);
    }
    ~StopSignals() {
        for (std::size_t i = 0; i < std::size(kSignals); ++i) sigaction(kSignals[i], &old_[i], nullptr);
    }
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

  private:
    static constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};
    struct sigaction old_[std::size(kSignals)]{};
};

} // namespace

bool stopSignalled() {
    return g_stopSignal != 0;
}

namespace {

int signalExitCode(int rc) {
    return rc ? rc : g_stopSignal ? 128 + static_cast<int>(g_stopSignal) : 0;
}

// One copy of the game per profile: two copies writing one store lose each other's progress.
// The lock lives as long as the process holds the file open; the kernel drops it when the
// process ends, however it ends.
class ProfileLock {
  public:
    // Empty when the lock is held; otherwise the one-line reason.
    std::string take(const std::filesystem::path& profile) {
        std::filesystem::path file = profile / "quillory.lock";
        fd_ = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        if (fd_ < 0)
            return "cannot use the profile \"" + quoteInput(profile.string()) + "\": " + std::strerror(errno);
        if (::flock(fd_, LOCK_EX | LOCK_NB) == 0) return {};
        int err = errno;
        ::close(fd_);
        fd_ = -1;
        if (err == EWOULDBLOCK)
            return "cannot use the profile \"" + quoteInput(profile.string()) +
                   "\": another copy of the game is using it; close that one first";
        return "cannot lock the profile \"" + quoteInput(profile.string()) + "\": " + std::strerror(err);
    }
    ~ProfileLock() {
        if (fd_ >= 0) ::close(fd_);
    }

  private:
    int fd_ = -1;
};

// A mistake found before the game starts: one line on standard error and, for a window run,
// the same line in a message box (a player who started the game from a menu sees no terminal).
int startError(const Options& o, const std::string& line) {
    std::fprintf(stderr, "quillory: %s\n", line.c_str());
    if (!o.headless) SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Quillory 2021", line.c_str(), nullptr);
    return 2;
}

// An output file the run will write at its end: checked now, so that a mistake in its name is
// said at once rather than after an hour of play. Nothing is created yet.
std::string checkOutputPath(const std::string& path, const char* what) {
    namespace fs = std::filesystem;
    auto fail = [&](const std::string& why) {
        return std::string("cannot write ") + what + " \"" + quoteInput(path) + "\": " + why;
    };
    if (path.empty()) return fail("the name is empty");
    std::error_code ec;
    fs::file_status st = fs::status(path, ec);
    if (fs::is_directory(st)) return fail("it is a folder");
    if (fs::exists(st)) {
        // Opened for writing, not truncated: what is there stays until the run writes.
        int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
        if (fd < 0) return fail(std::strerror(errno));
        ::close(fd);
        return {};
    }
    fs::path parent = fs::path(path).parent_path();
    if (parent.empty()) parent = ".";
    if (!fs::is_directory(parent, ec)) return fail("there is no folder " + quoteInput(parent.string()));
    // A file made and dropped again in that folder: the one sure test (permissions alone say
    // nothing for root or on a read-only disk).
    std::string probe = (parent / ".quillory-write-test-XXXXXX").string();
    int fd = ::mkstemp(probe.data());
    if (fd < 0) return fail(std::strerror(errno));
    ::close(fd);
    ::unlink(probe.c_str());
    return {};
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
    for (long i = 0; i < frames && !e.quitRequested() && !g_stopSignal; ++i) {
        player.deliver(Time::time + kFrame);
        if (!player.error().empty()) {
            std::fprintf(stderr, "quillory: %s: %s\n", o.script ? quoteInput(*o.script).c_str() : "script",
                         player.error().c_str());
            return 2;
        }
        e.frame(kFrame);
    }
    return writeOutputs(o);
}

int runWindow(const Options&) {
    Engine& e = Engine::get();
    double last = Platform::now();
    bool wasPaused = false;
    while (!g_stopSignal && Platform::pumpEvents()) {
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
        if (auto* err = std::get_if<std::string>(&start)) return startError(commandLine, *err);
        replay = std::get<ReplayStart>(std::move(start));
        o = replay->options;
    }

    // Where the run will write: checked before anything is played.
    for (auto [path, what] : {std::pair{&o.record, "the recording"},
                              std::pair{&o.screenshot, "the screenshot"}, std::pair{&o.dump, "the dump"}}) {
        if (!*path || (path == &o.dump && **path == "-")) continue;
        if (std::string err = checkOutputPath(**path, what); !err.empty()) return startError(o, err);
    }

    std::vector<ScriptEvent> events;
    if (o.script) {
        InputFile text = readInputFile(*o.script, kSmallInputBytes, "the script");
        if (!text) return startError(o, text.error);
        auto parsed = parseScript(text.text);
        if (auto* err = std::get_if<std::string>(&parsed))
            return startError(o, quoteInput(*o.script) + ": " + *err);
        events = std::get<std::vector<ScriptEvent>>(std::move(parsed));
    }
    if (o.levelFile) {
        InputFile text = readInputFile(*o.levelFile, kSmallInputBytes, "the level file");
        if (!text) return startError(o, text.error);
    }

    std::unique_ptr<bridge::Host> host;
    if (o.host) {
        auto loaded = bridge::scriptedHostFromFile(*o.host);
        if (auto* err = std::get_if<std::string>(&loaded)) return startError(o, *err);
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
    std::optional<std::filesystem::path> profile;
    if (replay) {
        // in memory, filled from the recording below
    } else if (o.profile) {
        profile = *o.profile;
    } else if (!o.headless) {
        profile = defaultProfileDir();
    }
    ProfileLock lock;
    if (profile) {
        std::filesystem::create_directories(*profile, ec);
        if (std::string err = lock.take(*profile); !err.empty()) return startError(o, err);
        boot.settingsFile = *profile / kSettingsFileName;
    }
    // The run's own handlers instead of the platform's (which would only ask the window to close).
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    StopSignals signals;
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
        std::fprintf(stderr, "quillory: no scene named \"%s\"\n", quoteInput(start).c_str());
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
    // A run stopped by a signal ends as the shell reports one (128 + its number), after saving.
    return signalExitCode(rc);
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
