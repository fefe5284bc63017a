#pragma once
// The game scene's inventory: the boost counts and copies of the gold and lives values.
#include <cstdint>
#include <functional>
#include <string>

#include "engine/core/behaviour.h"
#include "progress/boost_type.h"

namespace progress {

class InitScript : public engine::Behaviour {
  public:
    static inline InitScript* Instance = nullptr;

    // Copies of the app-wide values, taken when the inventory is created.
    static inline int32_t Gems = 0;
    static inline int32_t Lifes = 0;
    static inline int32_t CapOfLife = 20;
    static inline float RestLifeTimer = 0;
    static inline std::string DateOfExit;

    // Boost counts, mirrors of the stored keys.
    int32_t FiveBallsBoost = 0;
    int32_t ColorBallBoost = 0;
    int32_t FireBallBoost = 0;
    bool BoostActivated = false; // a boost was used and waits for the next shot
    int32_t currentTarget = 0;   // target of the level picked on the map: 0 top, 1 centre ball

    // Set by the level controller: puts a boost to work on the field.
    static inline std::function<void(BoostType)> applyBoost;
    // Set by the field: the target of a level read from its file.
    static inline std::function<int32_t(int level)> targetOfLevel;
    // Plays a named sound effect once (set by the scene that has a sound bank).
    static inline std::function<void(std::string_view clip)> playEffect;
    // Sets the volumes of the music player and the effects bank (0 or 1 from the settings).
    static inline std::function<void(float music, float effects)> setVolumes;
    // Starts the music player again from the beginning.
    static inline std::function<void()> restartMusic;

    void ReloadBoosts();
    // Lowers both gold values and stores the spend (progress::changeGold).
    void SpendGems(int count);
    void BuyBoost(BoostType type, int count, int price);
    void SpendBoost(BoostType type);
    // The lives copy, clamped to its cap (20) and stored when it was above.
    int32_t GetLife();
    void SpendLife(int count);
    // The level-pick handler: keeps the picked level's target.
    void OnLevelClicked(int level);

    static void resetStatics();

    void awake() override;
    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;
    void onApplicationFocus(bool focused) override;

  private:
    int subscription_ = 0;
};

} // namespace progress
