#pragma once
// The difficulty curve as a picture: the casual player's and the perfect bot's win rates per
// level over the aimed curve, and the move limits below them.
#include <filesystem>
#include <vector>

namespace levelreport {

struct CurvePoint {
    int level = 0;
    bool rounded = false;
    double casualRate = 0, perfectRate = 0, target = 0;
    int moves = 0;
};

// Writes the plot as a PNG; false (with a line on standard error) when it cannot.
bool drawCurve(const std::vector<CurvePoint>& points, const std::filesystem::path& png);

} // namespace levelreport
