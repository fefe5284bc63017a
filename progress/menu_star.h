#pragma once
// The app-wide state every scene shares: the progress values, the language, the show-money
// switch, the guide flags, the daily allowance of energy videos and the currency lists. The
// holder object sits in every scene: it loads the stored values when it is created and writes
// the lives timer and the exit time when the app goes to the background or the scene ends.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/object.h"
#include "progress/clock.h"

namespace engine::ui {
class Image;
class Text;
} // namespace engine::ui

namespace progress {

// Every process-wide value of the progress store back to its start (tests, benchmarks).
void resetProcessState();

// The per-language logo pictures (the loading screen holds them, one per language 1 to 60).
class LogoSource {
  public:
    virtual ~LogoSource() = default;
    virtual const std::vector<std::string>& androidLogos() const = 0;
};

class MenuStar : public engine::Behaviour {
  public:
    static inline MenuStar* Instance = nullptr;

    // Process-wide values, loaded from the stored settings.
    static inline int32_t Gems = 0;
    static inline int32_t Lifes = 0;
    static inline int32_t CapOfLife = 5; // regeneration and AddLife stop here; the first start grants 20
    static inline float RestLifeTimer = 0;
    static inline std::string DateOfExit;
    static inline std::optional<DateTime> DateOfRestLife; // last check of the regeneration counter
    static inline std::string timeForReps;                // last remaining-time text shown
    static inline bool FirstTime = false;                 // this run made the first start

    // The language the texts are shown in (stored "Language"; 3 is English). It also picks the
    // currency list and the logo.
    static inline int32_t languageIndex = 3;

    // Switches and guide flags.
    static inline bool shouMoney = false;      // show the money economy; set by the install attribution
    static inline bool guideShowL1 = false;    // the first-level guide is due (stored "guideShowL1" is 0)
    static inline bool guideShowL2 = false;    // the level-2 guide is running
    static inline int32_t guideShowL2Step = 1; // its step, 1 to 6
    static inline int32_t showScore = 0;       // 1 once the rating window was shown
    static inline int32_t showScoreMark = 0;   // 1 while a level 2 started from the rating window runs

    // Consent state of the loading screen (the tracking prompt exists on iPhones only).
    static inline bool hasShowAgreement = false;
    static inline bool isATTUser = false;
    static inline bool loadingPolicyAgree = true;
    static inline int32_t loadingPolicyShow = 0;

    // The web pages of the settings window and the agreement line.
    static inline std::string privateStr = "https://quillory.games/privacy.html";
    static inline std::string teamStr = "https://quillory.games/terms.html";

    // Looks a short text up in the current language (the texts table sets it; until then the
    // English word of the level label).
    static inline std::function<std::string(std::string_view key)> translate;
    // Looks a tip line of the first levels up by its English line ("" when there is none).
    static inline std::function<std::string(std::string_view englishLine)> translateTip;

    // Per-scene values, loaded when the holder is created.
    engine::Ref<engine::ui::Text> menuLevelText; // "Level" and the next level to play
    int32_t maxLevel = 0;                        // highest level won
    float allMoney = 0;                          // money balance in the player's currency
    int32_t surplusAdCount = 20;                 // energy videos still allowed today
    std::string surplusAdDate;                   // the day the allowance belongs to, "2024-3-7"
    engine::Ref<engine::ui::Image> logoImage;    // the app logo, following the language
    engine::Ref<engine::Behaviour> wait;         // a LogoSource (the loading screen); none: one logo for all

    // The currency lists, one per language number 1 to 60 (the money amount of level i + 1 is
    // entry i).
    std::vector<std::string> jepeneseList, koreanList, englishList, russiaList, brazilList, indonesiaList,
        philippinesList, thailandList, mexicoList, vietnamList, franceList, germanyList, turkeyList,
        egyptList, indiaList, pakistanList, bengalList, southafricaList, nigeriaList, colombiaList,
        argentinaList, saudiarabiaList, unitedarabemiratesList, ethiopiaList, kenyaList, ghanaList, spainList,
        italyList, netherlandsList, romaniaList, greeceList, polandList, swedenList, qatarList, kuwaitList,
        austriaList, switzerlandList, belgiumList, norwayList, irelandList, denmarkList, finlandList,
        portugalList, peruList, ecuadorList, malaysiaList, chileList, czechRepublicList, hungaryList,
        venezuelaList, uzbekistanList, kyrgyzstanList, kazakhstanList, ukraineList, moroccoList, algeriaList,
        uruguayList, paraguayList, boliviaList, taiwanList;
    // The list fields in language order.
    static const std::array<std::vector<std::string> MenuStar::*, 60> kMoneyListFields;

    // Sets the language and stores it at once.
    static void saveLanguage(int index);

    // Lives: each change writes "Lifes" and saves at once.
    static void AddLife(int count);   // up to CapOfLife
    static void SpendLife(int count); // only while above 0, never below it
    static void RestoreLifes();       // back to CapOfLife

    // One energy video of today's allowance used; written, saved with the next save.
    void SpendAdCount();
    // The logo of the current language (languages above 100 show the English one).
    void refreshLogo();

    // The currency list of a language number (1 to 60; 115 and the like use the number modulo
    // 100); null outside them.
    const std::vector<std::string>* moneyList(int language) const;
    // The money amount of a level in the current language's currency. An entry that is missing
    // or not a number counts as 0 and is logged.
    double moneyOfLevel(int level) const;

    // The first start on a fresh install (20 lives, no gold, sound on), then the stored
    // values into the statics.
    static void loadStored();
    // Writes the lives, the timer (on pause only when it runs) and, when asked, the exit time.
    static void storeOnLeave(bool paused, bool includeExitTime);
    // Today's allowance of energy videos: 20 on a new day, else what is left; written unsaved.
    void resetDailyAllowance();
    // Reads the 60 currency lists.
    void readMoneyLists();
    // The level label: "Level" and the level after the highest won.
    void showMenuLevel();

    // Process start values (tests).
    static void resetStatics();

    void awake() override;
    void start() override;
    void update() override;
    void onDisable() override;
    void onDestroy() override;
    void onApplicationPause(bool paused) override;
};

// The local day as the allowance stores it: year, month and day without leading zeros.
std::string dayText(DateTime t);

// The app section of the dump: the progress values the tools read.
std::string appReport();

} // namespace progress
