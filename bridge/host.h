#pragma once
// The Android host activity as the game sees it: calls by method name with typed arguments and
// a string result, and named messages with one string argument that the host sends whenever it
// likes, from any thread. Messages wait in a mailbox and are handed to the bridge on the main
// thread at one point of the frame (after input, before the scene's updates).
//
// Three hosts stand behind the one interface: none (a desktop run), a scripted host (tests and
// `quillory --host FILE`) and the JNI host (the real activity, through the Java VM). Every call
// and every delivered message goes into a journal that the dump shows.
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace bridge {

using HostArg = std::variant<int32_t, float, std::string>;
using HostArgs = std::vector<HostArg>;

// The methods of the host contract that answer with a string; every other one answers nothing.
bool hostMethodReturnsString(std::string_view method);

class Host {
  public:
    virtual ~Host() = default;
    // "none", "scripted" or "jni".
    virtual std::string_view kind() const = 0;
    // Finds the host activity: the class of that fully qualified name and its static field
    // "activity". On failure, false with the reason in `error`.
    virtual bool lookUp(std::string_view className, std::string& error) = 0;
    // Calls a method of the activity. nullopt is a null result (and the result of a method
    // that answers nothing).
    virtual std::optional<std::string> call(std::string_view method, const HostArgs& args) = 0;
    // Once a frame on the main thread with the game time, before the messages are handed out.
    virtual void tick(double /*time*/) {}
};

// The desktop: there is no host; nothing is ever called.
class NoHost : public Host {
  public:
    std::string_view kind() const override { return "none"; }
    bool lookUp(std::string_view, std::string& error) override;
    std::optional<std::string> call(std::string_view, const HostArgs&) override { return std::nullopt; }
};

struct HostMessage {
    std::string name;
    std::string argument;
};

// Messages posted by the host, from any thread.
class HostMailbox {
  public:
    static void post(std::string name, std::string argument);
    static std::vector<HostMessage> takeAll();
    static void clear();

  private:
    static std::mutex& mutex();
    static std::vector<HostMessage>& queue();
};

struct JournalCall {
    double time;
    std::string method;
    HostArgs args;
};
struct JournalMessage {
    double time;
    std::string message;
    std::string argument;
};

// The process-wide link to the host.
class HostLink {
  public:
    // Replaces the host (the default is NoHost) and clears the journal and the mailbox.
    static void install(std::unique_ptr<Host> host);
    static Host& host();
    // A host other than none is installed: the bridge takes its Android path.
    static bool present();

    // Calls the host and writes the call into the journal.
    static std::optional<std::string> call(std::string_view method, const HostArgs& args = {});

    // Who takes the messages: returns false while no one can (between scenes); the messages
    // then wait for the next frame.
    using Receiver = std::function<bool(const HostMessage&)>;
    static void setReceiver(Receiver receiver);
    // Lets the host post what is due and hands out the mailbox; runs once a frame.
    static void deliver();
    // Hooks delivery into the engine's frame.
    static void attachToEngine();

    static const std::vector<JournalCall>& calls();
    static const std::vector<JournalMessage>& messages();
    // The host section of the dump.
    static std::string report();

    // Back to no host, an empty journal and mailbox (tests).
    static void reset();

  private:
    static std::unique_ptr<Host>& current();
};

} // namespace bridge
