// quillory-mixcheck: plays a scripted run headless with the whole mixer running, renders the
// sound the game asked for offline (the same bus gains and master limiter as the live mix)
// into a WAV file, and reports its loudness:
//
//   quillory-mixcheck [--level N | --level-file FILE] [--script FILE] [--seconds S] [--seed N]
//                     [--out FILE.wav] [--journal] [--live]
//
// prints one JSON line: {"seconds": …, "peak_dbfs": …, "rms_dbfs": …, "clipped": …,
// "peak_before_limiter_dbfs": …, "limited_frames": …, "plays": …}; --journal lists on standard
// error what the mixer was told. --live plays the run in real time through SDL's disk driver
// and measures what the device received instead of the offline render. The exit code is 1
// when a sample reached full scale.
#include <SDL.h>
#include <unistd.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "app/boot.h"
#include "app/script.h"
#include "engine/audio/audio.h"
#include "engine/audio/mix.h"
#include "engine/audio/synth.h"
#include "engine/core/engine.h"
#include "engine/core/input_file.h"
#include "engine/core/report.h"
#include "engine/core/resources.h"
#include "engine/core/time.h"
#include "engine/core/write_file.h"
#include "engine/render/platform.h"
#include "progress/keys.h"
#include "field/level_data.h"
#include "scenes/scenes.h"
#include "tools/common/command_line.h"

namespace {

constexpr float kFrame = 1.f / 60.f;

struct Options {
    std::optional<int> level;
    std::optional<std::string> levelFile, script, out;
    double seconds = 13;
    uint64_t seed = 1;
    bool journal = false;
    bool live = false;
};

int usage(const std::string& why) {
    std::fprintf(stderr, "quillory-mixcheck: %s\n", why.c_str());
    return 2;
}

template <class T> bool number(const std::string& s, T& out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc{} && p == s.data() + s.size();
}

std::string dbfs(float level) {
    float d = std::isnan(level) ? level : engine::mix::toDbfs(level);
    if (!std::isfinite(d)) return "null";
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f", d);
    return buf;
}

} // namespace

int main(int argc, char** argv) {
    Options o;
    auto cli = tools::commandLine(
        "quillory-mixcheck",
        "Plays a scripted run headless, renders the sound the game asked for to a WAV file "
        "and prints its peak, loudness and clipping as one JSON line (exit 1 on clipping).");
    cli.number<int>("--level", o.level, 1, progress::kLevelCount, "N",
                    "play the shipped level N (default 1)");
    cli.text("--level-file", o.levelFile, "FILE", "play the level in FILE");
    cli.text("--script", o.script, "FILE", "the run's input script");
    cli.number<double>("--seconds", o.seconds, 1.0 / 60, 3600.0, "S", "the run's length (default 13)");
    cli.number<uint64_t>("--seed", o.seed, 0, ~uint64_t{0}, "N", "the run's seed (default 1)");
    cli.text("--out", o.out, "FILE", "write the sound to this WAV file");
    cli.flag("--journal", o.journal, "list on standard error what the mixer was told");
    cli.flag("--live", o.live, "play in real time through SDL's disk driver and measure what the device got");
    if (auto stop = engine::CommandLine::parse(cli, argc, argv)) return engine::CommandLine::finish(*stop);
    if (o.level && o.levelFile)
        return engine::CommandLine::finish(cli.mistake("give --level or --level-file, not both"));
    if (!o.level && !o.levelFile) o.level = 1;
    if (o.level && !engine::Resources::locate(field::levelResourceName(*o.level)))
        return usage("there is no level " + std::to_string(*o.level));
    if (o.levelFile) {
        engine::InputFile level =
            engine::readInputFile(*o.levelFile, engine::kSmallInputBytes, "the level file");
        if (!level) return usage(level.error);
    }

    std::vector<app::ScriptEvent> events;
    if (o.script) {
        engine::InputFile text = engine::readInputFile(*o.script, engine::kSmallInputBytes, "the script");
        if (!text) return usage(text.error);
        auto parsed = app::parseScript(text.text);
        if (auto* err = std::get_if<std::string>(&parsed))
            return usage(engine::quoteInput(*o.script) + ": " + *err);
        events = std::get<std::vector<app::ScriptEvent>>(std::move(parsed));
    }

    // Live: SDL's disk driver writes what the device would play into a file, in real time.
    std::string rawFile =
        (std::filesystem::temp_directory_path() / ("quillory-mixcheck-" + std::to_string(getpid()) + ".raw"))
            .string();
    app::Boot boot;
    boot.platform = true;
    // Offline: the whole mixer runs on the dummy driver (nothing is heard) and the journal is
    // rendered afterwards.
    boot.audio = engine::AudioDevice::Dummy;
    boot.log = false;
    if (!app::startEngine(boot)) return 1;
    if (o.live) {
        // After the start-up, which points headless runs at the dummy driver.
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", rawFile.c_str(), 1);
        if (!engine::Audio::open(engine::AudioDevice::System))
            return usage("SDL's disk sound driver cannot be opened");
    }
    app::resetProcessState(o.seed);
    engine::Audio::recordMix(true);
    engine::Engine& e = engine::Engine::get();
    if (!e.loadSceneNow(scenes::startScene(o.level, o.levelFile)))
        return usage("the level cannot be started");
    app::ScriptPlayer player(std::move(events));
    auto frames = static_cast<long>(std::ceil(o.seconds * 60.0 - 1e-9));
    double start = engine::Time::time;
    double wallStart = engine::Platform::now();
    for (long i = 0; i < frames; ++i) {
        player.deliver(engine::Time::time + kFrame);
        if (!player.error().empty()) return usage(engine::quoteInput(*o.script) + ": " + player.error());
        e.frame(kFrame);
        if (o.live) {
            double due = wallStart + static_cast<double>(i + 1) * kFrame;
            double left = due - engine::Platform::now();
            if (left > 0) SDL_Delay(static_cast<Uint32>(left * 1000));
        }
    }
    std::vector<engine::mix::Event> journal = engine::Audio::mixJournal();
    for (auto& ev : journal) ev.time -= start;
    int plays = engine::Audio::totalPlays();
    if (o.journal)
        for (const auto& ev : journal) {
            const char* kind = ev.kind == engine::mix::Event::Kind::Start    ? "start"
                               : ev.kind == engine::mix::Event::Kind::Volume ? "volume"
                                                                             : "halt";
            std::fprintf(stderr, "%8.3f  channel %2d  %-6s %s%s volume %d\n", ev.time, ev.channel, kind,
                         ev.clip.c_str(), ev.loop ? " (loop)" : "", ev.volume);
        }
    app::stopEngine();

    engine::mix::Rendered mixed;
    if (o.live) {
        // What the device got: float stereo, through the live mixer and its limiter.
        std::ifstream raw(rawFile, std::ios::binary);
        std::vector<char> bytes((std::istreambuf_iterator<char>(raw)), std::istreambuf_iterator<char>());
        std::filesystem::remove(rawFile);
        mixed.stereo.resize(bytes.size() / sizeof(float));
        std::memcpy(mixed.stereo.data(), bytes.data(), mixed.stereo.size() * sizeof(float));
        mixed.peakBeforeLimiter = std::numeric_limits<float>::quiet_NaN();
    } else {
        mixed = engine::mix::render(journal, o.seconds);
    }
    engine::mix::Measure m = engine::mix::measure(mixed.stereo);
    if (o.out) {
        auto wav =
            engine::synth::encodeWav(engine::synth::toPcm16(mixed.stereo), engine::clips::kSampleRate, 2);
        std::string why;
        if (!engine::writeFileAtomically(
                *o.out, std::string_view(reinterpret_cast<const char*>(wav.data()), wav.size()), &why)) {
            std::fprintf(stderr, "quillory-mixcheck: cannot write %s: %s\n",
                         engine::quoteInput(*o.out).c_str(), why.c_str());
            return 2;
        }
    }
    std::printf("{\"seconds\": %.2f, \"peak_dbfs\": %s, \"rms_dbfs\": %s, \"clipped\": %llu, "
                "\"peak_before_limiter_dbfs\": %s, \"limited_frames\": %llu, \"plays\": %d}\n",
                o.seconds, dbfs(m.peak).c_str(), dbfs(m.rms).c_str(),
                static_cast<unsigned long long>(m.clipped), dbfs(mixed.peakBeforeLimiter).c_str(),
                static_cast<unsigned long long>(mixed.limitedFrames), plays);
    return m.clipped ? 1 : 0;
}
