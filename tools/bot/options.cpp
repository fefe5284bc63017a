/*
 * Turns the argument words into an Options value, or into one line of text that says what is
 * wrong. The words are read once from left to right, each option that needs a value taking the
 * next word, and the first mistake ends the parse. Repeated options replace what came before, so
 * the last one counts. Rules that span several options are checked after the loop, when the order
 * of the words no longer matters.
 */
#include "tools/bot/options.h"

#include <charconv>

namespace bot {

namespace {

// Takes the text only when the whole of it is a number that fits T. "12x" stops before the end, an
// empty text has no digits and a too large number sets ec, so all three give nothing.
template <class T> std::optional<T> number(const std::string& s) {
    T v{};
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
    return v;
}

} // namespace

std::variant<Options, std::string> parseOptions(const std::vector<std::string>& args) {
    Options o;
    bool seedGiven = false, levelGiven = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Moves i on to the value, so the loop's own step then skips it. The reference a was bound
        // before that and still names the option.
        auto value = [&]() -> std::optional<std::string> {
            if (i + 1 >= args.size()) return std::nullopt;
            return args[++i];
        };
        if (a == "--help" || a == "-h") {
            o.help = true;
            // Help returns at once, so it works without a level; only a mistake in an earlier word
            // comes before it.
            return o;
        }
        if (a == "--verbose") {
            o.verbose = true;
            continue;
        }
        // From here on each option has a value, so flags without one must be handled above.
        auto v = value();
        if (!v) return a + " needs a value";
        if (a == "--level") {
            auto n = number<int>(*v);
            if (!n || *n < 1) return "--level wants a level number from 1, not \"" + *v + "\"";
            o.levels = {*n};
            levelGiven = true;
        } else if (a == "--levels") {
            auto dash = v->find('-');
            // For "1-20" the dash is at 1, giving 1 and 20. A plain "5" has no dash and plays 5 to
            // 5. "-3" has an empty first part and is refused.
            auto first = number<int>(v->substr(0, dash));
            auto last = dash == std::string::npos ? first : number<int>(v->substr(dash + 1));
            if (!first || !last || *first < 1 || *last < *first)
                return "--levels wants a range such as 1-20, not \"" + *v + "\"";
            // Cleared first, so a range replaces earlier levels and does not add to them.
            o.levels.clear();
            for (int n = *first; n <= *last; ++n) o.levels.push_back(n);
            levelGiven = true;
        } else if (a == "--level-file") {
            o.file = *v;
        } else if (a == "--seed") {
            auto n = number<uint64_t>(*v);
            if (!n) return "--seed wants a whole number, not \"" + *v + "\"";
            o.seeds = {*n};
            seedGiven = true;
        } else if (a == "--seeds") {
            auto n = number<int>(*v);
            if (!n || *n < 1 || *n > 10000) return "--seeds wants a count from 1, not \"" + *v + "\"";
            o.seeds.clear();
            // A count of 3 gives the seeds 1, 2 and 3, so a run can be repeated.
            for (int s = 1; s <= *n; ++s) o.seeds.push_back(static_cast<uint64_t>(s));
            seedGiven = true;
        } else if (a == "--min-wins") {
            auto n = number<int>(*v);
            if (!n || *n < 0) return "--min-wins wants a count, not \"" + *v + "\"";
            o.minWins = *n;
        } else if (a == "--player") {
            if (*v == "perfect")
                o.player = Player::Perfect;
            else if (*v == "casual")
                o.player = Player::Casual;
            else
                return "--player is perfect or casual, not \"" + *v + "\"";
        } else if (a == "--moves") {
            auto n = number<int>(*v);
            if (!n || *n < 1 || *n > 9999) return "--moves wants a count from 1, not \"" + *v + "\"";
            o.moves = *n;
        } else if (a == "--screenshot") {
            o.screenshot = *v;
        } else if (a == "--screenshot-shot") {
            auto n = number<int>(*v);
            if (!n || *n < 1) return "--screenshot-shot wants a shot number from 1, not \"" + *v + "\"";
            o.screenshotShot = *n;
        } else {
            return "unknown option " + a;
        }
    }
    (void)seedGiven;
    // Exactly one source of levels is let through, which main relies on when it builds its list of
    // games.
    if (levelGiven && o.file) return "give either levels or a level file, not both";
    if (!levelGiven && !o.file) return "no level to play: give --level N, --levels A-B or --level-file FILE";
    return o;
}

} // namespace bot
