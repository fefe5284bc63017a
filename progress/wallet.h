#pragma once
// Gold and lives: the one place that changes them. Every change stops at the limits of a stored
// whole number (progress/counters.h) and is stored and saved at once.
#include <cstdint>

namespace progress {

// Credits (amount above 0) or spends (below 0) gold: the app's MenuStar::Gems and the game
// scene's copy InitScript::Gems both move by the amount, and "Gems" stores the app's value.
void changeGold(int64_t amount);

// Sets a lives value (MenuStar::Lifes, or the game scene's copy InitScript::Lifes) and stores it
// as "Lifes". The rules of each change (the cap, never below 0) are the caller's.
void storeLives(int32_t& lives, int32_t value);

} // namespace progress
