#pragma once
// Where the 720 × 1280 canvas lands on the output: its pixels per canvas pixel and its top-left
// corner (the letterbox's bars around it). Frames are drawn through this at the output's size.
namespace engine {

struct OutputMapping {
    float scale = 1, x = 0, y = 0;
    int width = 720, height = 1280; // the output's pixels
    float toX(float canvasX) const { return x + canvasX * scale; }
    float toY(float canvasY) const { return y + canvasY * scale; }
    friend bool operator==(const OutputMapping&, const OutputMapping&) = default;
};

} // namespace engine
