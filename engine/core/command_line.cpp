/*
 * Turns option declarations into CLI11 options, and whatever CLI11 reports into a CommandLineStop.
 * Single-value options go through custom, whose function both checks and stores the value; flags
 * and multi-value options store through callbacks. parse maps CLI11's exceptions to help, version
 * or a mistake, then looks for leftover words. Targets are held by reference and written during
 * parse, so they must still exist then.
 */
#include "engine/core/command_line.h"

#include <CLI/CLI.hpp>

#include <cstdio>

namespace engine {
namespace {

// The options' column of --help: wide enough for "--screenshot-shot K" and its value.
constexpr std::size_t kNameColumn = 28;

// The option a CLI11 message is about: the text before its first ": ".
std::string optionOf(const std::string& message) {
    auto colon = message.find(": ");
    return colon == std::string::npos ? std::string() : message.substr(0, colon);
}

// CLI11's own message of a mistake, escaped and cut as outside input.
std::string otherMistake(const std::string& m) {
    // "--headless=1": a flag takes no value.
    const std::string override = " was given a disallowed flag override";
    // The strict size test demands a name before the suffix: "headless was given a disallowed flag
    // override" becomes "--headless takes no value".
    if (m.size() > override.size() && m.compare(m.size() - override.size(), override.size(), override) == 0)
        return "--" + quoteInput(m.substr(0, m.size() - override.size())) + " takes no value";
    return quoteInput(m, 400);
}

} // namespace

// app_ reads program_ after the move, which works because the header declares program_ before
// app_; keep that order.
CommandLine::CommandLine(std::string program, std::string about, std::string version)
    : program_(std::move(program)), version_(std::move(version)),
      app_(std::make_unique<CLI::App>(std::move(about), program_)) {
    app_->set_help_flag("-h,--help", "print this list of options and exit");
    app_->set_version_flag("--version", program_ + " " + version_, "print the version and exit");
    app_->allow_extras(); // reported below, as one line that quotes the argument
    app_->get_formatter()->column_width(kNameColumn);
    app_->get_formatter()->label("OPTIONS", "OPTION...");
}

// Defined here because the header only forward-declares CLI::App, and unique_ptr needs the
// complete type to delete it.
CommandLine::~CommandLine() = default;

void CommandLine::footer(const std::string& text) {
    app_->footer(text);
}

CLI::Option* CommandLine::flag(const std::string& name, bool& target, const std::string& meaning) {
    // The callback can only set true, so a flag that is not given leaves the target's initial
    // value in place.
    return app_
        ->add_flag_callback(
            name, [&target] { target = true; }, meaning)
        ->multi_option_policy(CLI::MultiOptionPolicy::Throw)
        ->disable_flag_override();
}

CLI::Option* CommandLine::text(const std::string& name, std::optional<std::string>& target,
                               const std::string& valueName, const std::string& meaning) {
    return custom(name, valueName, meaning,
                  [&target, name](const std::string& v) -> std::optional<std::string> {
                      // An empty value, as in "--opt=", is refused before the target is touched,
                      // so a default survives.
                      if (v.empty()) return name + " needs a value";
                      target = v;
                      return std::nullopt;
                  });
}

CLI::Option* CommandLine::text(const std::string& name, std::string& target, const std::string& valueName,
                               const std::string& meaning) {
    return custom(name, valueName, meaning,
                  [&target, name](const std::string& v) -> std::optional<std::string> {
                      if (v.empty()) return name + " needs a value";
                      target = v;
                      return std::nullopt;
                  });
}

CLI::Option* CommandLine::custom(const std::string& name, const std::string& valueName,
                                 const std::string& meaning,
                                 std::function<std::optional<std::string>(const std::string&)> take) {
    // The value is checked and taken in the validator, so a bad one stops the parse with the
    // function's own message (which already names the option).
    auto check = [take = std::move(take)](std::string& v) -> std::string {
        auto bad = take(v);
        // CLI11 takes an empty string from a validator as success, so take must never return an
        // empty message for a bad value.
        return bad ? *bad : std::string();
    };
    return app_->add_option(name, meaning)
        ->type_name(valueName)
        ->expected(1)
        ->multi_option_policy(CLI::MultiOptionPolicy::Throw)
        ->check(CLI::Validator(check, "", ""));
}

CLI::Option*
CommandLine::values(const std::string& name, int count, const std::string& valueNames,
                    const std::string& meaning,
                    std::function<std::optional<std::string>(const std::vector<std::string>&)> take) {
    // A validator sees one value at a time, so the group is read in a callback that gets all the
    // values together. The exception's text becomes "NAME: MESSAGE", the form parse strips.
    CLI::callback_t read = [take = std::move(take), name](const CLI::results_t& v) {
        if (auto bad = take(v)) throw CLI::ValidationError(name, *bad);
        return true;
    };
    return app_->add_option(name, read, meaning)
        ->type_name(valueNames)
        ->type_size(count)
        ->expected(1)
        ->multi_option_policy(CLI::MultiOptionPolicy::Throw);
}

std::optional<CommandLineStop> CommandLine::parse(const std::vector<std::string>& args) {
    // CLI11 reads the arguments from the back.
    std::vector<std::string> reversed(args.rbegin(), args.rend());
    try {
        // CLI11's exceptions all derive from ParseError, so its handler has to stay last or it
        // would swallow the specific ones.
        app_->parse(reversed);
    } catch (const CLI::CallForHelp&) {
        return CommandLineStop{0, app_->help(), program_};
    } catch (const CLI::CallForAllHelp&) {
        return CommandLineStop{0, app_->help("", CLI::AppFormatMode::All), program_};
    } catch (const CLI::CallForVersion&) {
        return CommandLineStop{0, program_ + " " + version_ + "\n", program_};
    } catch (const CLI::ValidationError& e) {
        // "--level: MESSAGE" where the message names the option itself.
        std::string m = e.what();
        auto option = optionOf(m);
        // Drops the prefix and its ": ", so "--level: --level needs N" loses 9 characters and
        // starts at the second "--level". The rest is not escaped here, so a take function that
        // repeats the value must quote it, as number does.
        return mistake(option.empty() ? otherMistake(m) : m.substr(option.size() + 2));
    } catch (const CLI::ArgumentMismatch& e) {
        std::string m = e.what(), option = optionOf(m);
        // These tests match CLI11's English wording; a message that fits neither, such as the flag
        // override one, falls through to otherMistake.
        if (m.find("At Most") != std::string::npos) return mistake(option + " is given more than once");
        if (m.find("missing") != std::string::npos) return mistake(option + " needs a value");
        return mistake(otherMistake(m));
    } catch (const CLI::ParseError& e) {
        return mistake(otherMistake(e.what()));
    }
    bool endOfOptions = false; // after "--" every word is an argument
    for (const std::string& extra : app_->remaining()) {
        if (extra == "--" && !endOfOptions) {
            endOfOptions = true;
            continue;
        }
        // A lone "-" counts as an argument. "-x" gives "unknown option", while "-- -x" gives
        // "unexpected argument"; the first such word ends the parse.
        if (!endOfOptions && extra.size() > 1 && extra[0] == '-')
            return mistake("unknown option " + quote(extra));
        return mistake("unexpected argument " + quote(extra));
    }
    return std::nullopt;
}

int CommandLine::finish(const CommandLineStop& stop) {
    if (stop.exitCode == 0) {
        // fputs adds no newline, which is why parse appends one to the version text.
        std::fputs(stop.text.c_str(), stdout);
        return 0;
    }
    std::fprintf(stderr, "%s: %s (see %s --help)\n", stop.program.c_str(), stop.text.c_str(),
                 stop.program.c_str());
    return stop.exitCode;
}

} // namespace engine
