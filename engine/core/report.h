#pragma once
// Sections that subsystems add to the headless dump ("game": the level's figures, …).
// Each section is a function returning one JSON value as text.
#include <functional>
#include <map>
#include <string>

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

// JSON string literal for text (quotes, backslashes and control characters escaped).
std::string jsonString(const std::string& text);

} // namespace engine
