#pragma once
// The app-wide progress values every scene shares, and the lives operations. The holder
// object sits in every scene: it loads the stored values when it is created and writes the
// lives timer and the exit time when the app goes to the background or the scene ends.
#include <cstdint>
#include <optional>
#include <string>

#include "engine/core/behaviour.h"
#include "progress/clock.h"

namespace progress {

// Every process-wide value of the progress store back to its start (tests, benchmarks).
void resetProcessState();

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

    // Switches and guide flags.
    static inline bool shouMoney = false;      // show the money economy; set by the install attribution
    static inline bool guideShowL1 = false;    // the first-level guide is due (stored "guideShowL1" is 0)
    static inline bool guideShowL2 = false;    // the level-2 guide is running
    static inline int32_t guideShowL2Step = 1; // its step, 1 to 6
    static inline int32_t showScoreMark = 0;   // 1 while a level 2 started from the rating window runs

    // The language the texts are shown in (stored "Language"; 3 is English).
    static inline int32_t languageIndex = 3;
    // Sets the language and stores it at once.
    static void saveLanguage(int index);

    // Per-scene values, loaded when the holder is created.
    int32_t maxLevel = 0; // highest level won

    // Lives: each change writes "Lifes" and saves at once.
    static void AddLife(int count);   // up to CapOfLife
    static void SpendLife(int count); // only while above 0, never below it
    static void RestoreLifes();       // back to CapOfLife

    // The first start on a fresh install (20 lives, no gold, sound on), then the stored
    // values into the statics. Runs when the holder is created.
    static void loadStored();
    // Writes the lives, the timer (on pause only when it runs) and, when asked, the exit time.
    static void storeOnLeave(bool paused, bool includeExitTime);

    // Process start values (tests).
    static void resetStatics();

    void awake() override;
    void onDisable() override;
    void onDestroy() override;
    void onApplicationPause(bool paused) override;
};

} // namespace progress
