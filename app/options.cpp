/*
 * Turns the command line into an Options and refuses contradictory choices before anything is
 * started. parseOptions ties each option to its field and range, lets the parser fill them, and
 * then checks the rules that span several options. It returns either the finished Options or the
 * stop that ends the program. takeWindowSize serves the level editor's command line as well, so
 * both programs accept the same sizes.
 */
#include "app/options.h"

#include <charconv>

#include "app/version.h"
#include "progress/keys.h"

namespace app {
namespace {

bool parseInt(const std::string& s, int& out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    // The number must fill the whole text: "800px" stops short of the end, and an empty or
    // overflowing text sets the error code.
    return ec == std::errc{} && p == s.data() + s.size();
}

} // namespace

std::optional<std::string> takeWindowSize(const std::string& v, Options& o) {
    int w = 0, h = 0;
    auto x = v.find('x');
    // The test for a missing x comes first, since npos + 1 would wrap to 0. "450x800" splits into
    // 450 and 800; "450x800x2" fails because "800x2" is not a number.
    if (x == v.npos || !parseInt(v.substr(0, x), w) || !parseInt(v.substr(x + 1), h) || w < 90 || h < 160 ||
        w > 16384 || h > 16384)
        return "--window needs a size such as 450x800, not " + engine::CommandLine::quote(v);
    // Written only after both numbers have passed, so a refused size leaves the options as they
    // were.
    o.windowWidth = w;
    o.windowHeight = h;
    // Tells a size that was asked for from the default: it wins over the remembered window size,
    // and in a headless run it sets the size of the screenshot.
    o.windowSet = true;
    return std::nullopt;
}

std::variant<Options, engine::CommandLineStop> parseOptions(const std::vector<std::string>& args) {
    Options o;
    engine::CommandLine cli(
        "quillory",
        "Quillory 2021, a bubble shooter: aim, shoot, pop groups of three. Without options "
        "it opens the window on the start page.",
        buildVersion());
    cli.footer("A recording (--record, or F12 in the window) is played again with --replay FILE; "
               "--frames, --seconds, --script, --dump and --screenshot need --headless.");
    cli.text("--profile", o.profile, "DIR", "keep the player's settings in DIR/settings.db");
    cli.number<int>("--level", o.level, 1, progress::kLevelCount, "N", "start in level N (1 to 300)");
    cli.text("--level-file", o.levelFile, "FILE", "play the level in FILE");
    cli.text("--scene", o.scene, "NAME", "start in the scene NAME (menu, newMap or game)");
    cli.number<unsigned long long>("--seed", o.seed, 0, ~0ull, "N", "seed the random numbers with N");
    cli.custom("--window", "WxH", "the window's size (default 450x800; 90x160 to 16384x16384)",
               [&o](const std::string& v) { return takeWindowSize(v, o); });
    cli.flag("--debug-physics", o.debugPhysics, "draw the colliders over the frame");
    cli.text("--host", o.host, "FILE", "run against the scripted Android host in FILE");
    cli.text("--record", o.record, "FILE", "write a recording of the run to FILE");
    cli.text("--replay", o.replay, "FILE", "play the recording in FILE again");
    cli.flag("--headless", o.headless, "run without a window or sound, on a virtual clock");
    cli.number<long>("--frames", o.frames, 1, kMaxSeconds * 60, "N", "headless: run N frames (default 60)");
    cli.number<double>("--seconds", o.seconds, 1.0 / 60, static_cast<double>(kMaxSeconds), "S",
                       "headless: run S seconds of game time");
    cli.text("--script", o.script, "FILE", "headless: feed the input in FILE");
    cli.text("--dump", o.dump, "FILE",
             "headless: write the state at the end as JSON to FILE (- for standard output)");
    cli.text("--screenshot", o.screenshot, "FILE", "headless: save the last frame as a PNG picture");
    if (auto stop = cli.parse(args)) return *stop;

    // These test whether an option was given, not its value.
    if (o.frames && o.seconds) return cli.mistake("give --frames or --seconds, not both");
    if (o.level && o.levelFile) return cli.mistake("give --level or --level-file, not both");
    if (o.replay) {
        // Names the first clash in this order, and only that one. Options outside the list, such
        // as --frames, --dump and --screenshot, may go with a replay, so its end can still be
        // inspected.
        const char* taken = o.level       ? "--level"
                            : o.levelFile ? "--level-file"
                            : o.scene     ? "--scene"
                            : o.seed      ? "--seed"
                            : o.script    ? "--script"
                            : o.seconds   ? "--seconds"
                            : o.profile   ? "--profile"
                            : o.host      ? "--host"
                            : o.record    ? "--record"
                                          : nullptr;
        if (taken)
            return cli.mistake(std::string("--replay plays the recorded start and input; it does not take ") +
                               taken);
    }
    // Comes after the replay rules, so a replay with --dump but without --headless is refused
    // here.
    if (!o.headless && (o.frames || o.seconds || o.script || o.dump || o.screenshot))
        return cli.mistake("--frames, --seconds, --script, --dump and --screenshot need --headless");
    return o;
}

} // namespace app
