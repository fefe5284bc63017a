/*
 * Runs ICU regular expressions over UTF-8 text. Copies of a Regex share one constant Compiled;
 * matches, find and findAll each open a fresh Utf8Matcher on it, so no match state outlives a
 * call, and collect copies the groups out. The callback form of replace is built on findAll, while
 * the string form goes through UTF-16 to use ICU's replaceAll. A failure while matching is logged
 * and comes out as no match or unchanged text.
 */
#include "engine/locale/regex.h"

#include <unicode/regex.h>
#include <unicode/utext.h>
#include <unicode/utf8.h>

#include "engine/core/log.h"
#include "engine/locale/icu_support.h"

namespace engine {

struct Regex::Compiled {
    std::string source;
    std::unique_ptr<icu::RegexPattern> pattern;
};

namespace {

// A matcher over UTF-8 text in place: its positions are byte offsets into that text.
struct Utf8Matcher {
    // Declared before `matcher` so that it is destroyed after it. The input bytes are not copied:
    // they and the pattern must outlive this object.
    icu::LocalUTextPointer text;
    std::unique_ptr<icu::RegexMatcher> matcher;
    UErrorCode status = U_ZERO_ERROR;

    Utf8Matcher(const icu::RegexPattern& pattern, std::string_view input) {
        text.adoptInstead(utext_openUTF8(nullptr, input.data(), static_cast<int64_t>(input.size()), &status));
        matcher.reset(pattern.matcher(status));
        if (U_SUCCESS(status)) matcher->reset(text.getAlias());
    }
    bool ok() const { return U_SUCCESS(status) && matcher; }
};

void reportFailure(const std::string& pattern, UErrorCode status) {
    Log::error("regular expression '{}' could not be run ({}); no match is reported", pattern,
               u_errorName(status));
}

RegexMatch collect(icu::RegexMatcher& m, std::string_view text, UErrorCode& status) {
    RegexMatch match;
    int32_t groups = m.groupCount();
    match.groups.resize(static_cast<size_t>(groups) + 1);
    for (int32_t g = 0; g <= groups; ++g) {
        int64_t b = m.start64(g, status), e = m.end64(g, status);
        // A group that took no part starts at -1 and keeps its unmatched default: "(a)|(b)" on "b"
        // leaves group 1 unmatched and gives group 2 [0, 1).
        if (U_FAILURE(status) || b < 0) continue;
        auto& group = match.groups[static_cast<size_t>(g)];
        group.matched = true;
        group.begin = static_cast<size_t>(b);
        group.end = static_cast<size_t>(e);
        group.text = std::string(text.substr(group.begin, group.end - group.begin));
    }
    return match;
}

} // namespace

std::optional<Regex> Regex::compile(std::string_view pattern, RegexOptions options, std::string* error) {
    uint32_t flags = 0;
    if (options.singleLine) flags |= UREGEX_DOTALL;
    if (options.multiLine) flags |= UREGEX_MULTILINE;
    if (options.ignoreCase) flags |= UREGEX_CASE_INSENSITIVE;
    UParseError where{};
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::RegexPattern> compiled(
        icu::RegexPattern::compile(locale_detail::toUnicode(pattern), flags, where, status));
    if (U_FAILURE(status) || !compiled) {
        std::string message = fmt::format("invalid regular expression '{}': {} at character {}", pattern,
                                          u_errorName(status), where.offset + 1);
        Log::error("{}", message);
        if (error) *error = message;
        return std::nullopt;
    }
    auto c = std::make_shared<Compiled>();
    c->source = std::string(pattern);
    c->pattern = std::move(compiled);
    return Regex(std::move(c));
}

// A valid pattern can still fail while running, for instance when backtracking exhausts ICU's
// stack; the answer is then false.
bool Regex::matches(std::string_view text) const {
    Utf8Matcher m(*compiled_->pattern, text);
    bool found = m.ok() && m.matcher->matches(m.status);
    if (U_FAILURE(m.status)) reportFailure(compiled_->source, m.status);
    return found && U_SUCCESS(m.status);
}

std::optional<RegexMatch> Regex::find(std::string_view text, size_t from) const {
    // `from` may equal the size, where an empty match is still possible. Text before `from` stays
    // part of the input, so without multiLine "^" does not match at a later start.
    if (from > text.size()) return std::nullopt;
    Utf8Matcher m(*compiled_->pattern, text);
    if (m.ok() && m.matcher->find(static_cast<int64_t>(from), m.status) && U_SUCCESS(m.status)) {
        RegexMatch match = collect(*m.matcher, text, m.status);
        if (U_SUCCESS(m.status)) return match;
    }
    if (U_FAILURE(m.status)) reportFailure(compiled_->source, m.status);
    return std::nullopt;
}

std::vector<RegexMatch> Regex::findAll(std::string_view text) const {
    std::vector<RegexMatch> out;
    Utf8Matcher m(*compiled_->pattern, text);
    // Each find resumes after the last match and steps past an empty one, so the loop ends: "a*"
    // on "baa" gives [0, 0), [1, 3) and [3, 3).
    while (m.ok() && m.matcher->find(m.status) && U_SUCCESS(m.status)) {
        out.push_back(collect(*m.matcher, text, m.status));
    }
    if (U_FAILURE(m.status)) {
        reportFailure(compiled_->source, m.status);
        // All or nothing: with a partial list, the callback form of replace would rewrite only the
        // start of the text.
        out.clear();
    }
    return out;
}

std::string Regex::replace(std::string_view text, std::string_view replacement) const {
    UErrorCode status = U_ZERO_ERROR;
    // The matcher refers to this string without copying it, so it must outlive `m`. Malformed
    // UTF-8 turns into U+FFFD here, whereas the callback form copies the bytes between matches
    // unchanged.
    icu::UnicodeString input = locale_detail::toUnicode(text);
    std::unique_ptr<icu::RegexMatcher> m(compiled_->pattern->matcher(input, status));
    icu::UnicodeString result;
    if (U_SUCCESS(status)) result = m->replaceAll(locale_detail::toUnicode(replacement), status);
    if (U_FAILURE(status)) {
        Log::error("regular expression '{}': cannot replace with '{}' ({}); the text is left as it is",
                   compiled_->source, replacement, u_errorName(status));
        return std::string(text);
    }
    return locale_detail::toUtf8(result);
}

std::string Regex::replace(std::string_view text,
                           const std::function<std::string(const RegexMatch&)>& with) const {
    std::string out;
    size_t copied = 0;
    // `copied` is the end of the last match. For "\d+" on "a1b22" with "#" returned, the matches
    // [1, 2) and [3, 5) give "a#b#".
    for (const auto& match : findAll(text)) {
        out.append(text.substr(copied, match.begin() - copied));
        out += with(match);
        copied = match.end();
    }
    out.append(text.substr(copied));
    return out;
}

size_t Regex::groupCount() const {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::RegexMatcher> m(compiled_->pattern->matcher(status));
    return U_SUCCESS(status) ? static_cast<size_t>(m->groupCount()) : 0;
}

const std::string& Regex::pattern() const {
    return compiled_->source;
}

size_t utf8Length(std::string_view text) {
    size_t count = 0;
    int32_t length = static_cast<int32_t>(text.size());
    // U8_NEXT moves `i` past one sequence, malformed or not, so a two-byte "é" counts once and so
    // does a stray 0xFF.
    for (int32_t i = 0; i < length; ++count) {
        UChar32 c;
        U8_NEXT(text.data(), i, length, c);
        (void)c;
    }
    return count;
}

} // namespace engine
