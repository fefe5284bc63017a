#pragma once
// The check of the level being edited: the level report's `check` plays it with the casual
// player and the perfect bot in a child process while the editor keeps running; the editor
// reads the child's progress lines every frame and its figures at the end.
//
// The program is found through QUILLORY_LEVELREPORT, beside the editor's own executable, or in
// the build tree (tools/levelreport beside app/).
#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <sys/types.h>

namespace editor {

// What the check found (the rules of the level report's balance).
struct CheckFigures {
    int seeds = 0;
    double target = 0; // the aimed share of casual wins
    int casualGames = 0, casualWins = 0, perfectGames = 0, perfectWins = 0;
    double casualShotsPerWin = 0, perfectShotsPerWin = 0;
    int moves = 0; // the move limit the rule sets
    bool casualShort = false, perfectShort = false;
    int limitGames = 0, limitWins = 0;       // the casual player under that limit
    std::optional<std::array<int, 3>> stars; // none without a casual win
};

// Reads the figures' line; none when it is not one.
std::optional<CheckFigures> parseCheckFigures(const std::string& line);

class LevelCheck {
  public:
    enum class State { Idle, Running, Done, Failed, Cancelled };

    LevelCheck() = default;
    LevelCheck(const LevelCheck&) = delete;
    LevelCheck& operator=(const LevelCheck&) = delete;
    ~LevelCheck();

    // Starts checking `levelText` on the seeds 1 … seeds, aiming at the share of casual wins
    // of level `level`; a check already running is stopped first. False (with message() saying
    // why) when it cannot start.
    bool start(const std::string& levelText, int seeds, int level);
    // Reads what the child has said so far, waiting at most `waitMs` for it; call every frame.
    void poll(int waitMs = 0);
    // Stops a running check.
    void cancel();

    State state() const { return state_; }
    bool running() const { return state_ == State::Running; }
    int done() const { return done_; }
    int total() const { return total_; }
    int seeds() const { return seeds_; }
    const std::optional<CheckFigures>& figures() const { return figures_; }
    const std::string& message() const { return message_; }
    // The dump's "lastCheck": null before the first check.
    std::string report() const;

    // Where the check program is looked for, and the one found.
    static std::optional<std::filesystem::path> program();

  private:
    void line(const std::string& text);
    void fail(const std::string& why);
    void stopChild();
    void finish(int status);

    State state_ = State::Idle;
    pid_t child_ = -1;
    int pipe_ = -1;
    std::string buffered_;
    std::filesystem::path levelFile_;
    int done_ = 0, total_ = 0, seeds_ = 0;
    std::optional<CheckFigures> figures_;
    std::string message_;
};

} // namespace editor
