/*
 * Answers questions about the game's sounds from one compile-time table, kClips. A lookup by name
 * scans the table in order, and the sample count is derived from the entry that lookup finds. The
 * two name builders work without the table, so the names they compose must match its entries.
 * Nothing here changes at run time, so there is no set-up order.
 */
#include "engine/audio/clips.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace engine::clips {
namespace {
constexpr AudioBus E = AudioBus::Effects;
constexpr std::array kClips{
    ClipInfo{"swish_0", 0.32, false, E,
             "the shot leaving the launcher; critter landing; ball swap; tip window"},
    ClipInfo{"swish_1", 0.36, false, E, "reverse whoosh: a tip window closing"},
    ClipInfo{"bounce", 0.09, false, E, "a shot rebounding from a side wall"},
    ClipInfo{"burst", 0.20, false, E, "one ball of a matched group bursting"},
    ClipInfo{"pops", 0.30, false, E, "a falling ball caught by a pot"},
    ClipInfo{"combo_0", 0.70, false, E, "combo step 1"},
    ClipInfo{"combo_1", 0.70, false, E, "combo step 2"},
    ClipInfo{"combo_2", 0.70, false, E, "combo step 3"},
    ClipInfo{"combo_3", 0.70, false, E, "combo step 4"},
    ClipInfo{"combo_4", 0.70, false, E, "combo step 5"},
    ClipInfo{"combo_5", 0.70, false, E, "combo step 6 and more; a critter of the top colour knocked"},
    ClipInfo{"coins", 0.55, false, E, "gold spent or credited"},
    ClipInfo{"alert", 0.55, false, E, "few moves left"},
    ClipInfo{"click", 0.06, false, E, "buttons; windows opening and closing"},
    ClipInfo{"creak", 0.65, false, E, "the field of a Rounded level turning"},
    ClipInfo{"bug", 0.28, false, E, "a ball knocking a critter"},
    ClipInfo{"bugDissapier", 0.85, false, E, "a critter leaving the field"},
    ClipInfo{"winSound", 2.00, false, E, "the level won"},
    ClipInfo{"aplauds", 2.60, false, E, "applause after a win"},
    ClipInfo{"OutOfMoves", 1.90, false, E, "the level lost"},
    ClipInfo{"music", 16.00, true, AudioBus::Music, "the background music loop"},
};
} // namespace

std::string combo(int index) {
    // Clamping means that index -1 gives "combo_0" and index 9 gives "combo_5".
    return "combo_" + std::to_string(std::clamp(index, 0, kComboSteps - 1));
}
std::string swish(int index) {
    return "swish_" + std::to_string(std::clamp(index, 0, kSwishCount - 1));
}

std::span<const ClipInfo> all() {
    return kClips;
}

// The match is exact and case-sensitive. The pointer refers to static storage, so callers may keep
// it but do not own it.
const ClipInfo* find(std::string_view name) {
    for (const ClipInfo& c : kClips)
        if (c.name == name) return &c;
    return nullptr;
}

int sampleCount(std::string_view name) {
    const ClipInfo* c = find(name);
    // Rounded rather than truncated, since a length such as 0.09 has no exact binary form; 0.09 ×
    // 44100 gives 3969 samples.
    return c ? static_cast<int>(std::lround(c->seconds * kSampleRate)) : 0;
}

} // namespace engine::clips
