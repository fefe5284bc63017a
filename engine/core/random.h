#pragma once
// One seeded generator for the whole game, so a headless run repeats frame for frame.
#include <cstdint>
#include <random>

namespace engine {

class Random {
  public:
    static void seed(uint64_t s);
    static uint64_t currentSeed();
    // Uniform in [lo, hi], both ends included.
    static float range(float lo, float hi);
    // Uniform in lo … hi − 1; returns lo when hi <= lo.
    static int range(int lo, int hi);
    static float value() { return range(0.f, 1.f); }
    static std::mt19937_64& generator();
};

// Rounds to the nearest integer, halves to the even neighbour (2.5 → 2, 3.5 → 4); NaN gives 0
// and values beyond an int stop at its ends.
int roundHalfEven(double v);

} // namespace engine
