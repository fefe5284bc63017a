#pragma once
// A ball's colour: its picture and its tag.
#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "field/types.h"

namespace field {

class ColorBallScript : public engine::Behaviour {
  public:
    // The ball pictures, each "ball_" + a colour name, then the boost pictures.
    static inline const std::vector<std::string> sprites{
        "ball_blue",   "ball_green",      "ball_red",        "ball_violet",
        "ball_yellow", "ball_centerball", "ball_colorboost", "ball_fireboost"};
    // The first picture of the colour boost, the second of the fire ball.
    static constexpr std::size_t kColorBoostPicture = 6;
    static constexpr std::size_t kFireBoostPicture = 7;

    BallColor mainColor = BallColor::random;

    // Shows the colour's picture and takes its name as tag.
    void SetColor(BallColor c);
    // Shows picture n of sprites.
    void SetColor(int n);
    // A colour still on the field, drawn uniformly; the ball's animation stops.
    void ChangeRandomColor();

    // A ball that has left the field with no parent is removed once it is far below.
    void update() override;
};

} // namespace field
