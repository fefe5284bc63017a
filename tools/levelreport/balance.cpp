/*
 * Turns played games into a move limit and three star scores, and works out win rates and medians.
 * chooseMoves sorts both players' moves to win, reads the limit each one needs straight off the
 * sorted list and takes the larger. chooseStars picks its scores from a sorted list too, then
 * rounds them through tidyDown and tidyNearest, which share one step size. Nothing is kept between
 * calls.
 */
#include "tools/levelreport/balance.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "tools/levelgen/levelgen.h"

namespace levelreport {

namespace {

int step(double v) {
    return v < 1000 ? 50 : v < 10000 ? 100 : 500;
}

// The moves each game took to win, smallest first; games not won count as never.
std::vector<int> movesToWin(const std::vector<Game>& games) {
    std::vector<int> m;
    for (const Game& g : games) m.push_back(g.win && !g.error ? g.moves : INT_MAX);
    std::sort(m.begin(), m.end());
    return m;
}

} // namespace

// The result is at least one step, so very small values go up: 30 gives 50, while 1234 gives 1200.
int tidyDown(double v) {
    int s = step(v);
    return std::max(s, static_cast<int>(std::floor(v / s)) * s);
}

int tidyNearest(double v) {
    int s = step(v);
    return std::max(s, static_cast<int>(std::lround(v / s)) * s);
}

MovesChoice chooseMoves(const std::vector<Game>& casualUnlimited, const std::vector<Game>& perfectUnlimited,
                        double targetRate, int perfectWins) {
    MovesChoice c;
    std::vector<int> casual = movesToWin(casualUnlimited), perfect = movesToWin(perfectUnlimited);
    int most = 0;
    for (int m : casual)
        if (m != INT_MAX) most = std::max(most, m);
    for (int m : perfect)
        if (m != INT_MAX) most = std::max(most, m);
    // Stands in when no casual limit can be read off: three moves past the longest win of either
    // player.
    int fromCasual = most + 3;
    if (!casual.empty()) {
        // How many casual wins the limit must allow: a rate of 0.6 over 10 games gives 6, so the
        // sixth smallest count becomes the limit. The clamp keeps the index inside the list.
        auto wins = static_cast<std::size_t>(
            std::clamp<long>(std::lround(targetRate * static_cast<double>(casual.size())), 1,
                             static_cast<long>(casual.size())));
        if (casual[wins - 1] == INT_MAX)
            c.casualShort = true;
        else
            fromCasual = casual[wins - 1];
    }
    int fromPerfect = 0;
    if (perfectWins > 0 && !perfect.empty()) {
        std::size_t need = std::min<std::size_t>(static_cast<std::size_t>(perfectWins), perfect.size());
        if (perfect[need - 1] == INT_MAX)
            c.perfectShort = true;
        else
            // A margin for the games the sample missed: a fifth of the need, at least a move (a
            // short level's few moves vary the most from game to game).
            fromPerfect =
                perfect[need - 1] + std::max(1, static_cast<int>(std::lround(0.2 * perfect[need - 1])));
    }
    if (fromPerfect > levelgen::kMostMoves) c.perfectShort = true;
    c.moves = std::min(std::max({fromCasual, fromPerfect, 5}), levelgen::kMostMoves);
    return c;
}

Rate wilson(int wins, int games) {
    if (games <= 0) return {};
    const double z = 1.96, n = games, p = wins / n;
    // 8 wins of 10 give a share of 0.8 with a band from about 0.49 to 0.94.
    double centre = (p + z * z / (2 * n)) / (1 + z * z / n);
    double half = z * std::sqrt(p * (1 - p) / n + z * z / (4 * n * n)) / (1 + z * z / n);
    return {p, std::max(0.0, centre - half), std::min(1.0, centre + half)};
}

double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    std::size_t m = v.size() / 2;
    return v.size() % 2 ? v[m] : (v[m - 1] + v[m]) / 2;
}

std::optional<std::array<int, 3>> chooseStars(const std::vector<int>& winningScores) {
    if (winningScores.empty()) return std::nullopt;
    std::vector<int> s = winningScores;
    std::sort(s.begin(), s.end());
    double lowest = s.front();
    double bestFifth = s[static_cast<std::size_t>(std::floor(0.8 * static_cast<double>(s.size() - 1)))];
    std::array<int, 3> stars{tidyDown(0.85 * lowest), 0, tidyNearest(bestFifth)};
    stars[1] = tidyNearest((stars[0] + stars[2]) / 2.0);
    // Rounding can make neighbours equal: a single win of 100 gives 50, 100 and 100, and the last
    // is then pushed up to 150.
    if (stars[1] <= stars[0]) stars[1] = stars[0] + step(stars[0]);
    if (stars[2] <= stars[1]) stars[2] = stars[1] + step(stars[1]);
    return stars;
}

} // namespace levelreport
