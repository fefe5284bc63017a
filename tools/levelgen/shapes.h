#pragma once
// The shape families: each draws a Design (colour roles on the 11-column grid) from its
// variant, a row budget and a random sequence.
#include <string>
#include <variant>

#include "tools/levelgen/levelgen.h"

namespace levelgen {

struct ShapeRequest {
    std::string family;
    std::string variant; // may be empty: the family picks one from the sequence
    int rows = 12;       // the rows the picture should fill, where the family lets it choose
    int colors = 3;
    double difficulty = 0.3;
};

// The design, or what is wrong with the request (an unknown family or variant).
std::variant<Design, std::string> drawShape(const ShapeRequest& r, Rng& rng);

// The width and height of grid cells in field units and the centre of a cell, as the game
// lays them out (odd rows are shifted right by about half a cell).
inline constexpr double kCellWidth = 0.67;
inline constexpr double kCellHeight = 0.58;
inline double cellX(int row, int col) {
    return kCellWidth * col + (row % 2 ? 0.33 : 0.0);
}
inline double cellY(int row) {
    return -kCellHeight * row;
}

} // namespace levelgen
