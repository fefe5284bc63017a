#pragma once
// The check of one level file, for the level editor: plays it with the casual player and the
// perfect bot and works out the move limit and the star scores by the same rules as balance.
//
//   quillory-levelreport check --level-file FILE [--seeds K] [--jobs J] [--level N] [--bot PATH]
//
// Standard output gets one JSON line per finished game ({"done": D, "total": T}) and, at the end,
// one line of figures ({"result": "check", …}); a failure is one line {"error": "…"} and exit 2.
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "tools/levelreport/balance.h"
#include "tools/levelreport/results.h"

namespace levelreport {

// What the check found, from the games of both players on the seeds 1 … seeds.
struct CheckFigures {
    int seeds = 0;
    int level = 1;         // the place in the curve whose aimed share of casual wins was used
    double target = 0;     // that share
    int perfectNeeded = 0; // the perfect bot's wins the moves must allow (nine in ten)
    // With moves to spare:
    int casualGames = 0, casualWins = 0, perfectGames = 0, perfectWins = 0;
    double casualShotsPerWin = 0, perfectShotsPerWin = 0;
    MovesChoice moves;
    // The casual player under the chosen limit, whose winning scores give the stars.
    int limitGames = 0, limitWins = 0;
    std::optional<std::array<int, 3>> stars;
};

// The figures from the three sets of games (casual and perfect with moves to spare, casual under
// the chosen limit); the same functions balance uses.
CheckFigures checkFigures(const std::vector<Game>& casualFree, const std::vector<Game>& perfectFree,
                          const std::vector<Game>& casualAtLimit, int seeds, int level);
// The moves the rule sets for the games with moves to spare (the first half of checkFigures).
MovesChoice checkMoves(const std::vector<Game>& casualFree, const std::vector<Game>& perfectFree, int seeds,
                       int level);
// The figures' JSON line.
std::string checkLine(const CheckFigures& f);

// The subcommand; argv[1] is "check".
int checkMain(int argc, char** argv);

} // namespace levelreport
