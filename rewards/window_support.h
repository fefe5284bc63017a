#pragma once
// What the reward, cash-out and balance windows share (with play/windows.h: the input mask and
// the click of a modal window): the text lookup, the door to the host, the gold draw, the level-end events,
// the small message box, and the figures the dump shows.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "engine/core/behaviour.h"
#include "engine/core/object.h"
#include "play/windows.h"

namespace engine::ui {
class Text;
}
namespace bridge {
class CrossAndroidObject;
}

namespace rewards {

using play::clickSound;
using play::modalWindow;
// The translation of a key in the current language.
std::string translate(std::string_view key);
// The host bridge of the scene, or null (the caller then treats a video as failed).
bridge::CrossAndroidObject* hostBridge();
// A label's text, when the label is there.
void setText(const engine::Ref<engine::ui::Text>& label, std::string text);
// Asks the host for a rewarded video; `done(window, watched)` hears the answer only while the
// window lives. Without a bridge in the scene the video counts as failed.
void requestVideo(engine::Behaviour& window, int location,
                  std::function<void(engine::Behaviour& window, bool watched)> done);
template <class W, class F> void rewardedVideo(W* window, auto location, F done) {
    requestVideo(*window, static_cast<int>(location),
                 [done](engine::Behaviour& w, bool watched) { done(static_cast<W&>(w), watched); });
}
// Loads a scene at the end of the frame.
void loadScene(std::string_view name);
// The level being played (1 outside a level).
int currentLevel();

// The gold reward of a window: the whole part of a real drawn uniformly from 55 to 65.
int32_t drawGoldReward();
// "+" and the reward.
std::string goldLine(int32_t reward);
// Every level-end window reports its showing, asks for an interstitial and tracks the level.
void levelEndEvents();
// The currency sign of the language followed by an amount with grouping and two decimals.
std::string moneyLine(double amount);
// Whether a text contains a piece.
inline bool contains(std::string_view text, std::string_view piece) {
    return text.find(piece) != std::string_view::npos;
}
// Whether the stored card choice ("rewardStr") belongs to the current language: it names a
// card and contains the language number.
bool cardChoiceMatches(std::string_view rewardStr, int languageIndex);

// The small message box of a window: shown for 1.5 s; a request while it is up is ignored.
struct MessageBox {
    engine::Ref<engine::GameObject> windView;
    engine::Ref<engine::ui::Text> windText;
    static constexpr double kSeconds = 1.5;
    // Returns false when the box was already up.
    bool show(engine::Behaviour& owner, std::string text);
    void hide();
    bool shown() const;
};

// The failure message of a rewarded video.
inline constexpr std::string_view kVideoFailed = "The AD failed to play. Please try again later";

// The figures of the window that is open (or was open last) for the dump.
struct WindowFigures {
    static inline std::string window; // the open window's name; empty when none is open
    static inline int32_t reward = 0; // gold reward N of the last level-end window
    static inline double money = 0;   // money amount it credited
    static void opened(std::string_view name);
    static void closed(std::string_view name);
    static void reset();
};
// {"window": name or null, "reward": N, "money": amount}, the members the dump's "app" section adds.
std::string windowReportMembers();
// The app section of the dump with the window figures added.
std::string appReportWithWindows();

// The process-wide values of the windows back to their start (tests).
void resetProcessState();

} // namespace rewards
