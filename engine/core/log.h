#pragma once
// The diagnostic log. Diagnostic lines (debug) can be switched off for the whole process;
// warnings and errors about bad input always reach standard error.
#include <fmt/format.h>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Log {
  public:
    // Info: a notice the player asked for (where a file was saved), always written, without a
    // "warning:" in front.
    enum class Level { Debug, Warning, Error, Info };

    static void setEnabled(bool on);
    static bool enabled();
    // Keeps the diagnostic lines on whatever setEnabled says (a developer asked for them).
    static void keepOn(bool on);
    // Whether this run asks for the diagnostic lines: a development build, or the environment
    // variable QUILLORY_LOG set to 1.
    static bool requested();
    // Keeps the last lines in memory as well (tests read them; the game shows errors from it).
    static const std::vector<std::string>& recent();
    static void clearRecent();
    static void setQuiet(bool quiet); // no output to stderr (tests), lines are still recorded

    static void write(Level level, std::string_view text);

    template <class... A> static void debug(fmt::format_string<A...> f, A&&... a) {
        if (enabled()) write(Level::Debug, fmt::format(f, std::forward<A>(a)...));
    }
    template <class... A> static void info(fmt::format_string<A...> f, A&&... a) {
        write(Level::Info, fmt::format(f, std::forward<A>(a)...));
    }
    template <class... A> static void warn(fmt::format_string<A...> f, A&&... a) {
        write(Level::Warning, fmt::format(f, std::forward<A>(a)...));
    }
    template <class... A> static void error(fmt::format_string<A...> f, A&&... a) {
        write(Level::Error, fmt::format(f, std::forward<A>(a)...));
    }
};

} // namespace engine
