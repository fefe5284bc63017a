/*
 * Keeps the one installed host and carries traffic both ways. Calls are written to the journal and
 * passed straight on; messages go from the locked mailbox to a waiting list and from there to the
 * receiver, once a frame. A message enters the journal only when the receiver accepts it. Only the
 * mailbox is guarded by a mutex, so the rest belongs to the main thread.
 */
#include "bridge/host.h"

#include <array>

#include <fmt/format.h>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/report.h"
#include "engine/core/time.h"

namespace bridge {

namespace {
struct LinkState {
    HostLink::Receiver receiver;
    std::vector<JournalCall> calls;
    std::vector<JournalMessage> messages;
    std::vector<HostMessage> waiting; // taken from the mailbox, not yet received
};
LinkState& state() {
    static LinkState s;
    return s;
}

// Four decimals ensure a point at which the stripping stops: 2.5000 gives "2.5" and 100.0000 gives
// "100". A tiny negative such as -0.00001 shrinks to "-0" and is written as "0".
std::string number(double v) {
    std::string s = fmt::format("{:.4f}", v);
    while (s.back() == '0') s.pop_back();
    if (s.back() == '.') s.pop_back();
    return s == "-0" ? "0" : s;
}

std::string argJson(const HostArg& a) {
    if (auto* i = std::get_if<int32_t>(&a)) return std::to_string(*i);
    if (auto* f = std::get_if<float>(&a)) return fmt::format("{}", *f);
    return engine::jsonString(std::get<std::string>(a));
}
} // namespace

// The JNI host uses this list both for the signature and for the way it calls, so a new method
// with a string result has to be entered here.
bool hostMethodReturnsString(std::string_view method) {
    constexpr std::array<std::string_view, 4> kStringMethods{"getCountry", "getLanguage", "getAF",
                                                             "canShowGDPR"};
    for (auto m : kStringMethods)
        if (m == method) return true;
    return false;
}

bool NoHost::lookUp(std::string_view, std::string& error) {
    error = "there is no host on this platform";
    return false;
}

std::mutex& HostMailbox::mutex() {
    static std::mutex m;
    return m;
}
std::vector<HostMessage>& HostMailbox::queue() {
    static std::vector<HostMessage> q;
    return q;
}
void HostMailbox::post(std::string name, std::string argument) {
    std::lock_guard lock(mutex());
    queue().push_back({std::move(name), std::move(argument)});
}
std::vector<HostMessage> HostMailbox::takeAll() {
    std::lock_guard lock(mutex());
    // The queue is swapped for an empty one under the lock; a message posted afterwards waits for
    // the next take.
    return std::exchange(queue(), {});
}
void HostMailbox::clear() {
    std::lock_guard lock(mutex());
    queue().clear();
}

// Starts with a NoHost, and install never stores null, so host() can dereference it without a
// test.
std::unique_ptr<Host>& HostLink::current() {
    static std::unique_ptr<Host> h = std::make_unique<NoHost>();
    return h;
}

// The receiver survives a change of host; messages still queued from the old host do not.
void HostLink::install(std::unique_ptr<Host> host) {
    current() = host ? std::move(host) : std::make_unique<NoHost>();
    HostMailbox::clear();
    state().calls.clear();
    state().messages.clear();
    state().waiting.clear();
}

Host& HostLink::host() {
    return *current();
}

bool HostLink::present() {
    return host().kind() != "none";
}

std::optional<std::string> HostLink::call(std::string_view method, const HostArgs& args) {
    // Written before the host runs, so a call that returns nothing is recorded too.
    state().calls.push_back({engine::Time::time, std::string(method), args});
    return host().call(method, args);
}

void HostLink::setReceiver(Receiver receiver) {
    state().receiver = std::move(receiver);
}

void HostLink::deliver() {
    LinkState& s = state();
    // The tick comes before the mailbox is emptied, so what the host posts in it is handed out in
    // this same frame.
    host().tick(engine::Time::time);
    for (HostMessage& m : HostMailbox::takeAll()) s.waiting.push_back(std::move(m));
    std::size_t done = 0;
    // A receiver may post again (the scripted host answers at once); those wait a frame.
    std::vector<HostMessage> batch = std::exchange(s.waiting, {});
    // If the second of three messages is refused, the first is journalled, done stays at 1, and
    // the last two are kept for the next frame.
    for (; done < batch.size(); ++done) {
        if (!s.receiver || !s.receiver(batch[done])) break;
        s.messages.push_back({engine::Time::time, batch[done].name, batch[done].argument});
    }
    // Unhandled messages go to the front, since they are older than whatever arrives next.
    s.waiting.insert(s.waiting.begin(), std::make_move_iterator(batch.begin() + static_cast<long>(done)),
                     std::make_move_iterator(batch.end()));
}

void HostLink::attachToEngine() {
    engine::Engine::get().setHook(engine::Engine::Stage::Input, "host-messages", [] { deliver(); });
}

const std::vector<JournalCall>& HostLink::calls() {
    return state().calls;
}
const std::vector<JournalMessage>& HostLink::messages() {
    return state().messages;
}

// Builds the JSON by hand: doubled braces are literal ones for fmt, and all text passes through
// jsonString for quoting.
std::string HostLink::report() {
    std::string out =
        fmt::format("{{\"kind\": {}, \"calls\": [", engine::jsonString(std::string(host().kind())));
    bool first = true;
    for (const JournalCall& c : state().calls) {
        std::string args;
        for (const HostArg& a : c.args) args += (args.empty() ? "" : ", ") + argJson(a);
        out += fmt::format("{}{{\"time\": {}, \"method\": {}, \"args\": [{}]}}", first ? "" : ", ",
                           number(c.time), engine::jsonString(c.method), args);
        first = false;
    }
    out += "], \"messages\": [";
    first = true;
    for (const JournalMessage& m : state().messages) {
        out += fmt::format("{}{{\"time\": {}, \"message\": {}, \"argument\": {}}}", first ? "" : ", ",
                           number(m.time), engine::jsonString(m.message), engine::jsonString(m.argument));
        first = false;
    }
    return out + "]}";
}

void HostLink::reset() {
    install(nullptr);
    // install leaves the receiver in place, so it is dropped separately.
    state().receiver = nullptr;
}

} // namespace bridge
