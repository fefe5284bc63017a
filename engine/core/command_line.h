#pragma once
// The command line of every program (the game and the developer tools), read by CLI11 the one
// way: `--help` lists every option with a line of meaning, `--version` prints the version,
// `--opt value`, `--opt=value` and `--` (the end of the options) work, an option given twice is
// a mistake unless it is declared to repeat, values are checked against their range, and a
// mistake is one line ("PROGRAM: MESSAGE (see PROGRAM --help)") and exit code 2. Every value a
// message repeats goes through quoteInput.
//
//   engine::CommandLine cli("quillory-bot", "Plays levels headless.", version);
//   cli.number("--level", o.level, 1, 300, "N", "the level to play");
//   cli.flag("--verbose", o.verbose, "say what every shot does");
//   if (auto stop = cli.parse(args)) return engine::CommandLine::finish(*stop);
#include <charconv>
#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/report.h"

namespace CLI {
class App;
class Option;
} // namespace CLI

namespace engine {

// Why a program stops before it runs: the help or the version (exit code 0, printed on standard
// output), or a mistake (exit code 2, one line on standard error).
struct CommandLineStop {
    int exitCode = 0;
    std::string text;    // the help or version text, or the mistake's message without the program name
    std::string program; // the program's name, for the mistake's line
};

class CommandLine {
  public:
    CommandLine(std::string program, std::string about, std::string version);
    ~CommandLine();

    CLI::App& app() { return *app_; } // CLI11 itself, for what the helpers below do not cover
    const std::string& program() const { return program_; }
    // A paragraph after the options' list.
    void footer(const std::string& text);

    // An option without a value; given twice it is a mistake.
    CLI::Option* flag(const std::string& name, bool& target, const std::string& meaning);
    // A non-empty text (a file, a name).
    CLI::Option* text(const std::string& name, std::optional<std::string>& target,
                      const std::string& valueName, const std::string& meaning);
    CLI::Option* text(const std::string& name, std::string& target, const std::string& valueName,
                      const std::string& meaning);
    // A number from lo to hi (whole for integer types; a finite number for floating ones).
    template <class T, class Target>
    CLI::Option* number(const std::string& name, Target& target, T lo, T hi, const std::string& valueName,
                        const std::string& meaning);
    // A value read by a function: it returns the message of a bad value ("needs a range such as
    // 1-20"), or nothing when it took the value.
    CLI::Option* custom(const std::string& name, const std::string& valueName, const std::string& meaning,
                        std::function<std::optional<std::string>(const std::string&)> take);

    // An option with `count` values ("--tap-at SECONDS NAME"), read by a function as custom's.
    CLI::Option* values(const std::string& name, int count, const std::string& valueNames,
                        const std::string& meaning,
                        std::function<std::optional<std::string>(const std::vector<std::string>&)> take);

    // Reads the arguments after the program's name: nothing when the program goes on.
    std::optional<CommandLineStop> parse(const std::vector<std::string>& args);
    static std::optional<CommandLineStop> parse(CommandLine& cli, int argc, char** argv) {
        return cli.parse(std::vector<std::string>(argv + 1, argv + argc));
    }
    // A mistake found after the parse (two options that exclude each other …).
    CommandLineStop mistake(std::string message) const { return {2, std::move(message), program_}; }
    // Prints what the stop says where it belongs and returns its exit code.
    static int finish(const CommandLineStop& stop);

    // "'VALUE'", escaped and cut as every message's outside input is.
    static std::string quote(const std::string& value) { return "'" + quoteInput(value) + "'"; }

  private:
    template <class T> static std::optional<T> readNumber(const std::string& s, T lo, T hi);

    std::string program_, version_;
    std::unique_ptr<CLI::App> app_;
};

template <class T> std::optional<T> CommandLine::readNumber(const std::string& s, T lo, T hi) {
    T v{};
    const char* end = s.data() + s.size();
    auto [p, ec] = std::from_chars(s.data(), end, v);
    if (ec != std::errc{} || p != end || s.empty()) return std::nullopt;
    if constexpr (std::is_floating_point_v<T>)
        if (!std::isfinite(v)) return std::nullopt;
    if (!(v >= lo) || !(v <= hi)) return std::nullopt;
    return v;
}

template <class T, class Target>
CLI::Option* CommandLine::number(const std::string& name, Target& target, T lo, T hi,
                                 const std::string& valueName, const std::string& meaning) {
    std::string range;
    if constexpr (std::is_floating_point_v<T>) {
        char buf[64];
        std::snprintf(buf, sizeof buf, "a number from %g to %g", static_cast<double>(lo),
                      static_cast<double>(hi));
        range = buf;
    } else {
        range = "a whole number from " + std::to_string(lo) + " to " + std::to_string(hi);
    }
    return custom(name, valueName, meaning,
                  [&target, lo, hi, range, name](const std::string& v) -> std::optional<std::string> {
                      auto n = readNumber<T>(v, lo, hi);
                      if (!n) return name + " needs " + range + ", not " + quote(v);
                      target = *n;
                      return std::nullopt;
                  });
}

} // namespace engine
