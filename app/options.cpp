/*
 * Turns the argument list into an Options value or a one-line error. parseOptions walks the
 * arguments once, checks each value as it reads it and returns at the first mistake. Rules about
 * combinations wait until the loop has ended, so the order of the options does not matter to them.
 */
#include "app/options.h"

#include <charconv>
#include <cmath>

namespace app {
namespace {

// The whole text must be a number: "12x" fails because parsing stops before the end, and an empty
// text, a leading space or a value too large for T fails too.
template <class T> bool parseNumber(const std::string& s, T& out) {
    const char* end = s.data() + s.size();
    auto [p, ec] = std::from_chars(s.data(), end, out);
    return ec == std::errc{} && p == end;
}

} // namespace

std::string usage() {
    return "usage: quillory [--profile DIR] [--level N | --level-file FILE] [--seed N] [--window WxH]\n"
           "                [--scene NAME] [--debug-physics] [--host FILE] [--record FILE]\n"
           "       quillory --headless [--frames N | --seconds S] [--script FILE] [--dump FILE|-]\n"
           "                [--screenshot FILE.png] [the options above]\n"
           "       quillory --replay FILE [--window WxH] [--headless [--frames N] [--dump FILE|-] "
           "[--screenshot "
           "FILE.png]]\n";
}

std::variant<Options, std::string> parseOptions(const std::vector<std::string>& args) {
    Options o;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Moves i past the value, so the loop does not read it as an option. The next argument is
        // taken whatever it looks like, which lets --dump accept "-".
        auto value = [&](std::string& out) -> bool {
            if (i + 1 >= args.size()) return false;
            out = args[++i];
            return true;
        };
        std::string v;
        if (a == "--help" || a == "-h") {
            // The loop goes on after --help, so a mistake elsewhere on the line is still reported
            // instead of the usage.
            o.help = true;
        } else if (a == "--headless") {
            o.headless = true;
        } else if (a == "--debug-physics") {
            o.debugPhysics = true;
        } else if (a == "--profile" || a == "--level-file" || a == "--script" || a == "--dump" ||
                   a == "--screenshot" || a == "--scene" || a == "--host" || a == "--record" ||
                   a == "--replay") {
            if (!value(v) || v.empty()) return a + " needs a value";
            // An option given twice keeps its last value.
            if (a == "--profile") o.profile = v;
            if (a == "--level-file") o.levelFile = v;
            if (a == "--script") o.script = v;
            if (a == "--dump") o.dump = v;
            if (a == "--screenshot") o.screenshot = v;
            if (a == "--scene") o.scene = v;
            if (a == "--record") o.record = v;
            if (a == "--replay") o.replay = v;
            if (a == "--host") o.host = v;
        } else if (a == "--level") {
            int n = 0;
            if (!value(v) || !parseNumber(v, n) || n < 1) return "--level needs a level number of 1 or more";
            o.level = n;
        } else if (a == "--seed") {
            unsigned long long n = 0;
            if (!value(v) || !parseNumber(v, n)) return "--seed needs a whole number";
            o.seed = n;
        } else if (a == "--frames") {
            // The upper limit is 31536000 * 60 = 1892160000 frames, which still fits a 32-bit
            // long.
            long n = 0;
            if (!value(v) || !parseNumber(v, n) || n < 1 || n > kMaxSeconds * 60)
                return "--frames needs a number of frames from 1 to " + std::to_string(kMaxSeconds * 60);
            o.frames = n;
        } else if (a == "--seconds") {
            double s = 0;
            // At least one frame, at most a year of game time.
            if (!value(v) || !parseNumber(v, s) || !(s >= 1.0 / 60) || !(s <= kMaxSeconds))
                return "--seconds needs a number of seconds from 1/60 to " + std::to_string(kMaxSeconds);
            o.seconds = s;
        } else if (a == "--window") {
            int w = 0, h = 0;
            auto x = v.npos;
            // value() must run first, since it fills v for the search. For "450x800" x is 3,
            // giving "450" and "800"; "450x800x2" fails because "800x2" is not a whole number.
            // Sizes run from 90x160 to 16384 each way.
            if (!value(v) || (x = v.find('x')) == v.npos || !parseNumber(v.substr(0, x), w) ||
                !parseNumber(v.substr(x + 1), h) || w < 90 || h < 160 || w > 16384 || h > 16384)
                return "--window needs a size such as 450x800";
            o.windowWidth = w;
            o.windowHeight = h;
            o.windowSet = true;
        } else {
            return "unknown option " + a;
        }
    }
    if (o.frames && o.seconds) return "give --frames or --seconds, not both";
    if (o.level && o.levelFile) return "give --level or --level-file, not both";
    if (o.replay) {
        // The first option found in this order is the one named in the error. --window,
        // --debug-physics, --frames, --dump and --screenshot are absent because a replay accepts
        // them, the last three still only with --headless.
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
            return std::string("--replay plays the recorded start and input; it does not take ") + taken;
    }
    if (!o.headless && (o.frames || o.seconds || o.script || o.dump || o.screenshot))
        return "--frames, --seconds, --script, --dump and --screenshot need --headless";
    return o;
}

} // namespace app
