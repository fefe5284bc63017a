#pragma once
// The casual player: a person's hand on the aim. A person sees roughly the best target but
// misses it by a few degrees, and now and then goes for another one that caught the eye.
#include <cstdint>
#include <random>

namespace bot {

class CasualHand {
  public:
    static constexpr double kSpreadDegrees = 4.0; // the aim's spread (one standard deviation)
    static constexpr double kMaxErrorDegrees = 10.0;
    static constexpr double kSecondBestShare = 0.35; // shots aimed at the second-best target

    explicit CasualHand(uint64_t seed) : rng_(seed * 0x2545F4914F6CDD1Dull + 0x9E3779B97F4A7C15ull) {}
    bool takesSecondBest() { return unit() < kSecondBestShare; }
    // The angle by which this shot misses the aim, in degrees.
    double aimError();

  private:
    double unit() { return static_cast<double>(rng_() >> 11) * (1.0 / 9007199254740992.0); }
    std::mt19937_64 rng_;
};

} // namespace bot
