#pragma once
// The game's sounds. Every clip is synthesised by the game itself (engine/audio/synth.h);
// nothing is read from sample files. Clips are named as the sound bank and the scenes ask
// for them:
//
//   name           bus     length  what it is for
//   swish_0        effect  0.32 s  the shot leaving the launcher; a critter landing on its
//                                  place; the ball swap; a tip window opening
//   swish_1        effect  0.36 s  the reverse whoosh: a tip window closing
//   bounce         effect  0.09 s  a shot rebounding from a side wall (a wooden tick)
//   burst          effect  0.20 s  one ball of a matched group bursting
//   pops           effect  0.30 s  a falling ball caught by a pot (a hollow plop)
//   combo_0 …      effect  0.70 s  one bright note per combo step, rising in pitch:
//   combo_5                        combo 1 plays combo_0, combo 6 and more play combo_5
//   coins          effect  0.55 s  gold spent or credited
//   alert          effect  0.55 s  few moves left (two soft warning beeps)
//   click          effect  0.06 s  buttons; every window opening and closing
//   creak          effect  0.65 s  the field of a Rounded level turning after a hit
//   bug            effect  0.28 s  a falling ball knocking a critter (a springy boing)
//   bugDissapier   effect  0.85 s  a critter leaving the field (a rising whistle)
//   winSound       effect  2.00 s  the level won (a short fanfare)
//   aplauds        effect  2.60 s  applause after a win
//   OutOfMoves     effect  1.90 s  the level lost: no moves left (a falling "wah wah")
//   music          music  16.00 s  the light background loop (8 bars, seamless)
#include <span>
#include <string>
#include <string_view>

namespace engine {

// Where a clip is mixed: the settings can mute music and effects separately.
enum class AudioBus { Effects, Music };

struct ClipInfo {
    std::string_view name;
    double seconds; // exact length of the synthesised clip
    bool loop;      // made to repeat without a seam
    AudioBus bus;
    std::string_view purpose;
};

namespace clips {

inline constexpr int kSampleRate = 44100;

inline constexpr std::string_view kSwish0 = "swish_0";
inline constexpr std::string_view kSwish1 = "swish_1";
inline constexpr std::string_view kBounce = "bounce";
inline constexpr std::string_view kBurst = "burst";
inline constexpr std::string_view kPops = "pops";
inline constexpr std::string_view kCoins = "coins";
inline constexpr std::string_view kAlert = "alert";
inline constexpr std::string_view kClick = "click";
inline constexpr std::string_view kCreak = "creak";
inline constexpr std::string_view kBug = "bug";
inline constexpr std::string_view kBugDissapier = "bugDissapier";
inline constexpr std::string_view kWinSound = "winSound";
inline constexpr std::string_view kAplauds = "aplauds";
inline constexpr std::string_view kOutOfMoves = "OutOfMoves";
inline constexpr std::string_view kMusic = "music";

inline constexpr int kComboSteps = 6;
inline constexpr int kSwishCount = 2;

// "combo_0" … "combo_5"; the index is clamped to that range.
std::string combo(int index);
// "swish_0" or "swish_1"; the index is clamped to that range.
std::string swish(int index);

// Every clip of the game, in the order of the table above.
std::span<const ClipInfo> all();
// The entry of a clip, or null for a name the game does not have.
const ClipInfo* find(std::string_view name);
// Length in samples at kSampleRate; 0 for an unknown name.
int sampleCount(std::string_view name);

} // namespace clips
} // namespace engine
