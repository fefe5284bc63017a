#pragma once
// Sections that subsystems add to the headless dump ("game": the level's figures, …).
// Each section is a function returning one JSON value as text.
#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace engine {

class Report {
  public:
    using Section = std::function<std::string()>;
    static void setSection(const std::string& name, Section fn) { sections()[name] = std::move(fn); }
    static void clearSection(const std::string& name) { sections().erase(name); }
    static std::map<std::string, Section>& sections() {
        static std::map<std::string, Section> s;
        return s;
    }
};

// JSON string literal for text (quotes, backslashes and control characters escaped). The result
// is valid UTF-8 whatever the bytes: a byte that is not part of a well-formed UTF-8 sequence
// comes out as U+FFFD.
std::string jsonString(const std::string& text);
// Appends one byte as a JSON string holds it: the quote, the backslash and the control characters
// escaped, any other byte as it is.
void appendJsonChar(std::string& out, char c);

// Text from outside (a level file's line, a name in a script) made fit for a message: control
// characters, invisible format characters (U+FEFF, bidi controls, zero widths) and bytes that are
// not UTF-8 are written as escapes ("\x01", "\u{FEFF}"); everything else stays as it is.
std::string escapeControls(std::string_view text);

// Input repeated in a message (an option, a name in a script, a line of a recording): escaped as
// escapeControls does and cut after maxBytes bytes of input (at a character boundary), with the
// size of the whole value said after the cut ("…(20971520 bytes)"). Every message that repeats
// outside input goes through here, so nothing from a file can retitle or clear the terminal.
std::string quoteInput(std::string_view text, std::size_t maxBytes = 120);

} // namespace engine
