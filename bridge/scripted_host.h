#pragma once
// A host written down in a text file, for tests and for `quillory --host FILE`. One rule a
// line; "#" starts a comment:
//
//   answer METHOD VALUE          what a call of METHOD returns; several lines for one method
//                                are used in turn and the last repeats; "null" is a null result
//   at SECONDS send MESSAGE [ARGUMENT]
//                                a message once the game has run that long
//   video complete|fail|never    the outcome of the next rewarded video, in turn (the last
//                                repeats; without a line every video completes)
//   form TEXT                    the answer to the privacy-options form, in turn
//
// It answers like a real activity: a rewarded video shows the loading window at once and, one
// second later, hides it and reports the outcome ("never" leaves the window up); asking it to
// hide the loading window answers that it is hidden; the privacy-options form answers at once.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "bridge/host.h"

namespace bridge {

struct HostScript {
    std::map<std::string, std::vector<std::optional<std::string>>, std::less<>> answers;
    struct Timed {
        double at;
        std::string message;
        std::string argument;
    };
    std::vector<Timed> timed; // in the order of the file
    enum class Video { Complete, Fail, Never };
    std::vector<Video> videos;
    std::vector<std::string> forms;
};

// The rules of a host file, or "line N: what is wrong".
std::variant<HostScript, std::string> parseHostScript(std::string_view text);
// A scripted host from a file, or the one-line error ("FILE: line N: …").
std::variant<std::unique_ptr<Host>, std::string> scriptedHostFromFile(const std::string& path);

class ScriptedHost : public Host {
  public:
    explicit ScriptedHost(HostScript script);

    std::string_view kind() const override { return "scripted"; }
    bool lookUp(std::string_view className, std::string& error) override;
    std::optional<std::string> call(std::string_view method, const HostArgs& args) override;
    void tick(double time) override;

    // Makes the lookup fail as with a host class that is not there (tests).
    bool missingClass = false;
    // Seconds between a video's loading window and its outcome.
    static constexpr double kVideoSeconds = 1.0;

  private:
    void sendAt(double at, std::string message, std::string argument = {});
    HostScript script_;
    std::map<std::string, std::size_t, std::less<>> used_;
    std::size_t videosUsed_ = 0, formsUsed_ = 0;
    double now_ = 0;
    std::vector<HostScript::Timed> pending_; // not yet sent, sorted by time
};

} // namespace bridge
