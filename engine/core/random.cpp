#include "engine/core/random.h"

#include <cmath>
#include <limits>

namespace engine {
namespace {
uint64_t g_seed = 20211;
std::mt19937_64& gen() {
    static std::mt19937_64 g(g_seed);
    return g;
}
} // namespace

void Random::seed(uint64_t s) {
    g_seed = s;
    gen().seed(s);
}
uint64_t Random::currentSeed() {
    return g_seed;
}
std::mt19937_64& Random::generator() {
    return gen();
}

// The mappings are written out rather than taken from <random>'s distributions, whose
// results differ between standard libraries.
float Random::range(float lo, float hi) {
    uint64_t bits = gen()() >> 40;                     // 24 random bits
    double u = static_cast<double>(bits) / 16777215.0; // [0, 1], both ends reachable
    return static_cast<float>(lo + (static_cast<double>(hi) - lo) * u);
}

int Random::range(int lo, int hi) {
    if (hi <= lo) return lo;
    uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(hi) - lo);
    // Rejection keeps every value equally likely.
    uint64_t limit = UINT64_MAX - UINT64_MAX % span;
    uint64_t x;
    do x = gen()();
    while (x >= limit);
    return static_cast<int>(lo + static_cast<int64_t>(x % span));
}

int roundHalfEven(double v) {
    // Values no int can hold stop at its ends; NaN counts as 0.
    if (std::isnan(v)) return 0;
    double r = std::nearbyint(v);
    if (r <= static_cast<double>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
    if (r >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
    return static_cast<int>(r);
}

} // namespace engine
