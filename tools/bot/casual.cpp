#include "tools/bot/casual.h"

#include <algorithm>
#include <cmath>

namespace bot {

double CasualHand::aimError() {
    // Box-Muller, so that the same seed gives the same hand on every standard library.
    double u1 = std::max(unit(), 1e-12), u2 = unit();
    double z = std::sqrt(-2.0 * std::log(u1)) * std::cos(2.0 * 3.14159265358979323846 * u2);
    return std::clamp(z * kSpreadDegrees, -kMaxErrorDegrees, kMaxErrorDegrees);
}

} // namespace bot
