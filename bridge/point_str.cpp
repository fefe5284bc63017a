/*
 * Tells whether a level's end is reported, by searching a fixed list of sixteen level numbers.
 */
#include "bridge/point_str.h"

#include <algorithm>
#include <array>

namespace bridge {

bool PointStr::levelCanManagement(int level) {
    constexpr std::array<int, 16> kLevels{1, 2, 3, 4, 5, 7, 10, 15, 20, 30, 50, 100, 150, 200, 250, 300};
    return std::find(kLevels.begin(), kLevels.end(), level) != kLevels.end();
}

} // namespace bridge
