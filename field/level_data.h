#pragma once
// The level model: one process-wide set of values filled from a level file and read by the
// field, the shot, the matching and the level controller. A load overwrites only the values
// whose lines it finds; the map is cleared first, so a short level never shows the rows of a
// longer one played before it.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "field/types.h"

namespace field {

class LevelData {
  public:
    static constexpr int kColumns = 11;
    static constexpr int kRows = 70;
    static constexpr int kCells = kColumns * kRows;
    // The most moves a level may ask for.
    static constexpr int32_t kMaxMoves = 9999;

    // Map codes, row-major: row r (0 = top), column c is element r * 11 + c.
    static inline std::array<int32_t, kCells> map{};
    static inline ModeGame mode = ModeGame::Vertical;
    // Colour count from the file; only used when the map names no colour.
    static inline int32_t colors = 0;
    // The level's colours under the keys 0, 1, 2 … (the index), in order of first appearance.
    static inline std::vector<BallColor> colorsDict;
    static inline int32_t star1 = 0, star2 = 0, star3 = 0;

    // Moves left; negative values are stored as 0.
    static float LimitAmount() { return limitAmount_; }
    static void setLimitAmount(float v) { limitAmount_ = v < 0 ? 0.f : v; }

    [[nodiscard]] static int32_t code(int row, int col) {
        return map[static_cast<std::size_t>(row * kColumns + col)];
    }
    [[nodiscard]] static bool hasColor(BallColor c);
    // A colour of colorsDict under a uniformly drawn key; nullopt when there is none.
    [[nodiscard]] static std::optional<BallColor> randomColor();

    // The target of any level, read from its MODE lines without building it. Like a load,
    // it empties colorsDict and leaves the mode it read in `mode`.
    static Target GetTarget(int levelNumber);

    // The values at process start (tests).
    static void reset();

  private:
    static inline float limitAmount_ = 40;
};

// The values a level file gives the field builder beside the model.
struct LevelFileValues {
    int32_t maxCols = 0; // map codes per row: the row stride while parsing
    int32_t maxRows = 0; // kept, no further use
    LIMIT limitType = LIMIT::MOVES;
};

struct LevelParseResult {
    bool ok = true;
    int line = 0;      // 1-based line of the file where the load stopped
    std::string error; // what was wrong there
};

// Parses a level text into LevelData and `values`. A bad line stops the load there; the
// values stored by earlier lines stay.
[[nodiscard]] LevelParseResult parseLevelText(std::string_view text, LevelFileValues& values);

// The resource name of a level: "Levels/12".
std::string levelResourceName(int levelNumber);

} // namespace field
