/*
 * Runs a separate check program on a level and gathers its figures while the editor carries on.
 * start writes the level to a temporary file and spawns the child with its output on a pipe. The
 * caller then calls poll repeatedly: it cuts the output into lines for line to interpret and, once
 * the output ends, reaps the child and lets finish judge the exit status. fail and cancel go
 * through stopChild, which ends the child and releases the pipe and the file. report gives the
 * state, progress and figures as JSON at any moment.
 */
#include "editor/level_check.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/core/json.h"
#include "engine/core/report.h"

extern char** environ;

namespace editor {

namespace fs = std::filesystem;

namespace {

// The child's lines are flat JSON objects.
std::optional<std::string> field(const std::string& line, const std::string& key) {
    return engine::json::flatField(line, key);
}

// The whole text has to be a number: "12x" leaves end at the x and gives nothing. Empty text is
// refused beforehand, because strtod would consume nothing, leave end at the terminator and pass
// as 0.
std::optional<double> number(const std::string& line, const std::string& key) {
    auto v = field(line, key);
    if (!v || v->empty()) return std::nullopt;
    char* end = nullptr;
    double n = std::strtod(v->c_str(), &end);
    if (*end) return std::nullopt;
    return n;
}

// The round trip through int must give the same value back: 12 and 12.0 pass, 12.5 becomes 12 and
// is refused.
std::optional<int> whole(const std::string& line, const std::string& key) {
    auto n = number(line, key);
    if (!n || *n != static_cast<double>(static_cast<int>(*n))) return std::nullopt;
    return static_cast<int>(*n);
}

// A missing field equals neither word, so it gives nothing rather than false.
std::optional<bool> truth(const std::string& line, const std::string& key) {
    auto v = field(line, key);
    if (v == "true") return true;
    if (v == "false") return false;
    return std::nullopt;
}

// A line longer than this is not the check's.
constexpr std::size_t kLongestLine = 4096;

} // namespace

// Gives nothing unless the result is "check" and every figure except the stars is present and well
// formed. line relies on this to go on and try the text as progress.
std::optional<CheckFigures> parseCheckFigures(const std::string& line) {
    if (field(line, "result") != "check") return std::nullopt;
    CheckFigures f;
    auto seeds = whole(line, "seeds"), casualGames = whole(line, "casualGames"),
         casualWins = whole(line, "casualWins"), perfectGames = whole(line, "perfectGames"),
         perfectWins = whole(line, "perfectWins"), moves = whole(line, "moves"),
         limitGames = whole(line, "limitGames"), limitWins = whole(line, "limitWins");
    auto target = number(line, "target"), casualShots = number(line, "casualShotsPerWin"),
         perfectShots = number(line, "perfectShotsPerWin");
    auto casualShort = truth(line, "casualShort"), perfectShort = truth(line, "perfectShort");
    if (!seeds || !casualGames || !casualWins || !perfectGames || !perfectWins || !moves || !limitGames ||
        !limitWins || !target || !casualShots || !perfectShots || !casualShort || !perfectShort)
        return std::nullopt;
    f.seeds = *seeds;
    f.target = *target;
    f.casualGames = *casualGames;
    f.casualWins = *casualWins;
    f.perfectGames = *perfectGames;
    f.perfectWins = *perfectWins;
    f.casualShotsPerWin = *casualShots;
    f.perfectShotsPerWin = *perfectShots;
    f.moves = *moves;
    f.casualShort = *casualShort;
    f.perfectShort = *perfectShort;
    f.limitGames = *limitGames;
    f.limitWins = *limitWins;
    // Stars count only as a full set: star1 and star2 without star3 leave given at 2, and f.stars
    // stays empty.
    std::array<int, 3> stars{};
    int given = 0;
    for (int i = 0; i < 3; ++i)
        if (auto s = whole(line, "star" + std::to_string(i + 1)))
            stars[static_cast<std::size_t>(i)] = *s, ++given;
    if (given == 3) f.stars = stars;
    return f;
}

// Without this a running child, its pipe and the temporary level file would outlive the object.
LevelCheck::~LevelCheck() {
    stopChild();
}

std::optional<fs::path> LevelCheck::program() {
    // A non-empty variable settles the matter: when it names no regular file, the places below are
    // not searched.
    if (const char* given = std::getenv("QUILLORY_LEVELREPORT"); given && *given) {
        std::error_code ec;
        if (fs::is_regular_file(given, ec)) return fs::path(given);
        return std::nullopt;
    }
    std::error_code ec;
    // The link leads to the running executable, so the search does not depend on the working
    // directory. For an editor in /opt/games the places are /opt/games itself, /opt/lib/quillory
    // and /opt/tools/levelreport, in that order.
    fs::path self = fs::read_symlink("/proc/self/exe", ec);
    if (ec) return std::nullopt;
    // Beside the editor, installed with it (<prefix>/lib/quillory beside <prefix>/games), or in the build
    // tree.
    for (const fs::path& p : {self.parent_path() / "quillory-levelreport",
                              self.parent_path().parent_path() / "lib/quillory/quillory-levelreport",
                              self.parent_path().parent_path() / "tools/levelreport/quillory-levelreport"})
        if (fs::is_regular_file(p, ec)) return p;
    return std::nullopt;
}

bool LevelCheck::start(const std::string& levelText, int seeds, int level) {
    // One object has at most one child, so an earlier check is stopped before its results are
    // cleared.
    stopChild();
    figures_.reset();
    done_ = 0;
    seeds_ = seeds;
    // A first estimate, so progress has a total before the child speaks: 20 seeds give 60. The
    // child's own total replaces it in line.
    total_ = 3 * seeds;
    buffered_.clear();
    auto prog = program();
    if (!prog) {
        const char* given = std::getenv("QUILLORY_LEVELREPORT");
        fail(given && *given
                 ? "no check program at " + engine::quoteInput(given)
                 : std::string(
                       "no check program: quillory-levelreport is not beside the editor nor in lib/quillory "
                       "(or give QUILLORY_LEVELREPORT)"));
        return false;
    }
    // The level goes to a file of the editor's own (mkstemp makes it readable by this user only).
    std::string name = (fs::temp_directory_path() / "quillory-editor-check-XXXXXX").string();
    // mkstemp writes the final name over the X's in this buffer, so the string must be writable,
    // and it creates and opens the file in one step.
    int fd = mkstemp(name.data());
    if (fd < 0) {
        fail(std::string("cannot write the level for the check: ") + std::strerror(errno));
        return false;
    }
    // Noted before the writing starts, so that fail, through stopChild, removes the file on each
    // error path below.
    levelFile_ = name;
    bool written = true;
    for (std::size_t at = 0; at < levelText.size();) {
        // write may take only part of the text, so the loop carries on from the first byte not yet
        // written.
        ssize_t n = ::write(fd, levelText.data() + at, levelText.size() - at);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            written = false;
            break;
        }
        at += static_cast<std::size_t>(n);
    }
    ::close(fd);
    if (!written) {
        fail("cannot write the level for the check");
        return false;
    }
    int fds[2];
    // Close-on-exec keeps both pipe ends out of the child. The copy that adddup2 puts on its
    // standard output does not carry the flag, so that one stays open.
    if (pipe2(fds, O_CLOEXEC) != 0) {
        fail(std::string("cannot start the check: ") + std::strerror(errno));
        return false;
    }
    std::vector<std::string> args{prog->string(), "check",
                                  "--level-file", levelFile_.string(),
                                  "--seeds",      std::to_string(seeds),
                                  "--level",      std::to_string(level),
                                  "--jobs",       "4"};
    // argv points into the strings of args, so args must be complete by now and stay unchanged
    // until posix_spawn returns.
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    // Its own process group, so a cancel stops the bots it started too.
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP);
    // Group 0 makes the child the leader of a new group numbered like its pid, which is what lets
    // stopChild signal -child_.
    posix_spawnattr_setpgroup(&attr, 0);
    pid_t pid = -1;
    // posix_spawn returns the error number itself, so the message below is built from rc and not
    // from errno.
    int rc = posix_spawn(&pid, argv[0], &actions, &attr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    ::close(fds[1]);
    if (rc != 0) {
        ::close(fds[0]);
        fail("cannot start " + engine::quoteInput(prog->string()) + ": " + std::strerror(rc));
        return false;
    }
    // Lets the read loop in poll come back with EAGAIN when there is no output yet, instead of
    // holding up the editor.
    fcntl(fds[0], F_SETFL, fcntl(fds[0], F_GETFL) | O_NONBLOCK);
    child_ = pid;
    pipe_ = fds[0];
    state_ = State::Running;
    message_ = "checking on " + std::to_string(seeds) + " seeds";
    return true;
}

// With 0 it takes what is there and returns; a positive waitMs first waits up to that long for
// output.
void LevelCheck::poll(int waitMs) {
    if (state_ != State::Running) return;
    if (waitMs > 0) {
        pollfd one{pipe_, POLLIN, 0};
        ::poll(&one, 1, waitMs);
    }
    char buf[4096];
    for (;;) {
        // A read gives 0 only when no write end is open any more, which is why start closes its
        // own copy after the spawn.
        ssize_t n = ::read(pipe_, buf, sizeof buf);
        if (n > 0) {
            buffered_.append(buf, static_cast<std::size_t>(n));
            std::size_t nl;
            // line may call fail, which closes the pipe and ends the child, so the state is tested
            // before each further line and again before the next read.
            while (state_ == State::Running && (nl = buffered_.find('\n')) != std::string::npos) {
                std::string one = buffered_.substr(0, nl);
                buffered_.erase(0, nl + 1);
                line(one);
            }
            if (state_ != State::Running) return;
            // What remains here is a line without its end. The limit stops the buffer from growing
            // for as long as a child sends no newline.
            if (buffered_.size() > kLongestLine) {
                fail("the check program said something the editor cannot read");
                return;
            }
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
        break; // the end of its output (or a read error): it has ended or is ending
    }
    ::close(pipe_);
    pipe_ = -1;
    int status = 0;
    // Its output is closed: it is exiting now.
    while (waitpid(child_, &status, 0) < 0 && errno == EINTR) {
    }
    // The pid is already reaped. It must be forgotten before finish, whose fail would otherwise
    // have stopChild signal it.
    child_ = -1;
    finish(status);
}

// Tries an error, then the figures, then progress; text that is none of these ends the check. The
// figures are only stored here: the check becomes Done in finish, after the child has exited.
void LevelCheck::line(const std::string& text) {
    if (text.empty()) return;
    if (auto err = field(text, "error")) {
        fail("the check failed: " + *err);
        return;
    }
    if (auto f = parseCheckFigures(text)) {
        figures_ = f;
        return;
    }
    auto done = whole(text, "done"), total = whole(text, "total");
    // 15 of 60 is accepted; 61 of 60 or a total of 0 falls through to the failure below.
    if (done && total && *done >= 0 && *total > 0 && *done <= *total) {
        done_ = *done;
        total_ = *total;
        return;
    }
    fail("the check program said something the editor cannot read: " +
         engine::quoteInput(text.substr(0, 80)));
}

void LevelCheck::finish(int status) {
    std::error_code ec;
    fs::remove(levelFile_, ec);
    levelFile_.clear();
    if (state_ != State::Running) return;
    // The exit status outranks the figures: a child that sent them and then exited with 1 still
    // counts as failed, and fail drops them.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        fail(WIFSIGNALED(status)
                 ? "the check program stopped (signal " + std::to_string(WTERMSIG(status)) + ")"
                 : "the check program failed (exit " + std::to_string(WEXITSTATUS(status)) + ")");
        return;
    }
    if (!figures_) {
        fail("the check program ended without its figures");
        return;
    }
    state_ = State::Done;
    done_ = total_;
    message_ = "checked on " + std::to_string(seeds_) + " seeds: moves " + std::to_string(figures_->moves) +
               (figures_->stars ? "" : ", no stars (the casual player never won)");
}

// Also called from start before there is a child; stopChild then releases only what has been
// acquired so far. The figures go too, so report shows none beside a failure.
void LevelCheck::fail(const std::string& why) {
    stopChild();
    state_ = State::Failed;
    message_ = why;
    figures_.reset();
}

// Only a running check can be cancelled, so a late call leaves a finished result in place.
void LevelCheck::cancel() {
    if (state_ != State::Running) return;
    stopChild();
    state_ = State::Cancelled;
    message_ = "check cancelled";
}

void LevelCheck::stopChild() {
    // The test matters beyond skipping work: kill treats 0 and negative pids as groups or as every
    // process it may signal, and -1 here stands for no child.
    if (child_ > 0) {
        // Asked first, so it stops its bots and removes its files; then the whole group goes
        // when it does not answer within half a second.
        kill(child_, SIGTERM);
        bool ended = false;
        // 50 tries with 10 ms between them make the half second, during which the caller waits.
        // WNOHANG makes waitpid return 0 while the child is still running.
        for (int i = 0; i < 50 && !ended; ++i) {
            ended = waitpid(child_, nullptr, WNOHANG) == child_;
            if (!ended) usleep(10000);
        }
        if (!ended) {
            // The negative pid reaches the whole group set up in start. SIGKILL cannot be ignored,
            // so the blocking wait after it can reap the child.
            kill(-child_, SIGKILL);
            while (waitpid(child_, nullptr, 0) < 0 && errno == EINTR) {
            }
        }
        child_ = -1;
    }
    // Reached without a child as well, as when start fails after creating the file. Each item is
    // reset once released, so a second call finds nothing to do.
    if (pipe_ >= 0) ::close(pipe_);
    pipe_ = -1;
    if (!levelFile_.empty()) {
        std::error_code ec;
        fs::remove(levelFile_, ec);
        levelFile_.clear();
    }
}

std::string LevelCheck::report() const {
    if (state_ == State::Idle) return "null";
    // Indexed by the numeric value of state_, so the words must stay in the order of the State
    // values.
    static const char* names[] = {"idle", "running", "done", "failed", "cancelled"};
    engine::JsonObject o;
    o.add("state", names[static_cast<int>(state_)]);
    o.add("seeds", seeds_).add("done", done_).add("total", total_).add("message", message_);
    if (figures_) {
        const CheckFigures& f = *figures_;
        o.addRaw("target", engine::json::fixed(f.target, 3));
        o.add("casualGames", f.casualGames).add("casualWins", f.casualWins);
        o.addRaw("casualShotsPerWin", engine::json::fixed(f.casualShotsPerWin, 1));
        o.add("perfectGames", f.perfectGames).add("perfectWins", f.perfectWins);
        o.addRaw("perfectShotsPerWin", engine::json::fixed(f.perfectShotsPerWin, 1));
        o.add("moves", f.moves).add("casualShort", f.casualShort).add("perfectShort", f.perfectShort);
        o.add("limitGames", f.limitGames).add("limitWins", f.limitWins);
        if (f.stars)
            o.addRaw("stars", "[" + std::to_string((*f.stars)[0]) + ", " + std::to_string((*f.stars)[1]) +
                                  ", " + std::to_string((*f.stars)[2]) + "]");
        else
            o.add("stars", nullptr);
    }
    return o.str();
}

} // namespace editor
