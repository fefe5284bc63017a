#pragma once
// The colours the scenes are drawn in, one name for each use.
#include "engine/core/math.h"

namespace scenes {

// Text on the light panels.
inline constexpr engine::Color kInk = engine::Color::rgba8(0x23, 0x30, 0x5E);
// The top bars of the map and the level, and the captions on them.
inline constexpr engine::Color kBar = engine::Color::rgba8(0x12, 0x18, 0x3C, 215);
inline constexpr engine::Color kCaption = engine::Color::rgba8(0xB8, 0xC8, 0xFF);
// Gold figures.
inline constexpr engine::Color kGold = engine::Color::rgba8(0xFF, 0xD8, 0x4A);
// Gold and money amounts written on a panel.
inline constexpr engine::Color kGoldInk = engine::Color::rgba8(0x9A, 0x5B, 0x00);
inline constexpr engine::Color kMoneyInk = engine::Color::rgba8(0x1E, 0x7A, 0x3C);
// Links.
inline constexpr engine::Color kLink = engine::Color::rgba8(0x09, 0x88, 0x81);
// The shade over the screen around a window, and the lighter one around the start-up prompts.
inline constexpr engine::Color kShade{0.03f, 0.04f, 0.12f, 0.72f};
inline constexpr engine::Color kPromptShade = engine::Color::rgba8(0x0C, 0x10, 0x28, 150);

} // namespace scenes
