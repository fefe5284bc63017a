#pragma once
// The small enumerations the whole game shares: ball colours, level modes and targets.
#include <cstdint>
#include <optional>
#include <string_view>

namespace field {

// A ball's colour. A ball's tag is its colour's name; its picture is "ball_" + the name.
enum class BallColor : int32_t {
    blue = 1,
    green = 2,
    red = 3,
    violet = 4,
    yellow = 5,
    random = 6,     // drawn from the level's colours when the ball is made
    centerball = 7, // the big centre ball of a Rounded level
};

// "blue" … "centerball"; empty for a number that names no colour.
[[nodiscard]] std::string_view colorName(BallColor c);
[[nodiscard]] std::optional<BallColor> colorFromName(std::string_view name);
// The five colours a player can match, in their numeric order.
inline constexpr BallColor kPlainColors[] = {BallColor::blue, BallColor::green, BallColor::red,
                                             BallColor::violet, BallColor::yellow};
inline bool isPlainColor(int32_t code) {
    return code >= 1 && code <= 5;
}

enum class ModeGame : int32_t {
    Vertical = 0, // clear the top row
    Rounded = 1,  // free the centre ball; the field turns
    Animals = 2,
};
std::string_view modeName(ModeGame m);

// The target shown to the player; a level's target is its mode number.
enum class Target : int32_t { Top = 0, Cherry = 1 };

// The kind of limit a level file gives; moves are the only kind.
enum class LIMIT : int32_t { MOVES = 0 };

} // namespace field
