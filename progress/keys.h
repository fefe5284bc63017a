#pragma once
// Every key of the stored settings the game reads or writes, with its type and the value a
// missing key reads as. Reading through these helpers gives the table's default.
#include <cfloat>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace progress {

namespace keys {
inline constexpr std::string_view Lauched = "Lauched";
inline constexpr std::string_view Gems = "Gems";
inline constexpr std::string_view Lifes = "Lifes";
inline constexpr std::string_view RestLifeTimer = "RestLifeTimer";
inline constexpr std::string_view DateOfExit = "DateOfExit";
inline constexpr std::string_view allMoney = "allMoney";
inline constexpr std::string_view maxLevel = "maxLevel";
inline constexpr std::string_view OpenLevel = "OpenLevel";
inline constexpr std::string_view surplusAdCount = "surplusAdCount";
inline constexpr std::string_view surplusAdDate = "surplusAdDate";
inline constexpr std::string_view Language = "Language";
inline constexpr std::string_view rewardStr = "rewardStr";
inline constexpr std::string_view showScore = "showScore";
inline constexpr std::string_view guideShowL1 = "guideShowL1";
inline constexpr std::string_view Music = "Music";
inline constexpr std::string_view Sound = "Sound";
inline constexpr std::string_view noSound = "noSound";
inline constexpr std::string_view FiveBallsBoost = "FiveBallsBoost";
inline constexpr std::string_view ColorBallBoost = "ColorBallBoost";
inline constexpr std::string_view FireBallBoost = "FireBallBoost";
inline constexpr std::string_view loadingPolicyShow = "loadingPolicyShow";

// Best stars of a level: the number with at least three digits (Level.007.StarsCount).
std::string starsCount(int level);
// Best score of a level: the number without leading zeros (Score7).
std::string score(int level);
} // namespace keys

enum class KeyType { Int, Float, String };

struct KeyInfo {
    std::string_view key; // for the per-level keys, the pattern: "Level.{0:000}.StarsCount", "Score{n}"
    KeyType type;
    int32_t intDefault = 0;
    float floatDefault = 0;
    std::string_view stringDefault = {};
    // What a sane stored number can be. A damaged value outside reads as the nearest bound
    // (or, for the language, as the default) and is logged once; the store keeps it as it is.
    int32_t intLowest = INT32_MIN, intHighest = INT32_MAX;
    float floatLowest = -FLT_MAX, floatHighest = FLT_MAX;
};

// The levels the game has; the highest level won cannot be above it.
inline constexpr int32_t kLevelCount = 300;
// The seconds one regenerated life takes: the lives timer never runs longer.
inline constexpr float kSecondsPerLife = 3600;

// The whole table, in a fixed order.
std::span<const KeyInfo> keyTable();
// The entry of a key (the per-level keys included); null for a key the game does not use.
[[nodiscard]] const KeyInfo* findKey(std::string_view key);

// Reads through the process-wide settings store with the table's default. A key of another
// type, or one the game does not use, reads as the plain default (and is logged); a number
// outside the key's sane range reads as a sane one (logged once per key and value).
[[nodiscard]] int32_t readInt(std::string_view key);
[[nodiscard]] float readFloat(std::string_view key);
[[nodiscard]] std::string readString(std::string_view key);
// Forgets which damaged values were already logged (a fresh process state).
void resetRangeWarnings();

// The level to play: the stored "OpenLevel"; missing, 0 or negative (logged) plays level 1.
// The one reader of that key.
[[nodiscard]] int32_t openLevel();

} // namespace progress
