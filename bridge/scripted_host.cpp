/*
 * Reads rules from a text and plays them back as a host: call answers from the rules, and tick
 * sends the messages whose time has come. The constructor copies the timed messages into one queue
 * sorted by time, and a rewarded video later adds its outcome to the same queue. tick also sets
 * the clock that call uses, so the delay of a video counts from the last tick. Answers, videos and
 * forms are each taken in turn by a counter that stops at the last entry.
 */
#include "bridge/scripted_host.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include <fmt/format.h>

#include "engine/core/input_file.h"
#include "engine/core/report.h"
#include "engine/core/resources.h"

namespace bridge {

namespace {
// The carriage return goes too, so a file with Windows line ends parses the same. The result is a
// view into the argument and must not outlive it.
std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}
// The first word and the rest after it.
std::pair<std::string_view, std::string_view> word(std::string_view s) {
    s = trim(s);
    // After the trim the first character is no blank, so an empty first word means an empty line.
    // "at 2 send X" gives "at" and "2 send X".
    std::size_t end = s.find_first_of(" \t");
    if (end == s.npos) return {s, {}};
    return {s.substr(0, end), trim(s.substr(end))};
}
} // namespace

std::variant<HostScript, std::string> parseHostScript(std::string_view text) {
    HostScript script;
    int lineNo = 0;
    std::size_t start = 0;
    // The test is <= so that the piece after a final newline is still read as an empty line; on
    // the last piece start becomes size + 1, which ends the loop.
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        std::string_view line = text.substr(start, end == text.npos ? text.npos : end - start);
        start = end == text.npos ? text.size() + 1 : end + 1;
        ++lineNo;
        // The comment is cut off before the words are split, so no value or argument can contain
        // "#".
        if (auto hash = line.find('#'); hash != line.npos) line = line.substr(0, hash);
        auto [rule, rest] = word(line);
        if (rule.empty()) continue;
        auto fail = [&](std::string_view what) { return fmt::format("line {}: {}", lineNo, what); };
        if (rule == "answer") {
            auto [method, value] = word(rest);
            // The value is the whole rest of the line with its inner blanks: "answer M a b"
            // answers "a b".
            if (method.empty() || value.empty()) return fail("answer needs a method and a value");
            script.answers[std::string(method)].push_back(
                value == "null" ? std::nullopt : std::optional<std::string>(value));
        } else if (rule == "at") {
            auto [seconds, more] = word(rest);
            auto [send, more2] = word(more);
            auto [message, argument] = word(more2);
            double t = 0;
            auto [p, ec] = std::from_chars(seconds.data(), seconds.data() + seconds.size(), t);
            // from_chars stops at the first character it can't use, so "2s" is refused by
            // comparing p with the end. It also accepts "inf" and "nan", which could not be sorted
            // or reached by the clock.
            if (ec != std::errc{} || p != seconds.data() + seconds.size() || !std::isfinite(t) || t < 0)
                return fail(fmt::format("\"{}\" is not a time in seconds", engine::quoteInput(seconds)));
            if (send != "send" || message.empty()) return fail("write at SECONDS send MESSAGE [ARGUMENT]");
            script.timed.push_back({t, std::string(message), std::string(argument)});
        } else if (rule == "video") {
            if (rest == "complete")
                script.videos.push_back(HostScript::Video::Complete);
            else if (rest == "fail")
                script.videos.push_back(HostScript::Video::Fail);
            else if (rest == "never")
                script.videos.push_back(HostScript::Video::Never);
            else
                return fail("video is complete, fail or never");
        } else if (rule == "form") {
            script.forms.emplace_back(rest);
        } else {
            return fail(
                fmt::format("unknown rule \"{}\" (answer, at, video or form)", engine::quoteInput(rule)));
        }
    }
    return script;
}

std::variant<std::unique_ptr<Host>, std::string> scriptedHostFromFile(const std::string& path) {
    engine::InputFile file = engine::readInputFile(path, engine::kSmallInputBytes, "the host file");
    if (!file) return file.error;
    // The script holds its own copies of the strings, so nothing points into file.text afterwards.
    auto parsed = parseHostScript(file.text);
    if (auto* error = std::get_if<std::string>(&parsed))
        return fmt::format("{}: {}", engine::quoteInput(path), *error);
    return std::make_unique<ScriptedHost>(std::get<HostScript>(std::move(parsed)));
}

ScriptedHost::ScriptedHost(HostScript script) : script_(std::move(script)) {
    for (const auto& t : script_.timed) sendAt(t.at, t.message, t.argument);
}

void ScriptedHost::sendAt(double at, std::string message, std::string argument) {
    HostScript::Timed t{at, std::move(message), std::move(argument)};
    // upper_bound puts a message behind those already waiting for the same time, so equal times
    // keep the order in which they were added.
    auto pos = std::upper_bound(pending_.begin(), pending_.end(), t.at,
                                [](double v, const HostScript::Timed& e) { return v < e.at; });
    pending_.insert(pos, std::move(t));
}

bool ScriptedHost::lookUp(std::string_view className, std::string& error) {
    if (!missingClass) return true;
    error = fmt::format("no class {}", className);
    return false;
}

std::optional<std::string> ScriptedHost::call(std::string_view method, const HostArgs&) {
    if (method == "showRewardedVideo") {
        HostScript::Video v = HostScript::Video::Complete;
        // The empty list is ruled out first because size() - 1 would wrap around. With two rules,
        // the calls use entries 0, 1, 1 and so on.
        if (!script_.videos.empty()) v = script_.videos[std::min(videosUsed_++, script_.videos.size() - 1)];
        HostMailbox::post("ShowLoadingRewardVideoWindow", "");
        if (v != HostScript::Video::Never) {
            // Both messages get the same time and leave in this order: the window is hidden before
            // the outcome arrives.
            sendAt(now_ + kVideoSeconds, "HideLoadingRewardVideoWindow");
            sendAt(now_ + kVideoSeconds,
                   v == HostScript::Video::Complete ? "WatchRewardVideoComplete" : "WatchRewardVideoFail");
        }
        return std::nullopt;
    }
    if (method == "hideLoadingRewardVideoWindow") {
        HostMailbox::post("HideLoadingRewardVideoWindow", "");
        return std::nullopt;
    }
    if (method == "showPrivacyOptionsForm") {
        std::string text;
        if (!script_.forms.empty()) text = script_.forms[std::min(formsUsed_++, script_.forms.size() - 1)];
        HostMailbox::post("onPrivacyOptionsFormShowError", text);
        return std::nullopt;
    }
    auto it = script_.answers.find(method);
    if (it == script_.answers.end() || it->second.empty()) return std::nullopt;
    // A method's counter starts at 0 on its first call, as operator[] creates it.
    std::size_t& n = used_[std::string(method)];
    return it->second[std::min(n++, it->second.size() - 1)];
}

void ScriptedHost::tick(double time) {
    now_ = time;
    std::size_t due = 0;
    while (due < pending_.size() && pending_[due].at <= time + 1e-9) ++due;
    // The queue is sorted, so the messages that are due are its first entries. The 1e-9 above
    // absorbs rounding in the summed game time: 1.0 is due at 0.9999999999.
    for (std::size_t i = 0; i < due; ++i) HostMailbox::post(pending_[i].message, pending_[i].argument);
    pending_.erase(pending_.begin(), pending_.begin() + static_cast<long>(due));
}

} // namespace bridge
