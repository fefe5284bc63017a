#include "app/recorder.h"

#include <SDL.h>
#include <fmt/format.h>

#include <chrono>
#include <cstdio>

#include "app/dump.h"
#include "app/options.h"
#include "app/toast.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/report.h"
#include "engine/core/resources.h"
#include "engine/core/write_file.h"
#include "engine/locale/dates.h"
#include "engine/ui/text.h"

namespace app {
namespace {

using engine::Engine;

constexpr const char* kHook = "recorder";

std::chrono::sys_seconds systemNow() {
    return std::chrono::time_point_cast<std::chrono::seconds>(std::chrono::system_clock::now());
}

// The local date and time for a file name: 20261223-224806.
std::string localStamp() {
    engine::LocalDateTime t = engine::toLocal(systemNow());
    return fmt::format("{:04}{:02}{:02}-{:02}{:02}{:02}", t.year, t.month, t.day, t.hour, t.minute, t.second);
}

} // namespace

Recording recordingHeader(const Options& o) {
    Recording r;
    r.version = buildVersion();
    r.window = !o.headless;
    r.seed = engine::Random::currentSeed();
    if (o.level) r.options.emplace_back("level", std::to_string(*o.level));
    if (o.levelFile) {
        r.options.emplace_back("level-file", *o.levelFile);
        r.files.emplace_back("level-file", engine::readFile(*o.levelFile).value_or(""));
    }
    if (o.scene) r.options.emplace_back("scene", *o.scene);
    if (o.host) {
        r.options.emplace_back("host", *o.host);
        r.files.emplace_back("host", engine::readFile(*o.host).value_or(""));
    }
    if (!o.headless) r.options.emplace_back("window", fmt::format("{}x{}", o.windowWidth, o.windowHeight));
    if (o.debugPhysics) r.options.emplace_back("debug-physics", "");
    return r;
}

Recorder::Recorder(Recording header, std::filesystem::path saveDir)
    : rec_(std::move(header)), saveDir_(std::move(saveDir)) {
    // The game reads the wall clock to the second; it stands still through each frame so that
    // the recording can say exactly what every frame saw.
    ownsClock_ = !engine::WallClock::isFixed();
    if (ownsClock_) engine::WallClock::set(systemNow());
    rec_.clock = engine::WallClock::now().time_since_epoch().count();
    rec_.settings = engine::SettingsStore::instance().entries();
    active_ = this;

    engine::Input::listener = [this](const engine::OutsideEvent& e) {
        // Whatever the game does to itself inside a frame, it does again on replay.
        if (!inFrame_) pending_.push_back({e.kind, e.position, e.key});
    };
    Engine& e = Engine::get();
    e.setHook(Engine::Stage::Input, kHook, [this] { frameStarts(); });
    e.setHook(Engine::Stage::FrameDone, kHook, [this] { frameDone(); });
    if (!saveDir_.empty() && SDL_WasInit(SDL_INIT_EVENTS)) {
        SDL_AddEventWatch(&Recorder::onSdlEvent, this);
        watching_ = true;
    }
}

Recorder::~Recorder() {
    if (active_ == this) active_ = nullptr;
    if (watching_) SDL_DelEventWatch(&Recorder::onSdlEvent, this);
    Engine& e = Engine::get();
    e.clearHook(Engine::Stage::Input, kHook);
    e.clearHook(Engine::Stage::FrameDone, kHook);
    engine::Input::listener = nullptr;
    if (ownsClock_) engine::WallClock::useSystem();
}

void Recorder::note(std::string text) {
    if (!inFrame_) rec_.notes.emplace_back(rec_.events.size() + pending_.size(), std::move(text));
}

int Recorder::onSdlEvent(void* self, SDL_Event* ev) {
    if (ev->type == SDL_KEYDOWN && ev->key.keysym.sym == SDLK_F12 && !ev->key.repeat)
        static_cast<Recorder*>(self)->saveRequested_ = true;
    return 1;
}

void Recorder::frameStarts() {
    using engine::Time;
    RecordedFrame f;
    f.dt = Time::deltaTime;
    f.realtime = Time::realtime;
    f.clock = engine::WallClock::now().time_since_epoch().count();
    f.events = static_cast<uint32_t>(pending_.size());
    rec_.events.insert(rec_.events.end(), pending_.begin(), pending_.end());
    pending_.clear();
    rec_.frames.push_back(f);
    inFrame_ = true;
}

void Recorder::frameDone() {
    inFrame_ = false;
    // The clock for the next frame, and for whatever happens before it (a pause, a focus change).
    if (ownsClock_) engine::WallClock::set(systemNow());
    if (rec_.frames.empty()) return;
    StateChecksum sum = stateChecksum();
    rec_.frames.back().objects = sum.objects;
    rec_.frames.back().figures = sum.figures;
    rec_.frames.back().rasterScale = engine::ui::Text::rasterScale();
    if (saveRequested_) {
        saveRequested_ = false;
        if (!saveLastMinute().empty()) showToast("Recording saved");
    }
}

Recording Recorder::finish(int64_t watchFrom) const {
    Recording r = rec_;
    r.watchFrom = watchFrom;
    r.dumpChecksum = textChecksum(dumpJson());
    return r;
}

bool Recorder::write(const std::filesystem::path& file, int64_t watchFrom) const {
    std::string why;
    if (!engine::writeFileAtomically(file, writeRecording(finish(watchFrom)), &why)) {
        std::fprintf(stderr, "quillory: could not write the recording %s: %s\n",
                     engine::quoteInput(file.string()).c_str(), why.c_str());
        return false;
    }
    return true;
}

std::filesystem::path Recorder::saveLastMinute() const {
    // A replay has to start where the run started, so the whole run's input is saved; the
    // recording marks where its last minute begins, and a replay in the window fast-forwards
    // to that frame.
    int64_t from = static_cast<int64_t>(rec_.frames.size()) + 1; // frames are counted from 1
    double kept = 0;
    while (from > 1 && kept + rec_.frames[from - 2].dt <= kKeptSeconds) kept += rec_.frames[--from - 1].dt;
    from = std::min<int64_t>(from, std::max<int64_t>(1, static_cast<int64_t>(rec_.frames.size())));

    std::error_code ec;
    std::filesystem::path dir = saveDir_ / "recordings";
    std::filesystem::create_directories(dir, ec);
    std::filesystem::path file = dir / ("quillory-" + localStamp() + ".rec");
    for (int n = 2; std::filesystem::exists(file, ec); ++n)
        file = dir / ("quillory-" + localStamp() + "-" + std::to_string(n) + ".rec");
    if (!write(file, from)) return {};
    engine::Log::info("F12: the last {:.0f} s of play are saved in {} (play them with quillory --replay {})",
                      kept, file.string(), file.string());
    return file;
}

} // namespace app
