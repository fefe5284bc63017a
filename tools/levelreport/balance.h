#pragma once
// Balancing rules: the move limit from the moves the players needed with moves to spare, and
// the star scores from the casual player's winning scores.
#include <array>
#include <optional>
#include <vector>

#include "tools/levelreport/results.h"

namespace levelreport {

struct MovesChoice {
    int moves = 0;
    bool casualShort = false;  // the casual player won too few games even with moves to spare
    bool perfectShort = false; // the perfect bot won fewer than it must even with moves to spare
};

// The limit under which the casual player wins about `targetRate` of the games it played with
// moves to spare, and the perfect bot still wins `perfectWins` of its games (with a margin of a fifth);
// never more than the generator's most moves (the perfect bot is short when it needs more).
MovesChoice chooseMoves(const std::vector<Game>& casualUnlimited, const std::vector<Game>& perfectUnlimited,
                        double targetRate, int perfectWins = 8);

// Star scores from winning scores: one star for any win (below the lowest), three for the best
// fifth, two between; rounded to tidy numbers and strictly rising. Nothing without a win.
std::optional<std::array<int, 3>> chooseStars(const std::vector<int>& winningScores);

// A score rounded to a number a player reads at a glance (down, or to the nearest).
int tidyDown(double v);
int tidyNearest(double v);

// The share won and its 95 % band (Wilson's interval) for `wins` of `games`.
struct Rate {
    double share = 0, low = 0, high = 0;
};
Rate wilson(int wins, int games);
// The median of some values (0 for none).
double median(std::vector<double> v);

} // namespace levelreport
