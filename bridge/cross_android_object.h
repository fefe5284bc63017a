#pragma once
// The game's one door to the Android host activity: rewarded videos and interstitials,
// analytics events, web pages, the privacy-options form, the device country and the install
// attribution that turns the money economy on or off. A desktop run has no host: videos
// succeed at once and nothing leaves the game.
#include <functional>
#include <string>
#include <string_view>

#include "bridge/delay_run.h"
#include "bridge/host.h"
#include "engine/core/behaviour.h"

namespace engine {
class Scene;
}

namespace bridge {

class LoadingScript;

enum class EShowRewardADLocation {
    Null = 0,
    GameBegin = 1,
    BackstageReturn = 2,
    NextLevel = 3,
    GotReward = 4,
    Btn_Continue = 5,
    Btn_AddSpirit = 6,
    Btn_AddGold = 7,
};

enum class EShowInterstitialADLocation {
    GameBegin = 0,
    BackstageReturn = 1,
    GameEnd = 2,
    CloseWallet = 3,
    CloseMenu = 4,
    NextLevel = 5,
};

// The loading screen: the bridge opens the game through it once the attribution status is in
// or the polls have timed out.
class GameEntry {
  public:
    virtual ~GameEntry() = default;
    virtual void enterGame() = 0;
};

class CrossAndroidObject : public engine::Behaviour {
  public:
    using Callback = std::function<void(const std::string&)>;

    // The bridge that started last; reads as null once its scene is gone.
    static inline engine::Ref<CrossAndroidObject> Instance;
    // The host activity, found at start; null without a host or when its class is missing.
    static inline Host* activity = nullptr;
    // Country detection has run in this process.
    static inline bool hasGetCountry = false;
    // The fully qualified name of the host activity class (a setting agreed with the host).
    static inline std::string hostClassName = "com.quillory.game.HostActivity";
    static constexpr std::string_view _GameName = "quillory";
    // The name of the bridge's object, to which the host addresses its messages.
    static constexpr std::string_view kObjectName = "CrossAndroidObject";

    engine::Ref<engine::GameObject> UIWait;  // carries the video overlay
    engine::Ref<engine::GameObject> Loading; // carries the loading screen; may be empty
    bool isGetAFOver = false;
    bool isShowRewardAD = false;
    engine::Ref<DelayRun> rewardAD;
    Callback RewardCallback;
    Callback gdprCallback;

    // Operations of the game.
    void showRewardedVideo(EShowRewardADLocation location, Callback callback);
    void showInterstitialAd(EShowInterstitialADLocation location);
    void LogEvent(std::string_view name, std::string_view content);
    void LogEventWithVersionCode(std::string_view name);
    void LogEventForTrackLevel(int level);
    void LogEventForTrackLuckBalance(int value, float balance);
    void webPageShow(std::string_view address);
    bool canShowGDPR();
    void showPrivacyOptionsForm(Callback callback);
    void getCountry();
    void getAF(int index);
    void showBanner() {}
    void hideBanner() {}

    // Entry points of the iPhone build; nothing calls them here.
    int iOSAF() { return 0; }
    void iOSLuckBalanceLogEvent() {}
    void iOSLevelLogEvent() {}
    void iOSLogEvent() {}
    void iOSShowAd() {}
    void iOSShowVideo() {}

    // Messages from the host.
    void ShowLoadingRewardVideoWindow();
    void HideLoadingRewardVideoWindow();
    void WatchRewardVideoComplete();
    void WatchRewardVideoFail();
    void OnAppsFlyerReturnStatus(const std::string& status);
    void ReturnContry(const std::string& code);
    void onPrivacyOptionsFormShowError(const std::string& text);
    // Hands a message to its handler by name; an unknown name is logged and dropped.
    void receive(std::string_view message, const std::string& argument);

    // Runs `action` after `seconds` on a timer of the bridge's own.
    engine::Ref<DelayRun> delayRun(double seconds, std::function<void()> action);

    // The host messages go to the live bridge from now on (once per process; tests again).
    static void install();
    // Process start values (tests).
    static void resetStatics();

    void awake() override;
    void start() override;

  private:
    bool onAndroid() const;
    void rewardTimeout();
    void enterLoadingScreen();
};

// The bridge's process-wide values back to their start, and no host (tests, benchmarks).
void resetProcessState();

// The bridge object "CrossAndroidObject" of a scene and its video overlay "UIWait" under the
// canvas (when there is one).
CrossAndroidObject* createBridge(engine::Scene& scene, engine::GameObject* canvas,
                                 engine::GameObject* loadingScreen = nullptr);

} // namespace bridge
