/*
 * Keeps the input of a running game in memory and writes it out as a recording. Between frames the
 * input listener gathers outside events in pending_. The Input hook hands them to the frame that
 * starts, and the FrameDone hook closes the frame, moves the clock on, sums the state when due and
 * carries out a requested save. Clock, scale and checksums are kept apart from the frames, by
 * frame index, and forEachFrame joins them again for recording() and write(). inFrame_ separates
 * what came from outside from what the game did itself.
 */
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

// The cast drops the fraction of the second, so 12.9 s reads as 12.
std::chrono::sys_seconds systemNow() {
    return std::chrono::time_point_cast<std::chrono::seconds>(std::chrono::system_clock::now());
}

// The local date and time for a file name: 20261223-224806.
std::string localStamp() {
    engine::LocalDateTime t = engine::toLocal(systemNow());
    return fmt::format("{:04}{:02}{:02}-{:02}{:02}{:02}", t.year, t.month, t.day, t.hour, t.minute, t.second);
}

} // namespace

// The seed is read from Random and not from o.seed, which is empty when no seed was given.
Recording recordingHeader(const Options& o) {
    Recording r;
    r.version = buildVersion();
    r.window = !o.headless;
    r.seed = engine::Random::currentSeed();
    if (o.level) r.options.emplace_back("level", std::to_string(*o.level));
    if (o.levelFile) {
        r.options.emplace_back("level-file", *o.levelFile);
        // The file's text is stored beside its path, so the recording keeps the level as it was
        // when the header was made. A file that cannot be read is stored as empty text.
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
    // A clock that was already fixed is left alone, here as in frameDone and the destructor.
    if (ownsClock_) engine::WallClock::set(systemNow());
    // Read after the clock is set, so this is the base that the first frame is compared with;
    // clocks_ holds only the changes from it.
    rec_.clock = engine::WallClock::now().time_since_epoch().count();
    rec_.settings = engine::SettingsStore::instance().entries();
    // recording() appends the kept frames to a copy of rec_, so the header's own list has to be
    // empty.
    rec_.frames.clear();
    rec_.events.clear();
    sumInputFrames_ = !rec_.window;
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

// The hooks, the listener and the event watch hold a pointer to this object, so they must go
// before it does. active_ is cleared only if no later recorder has taken it over.
Recorder::~Recorder() {
    if (active_ == this) active_ = nullptr;
    if (watching_) SDL_DelEventWatch(&Recorder::onSdlEvent, this);
    Engine& e = Engine::get();
    e.clearHook(Engine::Stage::Input, kHook);
    e.clearHook(Engine::Stage::FrameDone, kHook);
    engine::Input::listener = nullptr;
    if (ownsClock_) engine::WallClock::useSystem();
}

// A note is tied to the number of the next event, counted from 0: with 5 events kept and 2 pending
// it gets 7. A note made inside a frame is dropped.
void Recorder::note(std::string text) {
    if (!inFrame_) rec_.notes.emplace_back(events_.size() + pending_.size(), std::move(text));
}

// SDL may call an event watch from another thread, so this only sets the atomic flag and frameDone
// does the saving. SDL ignores the value a watch returns.
int Recorder::onSdlEvent(void* self, SDL_Event* ev) {
    if (ev->type == SDL_KEYDOWN && ev->key.keysym.sym == SDLK_F12 && !ev->key.repeat)
        static_cast<Recorder*>(self)->saveRequested_ = true;
    return 1;
}

void Recorder::frameStarts() {
    using engine::Time;
    const int64_t clock = engine::WallClock::now().time_since_epoch().count();
    // The index is taken before the frame is pushed, so it is the new frame's own, counted from 0.
    if (clocks_.empty() ? clock != rec_.clock : clock != clocks_.back().second)
        clocks_.emplace_back(frames_.size(), clock);
    frames_.push_back({Time::realtime, Time::deltaTime, static_cast<uint32_t>(pending_.size())});
    // A frame stores just its number of events; they lie one frame after another in events_, so
    // the order of appending must hold.
    events_.insert(events_.end(), pending_.begin(), pending_.end());
    pending_.clear();
    inFrame_ = true;
}

void Recorder::frameDone() {
    inFrame_ = false;
    // The clock for the next frame, and for whatever happens before it (a pause, a focus change).
    if (ownsClock_) engine::WallClock::set(systemNow());
    if (frames_.empty()) return;
    const std::size_t n = frames_.size(); // this frame's number
    const float scale = engine::ui::Text::rasterScale();
    if (scales_.empty() ? scale != 1 : scale != scales_.back().second) scales_.emplace_back(n - 1, scale);
    // With kSumEvery at 120 this sums frames 1, 120, 240 and so on, besides frames with input when
    // sumInputFrames_ is set.
    if (n == 1 || static_cast<int64_t>(n) % kSumEvery == 0 || (sumInputFrames_ && frames_.back().events)) {
        StateChecksum sum = stateChecksum();
        sums_.push_back({n - 1, sum.objects, sum.figures});
    }
    if (saveRequested_) {
        // Cleared before the save, so a save that fails is not tried again every frame.
        saveRequested_ = false;
        if (!saveLastMinute().empty()) showToast("Recording saved");
    }
}

// Walks the frames once with one iterator for each sparse list, which works because the lists were
// filled in frame order. Clock and scale hold until their next change; a checksum belongs to its
// own frame only.
template <class Fn> void Recorder::forEachFrame(Fn&& fn) const {
    auto clock = clocks_.begin();
    auto scale = scales_.begin();
    auto sum = sums_.begin();
    RecordedFrame f;
    f.clock = rec_.clock;
    f.rasterScale = 1;
    std::vector<RecordedEvent> events;
    std::size_t ev = 0;
    for (std::size_t i = 0; i < frames_.size(); ++i) {
        f.realtime = frames_[i].realtime;
        f.dt = frames_[i].dt;
        f.events = frames_[i].events;
        if (clock != clocks_.end() && clock->first == i) f.clock = (clock++)->second;
        if (scale != scales_.end() && scale->first == i) f.rasterScale = (scale++)->second;
        f.summed = sum != sums_.end() && sum->frame == i;
        f.objects = f.summed ? sum->objects : 0;
        f.figures = f.summed ? sum->figures : 0;
        if (f.summed) ++sum;
        // A deque is not one block of memory, so the frame's events are copied into a vector. The
        // pointer given to fn is good only during that call.
        events.assign(events_.begin() + static_cast<std::ptrdiff_t>(ev),
                      events_.begin() + static_cast<std::ptrdiff_t>(ev + f.events));
        ev += f.events;
        fn(f, events.data());
    }
}

Recording Recorder::recording() const {
    Recording r = rec_;
    r.frames.reserve(frames_.size());
    forEachFrame([&](const RecordedFrame& f, const RecordedEvent*) { r.frames.push_back(f); });
    r.events.assign(events_.begin(), events_.end());
    return r;
}

// The dump is taken now, so call this between frames, when the state is the one the last kept
// frame left.
Recording Recorder::finish(int64_t watchFrom) const {
    Recording r = recording();
    r.watchFrom = watchFrom;
    r.dumpChecksum = textChecksum(dumpJson());
    return r;
}

bool Recorder::write(const std::filesystem::path& file, int64_t watchFrom) const {
    // Written out a frame at a time: an hour's run is never copied whole into a Recording.
    Recording header = rec_;
    header.watchFrom = watchFrom;
    std::string text;
    RecordingWriter writer(header, text);
    forEachFrame([&](const RecordedFrame& f, const RecordedEvent* events) { writer.frame(f, events); });
    writer.end(textChecksum(dumpJson()));
    std::string why;
    if (!engine::writeFileAtomically(file, text, &why)) {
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
    int64_t from = static_cast<int64_t>(frames_.size()) + 1; // frames are counted from 1
    // Goes back from the last frame while the steps still fit. Three frames of 25 s: 25 and 50
    // fit, 75 does not, so from ends at frame 2.
    double kept = 0;
    while (from > 1 && kept + frames_[from - 2].dt <= kKeptSeconds) kept += frames_[--from - 1].dt;
    // If the last frame alone is longer than the limit, from still points past the end and is
    // pulled back to that frame; with no frames it is 1.
    from = std::min<int64_t>(from, std::max<int64_t>(1, static_cast<int64_t>(frames_.size())));

    std::error_code ec;
    std::filesystem::path dir = saveDir_ / "recordings";
    // An error here is not reported by itself; without the folder the write below fails and says
    // why.
    std::filesystem::create_directories(dir, ec);
    std::filesystem::path file = dir / ("quillory-" + localStamp() + ".rec");
    // A second save within the same second gets the ending -2, the next -3.
    for (int n = 2; std::filesystem::exists(file, ec); ++n)
        file = dir / ("quillory-" + localStamp() + "-" + std::to_string(n) + ".rec");
    if (!write(file, from)) return {};
    engine::Log::info("F12: the last {:.0f} s of play are saved in {} (play them with quillory --replay {})",
                      kept, file.string(), file.string());
    return file;
}

} // namespace app
