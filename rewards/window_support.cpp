/*
 * Holds the services the reward windows share. Everything meant for the host goes through
 * hostBridge(), which may give null, so callers check it first. Callbacks that run later keep a
 * Ref and test it, so an answer for a window that is gone is dropped. WindowFigures is
 * process-wide state that the windows write as they open, close and credit, and the report
 * functions turn it into JSON members inside the app report.
 */
#include "rewards/window_support.h"

#include <fmt/format.h>

#include <cmath>

#include "bridge/cross_android_object.h"
#include "bridge/point_str.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/report.h"
#include "engine/locale/numbers.h"
#include "engine/store/settings_store.h"
#include "engine/ui/text.h"
#include "i18n/mutable_language.h"
#include "play/mainscript.h"
#include "progress/keys.h"
#include "progress/menu_star.h"

namespace rewards {

std::string translate(std::string_view key) {
    return i18n::MutableLanguage::translateLanguage(key);
}

bridge::CrossAndroidObject* hostBridge() {
    return bridge::CrossAndroidObject::Instance.get();
}

void setText(const engine::Ref<engine::ui::Text>& label, std::string text) {
    if (engine::ui::Text* t = label.get()) t->setText(std::move(text));
}

// Without a bridge, done runs before this call returns, so the caller must have its state ready
// before asking.
void requestVideo(engine::Behaviour& window, int location,
                  std::function<void(engine::Behaviour& window, bool watched)> done) {
    bridge::CrossAndroidObject* host = hostBridge();
    if (!host) {
        engine::Log::warn("no host bridge in the scene: the video counts as failed");
        done(window, false);
        return;
    }
    engine::Ref<engine::Behaviour> ref(&window);
    host->showRewardedVideo(static_cast<bridge::EShowRewardADLocation>(location),
                            [ref, done](const std::string& result) {
                                // Only the exact text "succeed" counts as watched; any other
                                // result is a failure.
                                if (engine::Behaviour* w = ref.get()) done(*w, result == "succeed");
                            });
}

void loadScene(std::string_view name) {
    engine::Engine::get().loadScene(std::string(name));
}

// With no mainscript running, the stored OpenLevel is used, or 1 when nothing is stored.
int currentLevel() {
    if (play::mainscript* ms = play::mainscript::Instance) return ms->currentLevel;
    return engine::SettingsStore::instance().getInt(progress::keys::OpenLevel, 1);
}

// The fraction is cut off, not rounded: 58.9 gives 58. The results are therefore 55 to 64, with 65
// only if the draw lands exactly on the upper end.
int32_t drawGoldReward() {
    return static_cast<int32_t>(std::trunc(engine::Random::range(55.f, 65.f)));
}

std::string goldLine(int32_t reward) {
    return "+" + std::to_string(reward);
}

void levelEndEvents() {
    bridge::CrossAndroidObject* host = hostBridge();
    if (!host) return;
    host->LogEvent(bridge::PointStr::_interstitial_show_reward, "");
    host->showInterstitialAd(bridge::EShowInterstitialADLocation::GameEnd);
    int level = currentLevel();
    // The event and the interstitial go out on every call, but the level is tracked only when
    // levelCanManagement() accepts it.
    if (bridge::PointStr::levelCanManagement(level)) host->LogEventForTrackLevel(level);
}

// The sign is the translation of the key "$", so it follows the language while the amount is
// passed on unconverted.
std::string moneyLine(double amount) {
    return translate("$") + engine::formatN2(amount);
}

bool cardChoiceMatches(std::string_view rewardStr, int languageIndex) {
    return (contains(rewardStr, "A") || contains(rewardStr, "B")) &&
           contains(rewardStr, std::to_string(languageIndex));
}

// ---- The message box ----

bool MessageBox::shown() const {
    engine::GameObject* box = windView.get();
    return box && box->activeSelf();
}

// A missing box also gives false. A refused request makes no click and leaves the current text and
// its timer as they are.
bool MessageBox::show(engine::Behaviour& owner, std::string text) {
    engine::GameObject* box = windView.get();
    if (!box || box->activeSelf()) return false;
    clickSound();
    if (engine::ui::Text* t = windText.get()) t->setText(std::move(text));
    box->setActive(true);
    engine::Ref<engine::GameObject> ref(box);
    owner.invoke(
        [ref] {
            if (engine::GameObject* b = ref.get()) b->setActive(false);
        },
        kSeconds);
    return true;
}

void MessageBox::hide() {
    if (engine::GameObject* box = windView.get()) box->setActive(false);
}

// ---- The dump ----

void WindowFigures::opened(std::string_view name) {
    window = name;
}

// The name is cleared only if it is still this window's: when B opens before A closes, A's closing
// leaves B recorded.
void WindowFigures::closed(std::string_view name) {
    if (window == name) window.clear();
}

void WindowFigures::reset() {
    window.clear();
    reward = 0;
    money = 0;
}

std::string windowReportMembers() {
    double money = WindowFigures::money;
    // JSON has no way to write NaN or infinity, so such an amount is reported as 0.
    if (!std::isfinite(money)) money = 0;
    // The name is quoted by jsonString(), while null stands bare: "window": null, "reward": 58,
    // "money": 0.00.
    return fmt::format("\"window\": {}, \"reward\": {}, \"money\": {}",
                       WindowFigures::window.empty() ? std::string("null")
                                                     : engine::jsonString(WindowFigures::window),
                       WindowFigures::reward, fmt::format("{:.2f}", money));
}

std::string appReportWithWindows() {
    std::string app = progress::appReport();
    // The members go in before the last brace, so {"a": 1} becomes {"a": 1, "window": null, ...}.
    // The added comma relies on the report having a member already; a text without a brace is
    // returned unchanged.
    std::size_t end = app.rfind('}');
    if (end == std::string::npos) return app;
    return app.substr(0, end) + ", " + windowReportMembers() + "}";
}

void resetProcessState() {
    WindowFigures::reset();
}

} // namespace rewards
