#include "app/replay.h"

#include <SDL.h>
#include <fmt/format.h>

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "app/dump.h"
#include "app/game_app.h"
#include "bridge/scripted_host.h"
#include "engine/audio/audio.h"
#include "engine/core/engine.h"
#include "engine/core/input_file.h"
#include "engine/core/log.h"
#include "engine/core/report.h"
#include "engine/core/resources.h"
#include "engine/locale/dates.h"
#include "engine/render/platform.h"
#include "engine/render/render.h"
#include "engine/ui/text.h"

namespace app {
namespace {

using namespace engine;
using Kind = OutsideEvent::Kind;

void deliver(const RecordedEvent& ev) {
    Engine& e = Engine::get();
    switch (ev.kind) {
    case Kind::Down:
        Input::push({PointerEvent::Kind::Down, ev.position});
        break;
    case Kind::Move:
        Input::push({PointerEvent::Kind::Move, ev.position});
        break;
    case Kind::Up:
        Input::push({PointerEvent::Kind::Up, ev.position});
        break;
    case Kind::Back:
        Input::pushBack();
        break;
    case Kind::Pause:
        e.setApplicationPaused(true);
        break;
    case Kind::Resume:
        e.setApplicationPaused(false);
        break;
    case Kind::FocusLost:
        e.setApplicationFocus(false);
        break;
    case Kind::FocusGained:
        e.setApplicationFocus(true);
        break;
    case Kind::KeyDown:
    case Kind::KeyUp:
        Input::pushKey(ev.key, ev.kind == Kind::KeyDown);
        break;
    case Kind::Stick:
        Input::setStick(ev.position.x, ev.position.y);
        break;
    }
}

// The viewer's window: closing it stops the replay, F11 toggles full screen, Space pauses and
// goes on, the right arrow plays one frame while paused. The viewer's pointer and keys never
// reach the game, which plays the recorded ones.
struct Viewer {
    bool open = true;
    bool paused = false;
    int steps = 0; // frames to play while paused
    void pump() {
        SDL_Event ev;
        while (SDL_PollEvent(&ev)) {
            if (ev.type == SDL_QUIT) open = false;
            if (ev.type != SDL_KEYDOWN) continue;
            SDL_Keycode key = ev.key.keysym.sym;
            if (key == SDLK_F11 && !ev.key.repeat) Renderer::toggleFullscreen();
            if (key == SDLK_SPACE && !ev.key.repeat) {
                paused = !paused;
                steps = 0;
                std::fprintf(stderr, "quillory: replay %s at frame %lld%s\n", paused ? "paused" : "goes on",
                             static_cast<long long>(Time::frameCount),
                             paused ? " (Space goes on, the right arrow plays one frame)" : "");
            }
            if (key == SDLK_RIGHT && paused) ++steps; // held down, it repeats
        }
    }
    // Waits while paused; false once the window is closed.
    bool nextFrame() {
        for (;;) {
            pump();
            if (!open || stopSignalled()) return false;
            if (!paused) return true;
            if (steps > 0) {
                --steps;
                return true;
            }
            SDL_Delay(15);
        }
    }
};

// For "720x1280" x is 3, so w comes from the first three characters and h from the last four, and
// both numbers have to fill their part. w and h may be changed even if the result is false, so a
// caller must not go on with them then.
bool parseSize(const std::string& v, int& w, int& h) {
    auto x = v.find('x');
    if (x == v.npos) return false;
    auto a = std::from_chars(v.data(), v.data() + x, w);
    auto b = std::from_chars(v.data() + x + 1, v.data() + v.size(), h);
    return a.ec == std::errc{} && a.ptr == v.data() + x && b.ec == std::errc{} &&
           b.ptr == v.data() + v.size() && w >= 90 && h >= 160 && w <= 16384 && h <= 16384;
}

// A mistake in a file the recording carries ("line 3: ..."), said at the recording's own line.
std::string carriedFileError(const Recording& rec, const std::string& name, const std::string& error) {
    int first = 0;
    for (std::size_t i = 0; i < rec.files.size() && i < rec.fileLines.size(); ++i)
        if (rec.files[i].first == name) first = rec.fileLines[i];
    int line = 0;
    std::size_t used = 0;
    if (first > 0 && std::sscanf(error.c_str(), "line %d: %zn", &line, &used) == 1 && used > 0 && line > 0)
        return fmt::format("line {} (line {} of the {} file it carries): {}", first + line - 1, line, name,
                           error.substr(used));
    return "the " + name + " file it carries: " + error;
}

} // namespace

// path_ stays empty if no directory could be made, and startReplay tests for that. mkdtemp
// replaces the six X in the string itself, so it has to be writable.
TempDir::TempDir() {
    std::error_code ec;
    std::string pattern = (std::filesystem::temp_directory_path(ec) / "quillory-replay-XXXXXX").string();
    if (ec) pattern = "/tmp/quillory-replay-XXXXXX";
    if (mkdtemp(pattern.data())) path_ = pattern;
}

// Uses the error code form because an exception must not leave a destructor; a failed removal is
// passed over.
TempDir::~TempDir() {
    std::error_code ec;
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
}

std::variant<Recording, std::string> loadRecording(const std::string& file) {
    InputFile text = readInputFile(file, kRecordingBytes, "the recording");
    if (!text) return text.error;
    auto parsed = parseRecording(text.text);
    if (auto* err = std::get_if<std::string>(&parsed))
        return quoteInput(file) + ": damaged recording: " + *err;
    return parsed;
}

std::variant<Options, std::string> replayOptions(const Recording& rec, const Options& cmd,
                                                 const std::filesystem::path& dir) {
    Options o;
    o.replay = cmd.replay;
    o.headless = cmd.headless;
    o.dump = cmd.dump;
    o.screenshot = cmd.screenshot;
    o.debugPhysics = cmd.debugPhysics;
    o.frames = cmd.frames; // stop there, to look at that frame
    o.windowWidth = cmd.windowWidth;
    o.windowHeight = cmd.windowHeight;
    o.seed = rec.seed;
    for (const auto& [name, value] : rec.options) {
        if (name == "level") {
            int n = 0;
            auto r = std::from_chars(value.data(), value.data() + value.size(), n);
            if (r.ec != std::errc{} || r.ptr != value.data() + value.size() || n < 1)
                return "the recording's level \"" + quoteInput(value) + "\" is not a level number";
            o.level = n;
        } else if (name == "scene") {
            o.scene = value;
        } else if (name == "window") {
            if (!cmd.windowSet && !parseSize(value, o.windowWidth, o.windowHeight))
                return "the recording's window size \"" + quoteInput(value) + "\" is not a size";
        } else if (name == "level-file" || name == "host") {
            // The files go with the recording, under their own names.
            const std::string* text = rec.file(name);
            if (!text) return "the recording names a " + quoteInput(name) + " file but does not carry it";
            if (name == "host") {
                // Checked here, so that a mistake in it names the recording's line rather than
                // the private copy the replay plays from.
                auto parsed = bridge::parseHostScript(*text);
                if (auto* err = std::get_if<std::string>(&parsed)) return carriedFileError(rec, name, *err);
            }
            // Only the file's own name is kept: whatever the recording says, the file goes into
            // the replay's private directory.
            std::filesystem::path own = std::filesystem::path(value).filename();
            if (own.empty() || own == "." || own == "..") own = "file.txt";
            std::filesystem::path file = dir / name / own;
            std::error_code ec;
            std::filesystem::create_directories(file.parent_path(), ec);
            std::ofstream out(file, std::ios::binary);
            out << *text;
            out.close();
            if (!out) return "cannot write the recorded " + name + " file to " + file.string();
            (name == "host" ? o.host : o.levelFile) = file.string();
        } else if (name != "debug-physics") {
            Log::warn("the recording's option --{} is not known to this build; playing on without it",
                      quoteInput(name));
        }
    }
    return o;
}

std::variant<ReplayStart, std::string> startReplay(const Options& cmd, const TempDir& dir) {
    auto loaded = loadRecording(*cmd.replay);
    if (auto* err = std::get_if<std::string>(&loaded)) return *err;
    ReplayStart start{std::get<Recording>(std::move(loaded)), {}};
    if (dir.path().empty()) return std::string("cannot make a directory for the recording's files");
    auto options = replayOptions(start.recording, cmd, dir.path());
    if (auto* err = std::get_if<std::string>(&options)) return quoteInput(*cmd.replay) + ": " + *err;
    start.options = std::get<Options>(std::move(options));
    if (start.recording.version != buildVersion())
        std::fprintf(stderr, "quillory: %s: recorded with version %s (this is %s); playing on\n",
                     quoteInput(*cmd.replay).c_str(), quoteInput(start.recording.version, 60).c_str(),
                     buildVersion().c_str());
    return start;
}

// useMemory comes before instance so that the recorded settings go to the store it selects. The
// clock set here holds until playRecording sets the first frame's.
void restoreStart(const Recording& rec) {
    SettingsStore::useMemory();
    SettingsStore& store = SettingsStore::instance();
    for (const auto& [key, value] : rec.settings) {
        if (auto* i = std::get_if<int32_t>(&value)) store.setInt(key, *i);
        if (auto* f = std::get_if<float>(&value)) store.setFloat(key, *f);
        if (auto* s = std::get_if<std::string>(&value)) store.setString(key, *s);
    }
    WallClock::set(std::chrono::sys_seconds(std::chrono::seconds(rec.clock)));
}

int playRecording(const Recording& rec, const Options& o, const std::string& name) {
    Engine& e = Engine::get();
    e.externalRealtime = true; // the recorded real clock, frame by frame
    const int64_t total = static_cast<int64_t>(rec.frames.size());
    const int64_t last = o.frames ? std::min<int64_t>(*o.frames, total) : total;
    int64_t firstDiff = 0, played = 0;
    int64_t objectsDiff = 0, figuresDiff = 0; // the first frame where each part differs
    int64_t lastSame = 0;                     // the last summed frame that was the same
    std::size_t ev = 0;
    bool stopped = false, quitEarly = false, wasPaused = false;
    double due = Platform::now();
    // Without a window nothing draws, so the texts are laid out at the scale the recorded window
    // drew them at, at the moment it drew them.
    float rasterScale = 1;
    if (o.headless)
        e.setHook(Engine::Stage::Render, "replay", [&rasterScale] { ui::Text::setRasterScale(rasterScale); });
    Viewer viewer;
    for (const RecordedFrame& f : rec.frames) {
        if (played == last) break;
        if (!o.headless && !viewer.nextFrame()) {
            stopped = true;
            break;
        }
        if (e.quitRequested() || stopSignalled()) {
            quitEarly = true;
            break;
        }
        // In the order the run had them: the clock stood for the frame before its events came in,
        // the real clock moved on after them.
        WallClock::set(std::chrono::sys_seconds(std::chrono::seconds(f.clock)));
        for (uint32_t k = 0; k < f.events && ev < rec.events.size(); ++k) deliver(rec.events[ev++]);
        Time::realtime = f.realtime;
        rasterScale = f.rasterScale;
        e.frame(f.dt);
        ++played;
        // A window's recording sums the state every few frames; the frames between are not checked.
        if (f.summed && (!objectsDiff || !figuresDiff)) {
            StateChecksum sum = stateChecksum();
            if (!objectsDiff && sum.objects != f.objects) objectsDiff = played;
            if (!figuresDiff && sum.figures != f.figures) figuresDiff = played;
            if (!firstDiff && (objectsDiff || figuresDiff)) {
                firstDiff = played;
                // Between two sums the frames were not checked: the change came after the last one.
                std::string since =
                    lastSame + 1 < played
                        ? fmt::format("; it was the same at frame {}, the frames between are not "
                                      "summed in the recording",
                                      lastSame)
                        : std::string();
                std::fprintf(stderr,
                             "quillory: %s: the replay differs from the recording from frame %lld (%.3f s) "
                             "on, in %s%s\n",
                             name.c_str(), static_cast<long long>(played), Time::time,
                             objectsDiff && figuresDiff ? "its objects and its figures"
                             : objectsDiff              ? "its objects"
                                           : "its figures (random numbers, status, score, moves ...)",
                             since.c_str());
            }
            if (!firstDiff) lastSame = played;
        }
        if (o.headless) continue;
        if (e.applicationPaused() != wasPaused) {
            wasPaused = e.applicationPaused();
            Audio::setPaused(wasPaused);
        }
        if (played < rec.watchFrom) { // fast-forward to the part worth watching
            due = Platform::now();
            continue;
        }
        Renderer::present();
        if (viewer.paused) { // one frame at a time: no catching up afterwards
            due = Platform::now();
            continue;
        }
        due += f.dt;
        double left = due - Platform::now();
        if (left > 0.001) SDL_Delay(static_cast<Uint32>(left * 1000));
        if (left < -0.25) due = Platform::now(); // a slow machine does not race to catch up
    }
    e.externalRealtime = false;
    e.clearHook(Engine::Stage::Render, "replay");
    std::string upTo =
        stopped || played < total ? "to frame " + std::to_string(played) : std::string("to the end");
    if (firstDiff && (!objectsDiff || !figuresDiff))
        std::fprintf(stderr, "quillory: %s: its %s stay the same %s\n", name.c_str(),
                     objectsDiff ? "figures (random numbers, status, score, moves ...)" : "objects",
                     upTo.c_str());
    else if (firstDiff && objectsDiff != figuresDiff)
        std::fprintf(stderr, "quillory: %s: its %s differ from frame %lld on\n", name.c_str(),
                     objectsDiff < figuresDiff ? "figures" : "objects",
                     static_cast<long long>(std::max(objectsDiff, figuresDiff)));

    if (stopped) {
        std::fprintf(stderr, "quillory: %s: the replay was stopped at frame %lld of %lld\n", name.c_str(),
                     static_cast<long long>(played), static_cast<long long>(total));
        return firstDiff ? 1 : 0;
    }
    if (last < total && played == last && !quitEarly) {
        // Stopped where asked: the final dump is not this frame's, so only the frames are compared.
        if (!firstDiff)
            std::fprintf(stderr, "quillory: %s: frames 1 to %lld of %lld played as recorded\n", name.c_str(),
                         static_cast<long long>(played), static_cast<long long>(total));
        return firstDiff ? 1 : 0;
    }
    if (quitEarly && !firstDiff) {
        std::fprintf(stderr,
                     "quillory: %s: the game quit after frame %lld; the recording runs to frame %lld\n",
                     name.c_str(), static_cast<long long>(played), static_cast<long long>(total));
        return 1;
    }
    bool dumpSame = textChecksum(dumpJson()) == rec.dumpChecksum;
    if (!firstDiff && !dumpSame) {
        std::fprintf(stderr, "quillory: %s: the final dump differs from the recording's\n", name.c_str());
        return 1;
    }
    if (firstDiff) return 1;
    std::fprintf(stderr, "quillory: %s: %lld frames played as recorded\n", name.c_str(),
                 static_cast<long long>(total));
    return 0;
}

} // namespace app
