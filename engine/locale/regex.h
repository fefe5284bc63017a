#pragma once
// Regular expressions (ICU syntax, close to .NET's and Perl's) on UTF-8 text. Positions are byte
// offsets into the UTF-8 text; utf8Length counts code points where characters are wanted.
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct RegexOptions {
    bool singleLine = false; // "." also matches line breaks
    bool multiLine = false;  // "^" and "$" match at every line
    bool ignoreCase = false;
};

struct RegexGroup {
    bool matched = false;
    size_t begin = 0, end = 0; // byte offsets, [begin, end)
    std::string text;
};

struct RegexMatch {
    std::vector<RegexGroup> groups; // [0] is the whole match, then the numbered groups
    const RegexGroup& operator[](size_t i) const { return groups.at(i); }
    size_t begin() const { return groups[0].begin; }
    size_t end() const { return groups[0].end; }
};

class Regex {
  public:
    // nullopt for an invalid pattern: the reason (with its position) goes to `error` and the log.
    static std::optional<Regex> compile(std::string_view pattern, RegexOptions options = {},
                                        std::string* error = nullptr);

    // The whole text matches.
    bool matches(std::string_view text) const;
    // The first match at or after byte offset `from`.
    std::optional<RegexMatch> find(std::string_view text, size_t from = 0) const;
    // Every match, left to right, not overlapping.
    std::vector<RegexMatch> findAll(std::string_view text) const;
    // Every match replaced: "$1" is group 1, "\$" a dollar sign.
    std::string replace(std::string_view text, std::string_view replacement) const;
    std::string replace(std::string_view text,
                        const std::function<std::string(const RegexMatch&)>& with) const;

    size_t groupCount() const;
    const std::string& pattern() const;

  private:
    struct Compiled;
    explicit Regex(std::shared_ptr<const Compiled> c) : compiled_(std::move(c)) {}
    std::shared_ptr<const Compiled> compiled_;
};

// The number of code points in UTF-8 text; a malformed sequence counts as the one replacement
// character the matcher reads it as.
size_t utf8Length(std::string_view text);

} // namespace engine
