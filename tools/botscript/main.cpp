// quillory-bot-script: plays one level with the bot and prints the bot's pointer input as a
// --script for quillory, each event at the frame it reached the game. Played by quillory with
// the same level and seed, the script gives the bot's game, which --record can then keep.
//   quillory-bot-script --level N | --level-file FILE [--seed S] [--gold N [--profile DIR]]
//                       [--tap-at SECONDS NAME]
// --gold puts that much gold in the bot's store before the level starts; --profile DIR also
// writes a profile with that gold for the game to start from (quillory --profile DIR).
// --tap-at taps the UI object NAME (a boost button) at that time of the bot's game, through the
// same input path, and the bot plays on from what the tap did.
#include <algorithm>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "engine/core/engine.h"
#include "engine/core/input.h"
#include "engine/core/report.h"
#include "engine/core/time.h"
#include "engine/store/settings_store.h"
#include "progress/keys.h"
#include "tools/bot/bot.h"
#include "tools/common/command_line.h"

namespace {

template <class T> bool number(const std::string& s, T& out) {
    auto r = std::from_chars(s.data(), s.data() + s.size(), out);
    return r.ec == std::errc{} && r.ptr == s.data() + s.size();
}

} // namespace

int main(int argc, char** argv) {
    using engine::CommandLine;
    bot::GameSpec spec;
    double tapAt = -1;
    std::optional<int> gold;
    std::optional<std::string> profile, file;
    std::string tapName;
    CommandLine cli = tools::commandLine(
        "quillory-bot-script", "Plays one level with the bot and prints its input as a script for quillory "
                               "--script, each event at the frame it reached the game.");
    cli.number<int>("--level", spec.level, 1, progress::kLevelCount, "N", "play the shipped level N");
    cli.text("--level-file", file, "FILE", "play the level in FILE");
    cli.number<uint64_t>("--seed", spec.seed, 0, ~uint64_t{0}, "S", "play with the seed S (default 1)");
    cli.number<int>("--gold", gold, 0, 1000000000, "N", "start the bot's store with N gold");
    cli.text("--profile", profile, "DIR", "with --gold: also write a profile with that gold to DIR");
    cli.values("--tap-at", 2, "SECONDS NAME", "tap the UI object NAME at that time of the bot's game",
               [&](const std::vector<std::string>& v) -> std::optional<std::string> {
                   if (!number(v[0], tapAt) || !(tapAt >= 0) || !(tapAt < 1e6))
                       return "--tap-at needs a time in seconds, not " + CommandLine::quote(v[0]);
                   if (v[1].empty()) return "--tap-at needs a name";
                   tapName = v[1];
                   return std::nullopt;
               });
    if (auto stop = CommandLine::parse(cli, argc, argv)) return CommandLine::finish(*stop);
    if (file) spec.file = *file;
    if (spec.level.has_value() == spec.file.has_value())
        return CommandLine::finish(cli.mistake("give --level or --level-file"));
    if (profile && !gold) return CommandLine::finish(cli.mistake("--profile goes with --gold"));

    if (profile) {
        std::error_code ec;
        std::filesystem::create_directories(*profile, ec);
        engine::SettingsStore store(std::filesystem::path(*profile) / engine::kSettingsFileName);
        store.setInt("Gems", *gold);
        if (!store.save()) return 1;
    }

    std::vector<std::string> lines;
    bool tapping = false; // the tap's own press and release are written as one "tap" line
    engine::Input::listener = [&](const engine::OutsideEvent& e) {
        using K = engine::OutsideEvent::Kind;
        // Pushed between frames: the next frame takes it, at the time a script names it by.
        double at = engine::Time::time + 1.f / 60.f;
        const char* verb = e.kind == K::Down   ? "down"
                           : e.kind == K::Up   ? "up"
                           : e.kind == K::Move ? "move"
                                               : nullptr;
        if (!verb) return;
        if (tapping) {
            if (e.kind == K::Down) lines.push_back(fmt::format("at {:.9f} tap {}", at, tapName));
            return;
        }
        lines.push_back(fmt::format("at {:.9f} {} {} {}", at, verb, e.position.x, e.position.y));
    };
    bot::setUpEngine(false);
    // The tap: a press on the object between two frames, its release after the next one.
    std::optional<engine::Vec2> tapUp;
    auto& engine = engine::Engine::get();
    engine.setHook(engine::Engine::Stage::FrameDone, "bot-script", [&] {
        if (tapUp) {
            tapping = true;
            engine::Input::push({engine::PointerEvent::Kind::Up, *tapUp});
            tapping = false;
            tapUp.reset();
            tapName.clear();
        } else if (!tapName.empty() && tapAt >= 0 && engine::Time::time + 1e-9 >= tapAt) {
            tapUp = engine::Input::locateByName ? engine::Input::locateByName(tapName) : std::nullopt;
            if (!tapUp) {
                std::fprintf(stderr, "quillory-bot-script: no UI object named %s at %.3f s\n",
                             engine::quoteInput(tapName).c_str(), engine::Time::time);
                tapName.clear();
            } else {
                tapping = true;
                engine::Input::push({engine::PointerEvent::Kind::Down, *tapUp});
                tapping = false;
            }
        }
    });
    if (gold)
        engine.setHook(engine::Engine::Stage::SceneLoaded, "bot-script",
                       [&] { engine::SettingsStore::instance().setInt("Gems", *gold); });
    bot::GameResult r = bot::playGame(spec);
    engine.clearHook(engine::Engine::Stage::FrameDone, "bot-script");
    engine.clearHook(engine::Engine::Stage::SceneLoaded, "bot-script");
    engine::Input::listener = nullptr;
    bot::tearDownEngine();
    if (!r.error.empty()) {
        std::fprintf(stderr, "quillory-bot-script: %s\n", r.error.c_str());
        return 1;
    }
    std::string what = spec.level ? "level " + std::to_string(*spec.level) : spec.file->string();
    std::printf("# the bot's game of %s, seed %llu: %s in %d moves, score %d (%.1f s)\n", what.c_str(),
                static_cast<unsigned long long>(spec.seed), r.win ? "win" : "loss", r.moves, r.score,
                r.simulatedSeconds);
    for (auto& l : lines) std::printf("%s\n", l.c_str());
    return 0;
}
