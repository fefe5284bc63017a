/*
 * Connects the game to its Android host: game code calls methods here, and the host's answers come
 * back as named messages. Outgoing calls pass through toHost, which drops them until start has
 * found the host activity. Incoming ones reach the receiver set by install, which hands them to
 * the bridge in Instance, where receive picks the handler by name. Video and privacy requests keep
 * their callback until an answer, a timeout or the lack of a host settles them. Startup polls the
 * host for a status and then enters the game through the loading screen.
 */
#include "bridge/cross_android_object.h"

#include <fmt/format.h>

#include "bridge/country.h"
#include "bridge/loading_script.h"
#include "bridge/point_str.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/store/settings_store.h"
#include "progress/keys.h"
#include "progress/menu_star.h"

namespace bridge {

using engine::Log;
using progress::MenuStar;

namespace {
// Adds the game's name in front of an event name; both event logging calls that take a name use
// it.
std::string eventName(std::string_view name) {
    return std::string(CrossAndroidObject::_GameName) + std::string(name);
}
// A call that reaches the host only when its activity was found.
std::optional<std::string> toHost(std::string_view method, HostArgs args = {}) {
    // The activity belongs to the host that was installed when the bridge found it.
    if (!CrossAndroidObject::activity || CrossAndroidObject::activity != &HostLink::host())
        return std::nullopt;
    // An empty optional means no answer, which callers can tell apart from an answer that is an
    // empty string.
    return HostLink::call(method, args);
}
} // namespace

// True as soon as a host is present, even if its activity was not found. Code that needs an answer
// from the host has to check activity as well.
bool CrossAndroidObject::onAndroid() const {
    return HostLink::present();
}

// The timer is started on the bridge's own object. Keep the returned handle if it may have to be
// cancelled.
engine::Ref<DelayRun> CrossAndroidObject::delayRun(double seconds, std::function<void()> action) {
    return DelayRun::start(gameObject(), seconds, std::move(action));
}

void CrossAndroidObject::install() {
    // The lambda captures nothing and looks Instance up for each message, so it stays valid when a
    // scene change replaces the bridge.
    HostLink::setReceiver([](const HostMessage& m) {
        CrossAndroidObject* b = Instance.get();
        if (!b) return false; // between scenes: the next bridge takes it
        b->receive(m.name, m.argument);
        return true;
    });
    HostLink::attachToEngine();
}

// Clearing hasGetCountry makes the next successful start ask the host for the country again.
void CrossAndroidObject::resetStatics() {
    Instance.reset();
    activity = nullptr;
    hasGetCountry = false;
}

// Instance is not set here but in start, so a message that comes between the two does not reach
// this bridge.
void CrossAndroidObject::awake() {
    Log::setEnabled(false); // diagnostic lines are for development runs that switch them back on
    install();
}

void CrossAndroidObject::start() {
    // Set before the host check, so the bridge can be found through Instance in a run without a
    // host too.
    Instance = this;
    if (!onAndroid()) return;
    Log::debug("Android");
    // Cleared before the lookup, so a failed lookup leaves no activity from an earlier scene and
    // toHost stays shut.
    activity = nullptr;
    std::string error;
    if (!HostLink::host().lookUp(hostClassName, error)) {
        // Not a diagnostic line: a build whose class name does not match its host must be seen.
        Log::warn("initialisation error: the host activity class {} or its field \"activity\" was not found "
                  "({}); check the host class name. The game runs without a host",
                  hostClassName, error);
        return;
    }
    activity = &HostLink::host();
    Log::debug("Got Android SDK");
    // The flag is static, so later scenes skip the question. It has to follow the assignment of
    // activity, because getCountry returns at once without one.
    if (!hasGetCountry) {
        getCountry();
        hasGetCountry = true;
    }
    delayRun(0, [this] { getAF(0); });
}

// A request made while the overlay is up is ignored and leaves the earlier callback in place.
// Without a host the reward is granted at once, so the game can be played on a desktop.
void CrossAndroidObject::showRewardedVideo(EShowRewardADLocation location, Callback callback) {
    if (isShowRewardAD) return; // the overlay of another video is up
    RewardCallback = std::move(callback);
    if (!onAndroid()) {
        if (RewardCallback) RewardCallback("succeed");
        return;
    }
    if (!activity) {
        // No host to show it: the requester hears at once that it failed.
        if (RewardCallback) RewardCallback("fail");
        return;
    }
    toHost("showRewardedVideo", {static_cast<int32_t>(location)});
    // A timer of an earlier request keeps running; whichever fires with the overlay up fails
    // the latest request.
    rewardAD = delayRun(15, [this] { rewardTimeout(); });
}

// Does nothing once the overlay is down. Otherwise it asks the host to close its window and
// reports failure; the flag itself is cleared when the host's hide message arrives.
void CrossAndroidObject::rewardTimeout() {
    if (!isShowRewardAD) return;
    toHost("hideLoadingRewardVideoWindow");
    if (RewardCallback) RewardCallback("fail");
}

void CrossAndroidObject::ShowLoadingRewardVideoWindow() {
    // Set even when there is no overlay object, since the flag is what blocks new requests and
    // lets the timeout act.
    isShowRewardAD = true;
    if (engine::GameObject* o = UIWait.get()) {
        o->transform().setAsLastSibling();
        if (auto* overlay = o->getComponent<LoadingScript>())
            overlay->starLoading();
        else
            o->setActive(true);
    }
}

void CrossAndroidObject::HideLoadingRewardVideoWindow() {
    isShowRewardAD = false;
    // rewardAD holds the latest timer, so that is the one stopped here.
    DelayRun::cancel(rewardAD);
    if (engine::GameObject* o = UIWait.get()) {
        if (auto* overlay = o->getComponent<LoadingScript>())
            overlay->stopLoading();
        else
            o->setActive(false);
    }
}

void CrossAndroidObject::WatchRewardVideoComplete() {
    if (RewardCallback) RewardCallback("succeed");
}

void CrossAndroidObject::WatchRewardVideoFail() {
    if (RewardCallback) RewardCallback("fail");
}

void CrossAndroidObject::showInterstitialAd(EShowInterstitialADLocation location) {
    if (onAndroid()) toHost("showInterstitialAd", {static_cast<int32_t>(location)});
}

void CrossAndroidObject::LogEvent(std::string_view name, std::string_view content) {
    Log::debug("Point: {}", name);
    if (onAndroid()) toHost("LogEvent", {eventName(name), std::string(content)});
}

void CrossAndroidObject::LogEventWithVersionCode(std::string_view name) {
    Log::debug("Point: {}", name);
    if (onAndroid()) toHost("LogEventWithVersionCode", {eventName(name)});
}

void CrossAndroidObject::LogEventForTrackLevel(int level) {
    if (onAndroid()) toHost("LogEventForTrackLevel", {static_cast<int32_t>(level)});
}

// The limit is strict: 29.99 is sent, 30 is not.
void CrossAndroidObject::LogEventForTrackLuckBalance(int value, float balance) {
    if (balance >= 30) return; // only balances on the way to the first 30 are tracked
    if (onAndroid()) toHost("LogEventForTrackLuckBalance", {static_cast<int32_t>(value), balance});
}

void CrossAndroidObject::webPageShow(std::string_view address) {
    Log::debug("url is : {}", address);
    if (onAndroid()) toHost("webPageShow", {std::string(address)});
}

// Without a host the answer is yes. With one, anything but "1" is no, including a dropped call,
// because an empty optional does not equal "1".
bool CrossAndroidObject::canShowGDPR() {
    if (!onAndroid()) return true;
    return toHost("canShowGDPR") == "1";
}

// The callback is stored before any answer, since the host replies later through
// onPrivacyOptionsFormShowError. It hears "1" without a host and an empty text when the activity
// is missing.
void CrossAndroidObject::showPrivacyOptionsForm(Callback callback) {
    Log::debug("showPrivacyOptionsForm");
    gdprCallback = std::move(callback);
    if (!onAndroid()) {
        if (gdprCallback) gdprCallback("1");
        return;
    }
    if (!activity) {
        // No host to show it: answered as a form that could not be shown.
        if (gdprCallback) gdprCallback("");
        return;
    }
    toHost("showPrivacyOptionsForm");
}

void CrossAndroidObject::onPrivacyOptionsFormShowError(const std::string& text) {
    if (gdprCallback) gdprCallback(text);
}

void CrossAndroidObject::getCountry() {
    if (!activity) return;
    // A missing answer becomes an empty string, which matches no country and so ends in English.
    std::string country = toHost("getCountry").value_or("");
    std::string language = toHost("getLanguage").value_or("");
    Log::debug("Country: {}", country);
    auto& store = engine::SettingsStore::instance();
    if (store.has(progress::keys::Language)) {
        MenuStar::languageIndex = progress::readInt(progress::keys::Language); // a stored choice wins
        return;
    }
    // India read by a device not set to Hindi: English texts with rupee amounts.
    i18n::LanguageIndex index = languageOfCountry(country);
    // India on a device not set to Hindi is saved twice, and the second save, IndiaEnglish, is the
    // one that stands.
    MenuStar::saveLanguage(i18n::toInt(index));
    if (index == i18n::LanguageIndex::India && language != "hi")
        MenuStar::saveLanguage(i18n::toInt(i18n::LanguageIndex::IndiaEnglish));
}

// Unlike getCountry, this does not look for a stored language first, so the host's request
// replaces it.
void CrossAndroidObject::ReturnContry(const std::string& code) {
    MenuStar::saveLanguage(i18n::toInt(languageOfReturnedCountry(code)));
}

// Asks again every 3 seconds until a status arrives. With a loading screen, calls go out at 0, 3,
// 6, 9 and 12 seconds with index 0 to 4, and the last timer gives up at 15. Without a loading
// screen the limit does not apply and polling goes on.
void CrossAndroidObject::getAF(int index) {
    if (isGetAFOver) return;
    std::optional<std::string> result = toHost("getAF");
    Log::debug("{}  {}", isGetAFOver ? "True" : "False", result.value_or("null"));
    if (!result) return; // no status will come
    delayRun(3, [this, index] {
        if (isGetAFOver) return; // the status came in meanwhile
        if (index < 4 || !Loading) {
            getAF(index + 1);
        } else {
            // isGetAFOver stays false here, so a status that comes after the timeout is still
            // accepted.
            LogEventWithVersionCode(PointStr::_loading_timeout);
            enterLoadingScreen();
        }
    });
}

// The first status counts and later ones are ignored. A value other than "0" or "1" leaves
// shouMoney as it was but still lets the game go on.
void CrossAndroidObject::OnAppsFlyerReturnStatus(const std::string& status) {
    if (isGetAFOver) return;
    isGetAFOver = true;
    if (status == "0") {
        MenuStar::shouMoney = false;
        Log::debug("no safe");
    } else if (status == "1") {
        MenuStar::shouMoney = true;
        Log::debug("safe");
    }
    enterLoadingScreen();
}

// Does nothing when the loading screen is gone or carries no GameEntry, so scenes without one can
// call it.
void CrossAndroidObject::enterLoadingScreen() {
    if (engine::GameObject* o = Loading.get())
        if (auto* entry = o->getComponent<GameEntry>()) entry->enterGame();
}

// Names are compared exactly and must match what the host sends, including the spelling
// "ReturnContry". A new host message needs a branch here, or it ends in the warning.
void CrossAndroidObject::receive(std::string_view message, const std::string& argument) {
    if (message == "ShowLoadingRewardVideoWindow")
        ShowLoadingRewardVideoWindow();
    else if (message == "HideLoadingRewardVideoWindow")
        HideLoadingRewardVideoWindow();
    else if (message == "WatchRewardVideoComplete")
        WatchRewardVideoComplete();
    else if (message == "WatchRewardVideoFail")
        WatchRewardVideoFail();
    else if (message == "OnAppsFlyerReturnStatus")
        OnAppsFlyerReturnStatus(argument);
    else if (message == "ReturnContry")
        ReturnContry(argument);
    else if (message == "onPrivacyOptionsFormShowError")
        onPrivacyOptionsFormShowError(argument);
    else
        Log::warn("the host sent the message \"{}\", which the game does not know", message);
}

// The bridge's statics go first, so activity is already null when the link is reset.
void resetProcessState() {
    CrossAndroidObject::resetStatics();
    HostLink::reset();
}

// Both object arguments may be null: without a canvas no overlay is made, and without a loading
// screen startup has nothing to enter. The new object belongs to the scene, so the returned
// pointer is not the caller's to delete.
CrossAndroidObject* createBridge(engine::Scene& scene, engine::GameObject* canvas,
                                 engine::GameObject* loadingScreen) {
    engine::GameObject* o = scene.create(std::string(CrossAndroidObject::kObjectName));
    auto* b = o->addComponent<CrossAndroidObject>();
    if (canvas) b->UIWait = createVideoOverlay(scene, canvas);
    b->Loading = loadingScreen;
    return b;
}

} // namespace bridge
