/*
 * Plays a clip only while few enough recent starts are counted; each call raises the controller's
 * counter and a timer lowers it again.
 */
#include "field/limited_sound.h"

#include "field/level_control.h"
#include "field/sound.h"

namespace field {

void playLimited(std::string_view clip, int32_t LevelControl::*counter, double window, int32_t most) {
    LevelControl* ms = LevelControl::Current;
    if (!ms) return;
    ++(ms->*counter);
    engine::Behaviour& owner = ms->behaviour();
    // Lets the timer leave ms alone once its owner is gone.
    engine::Ref<engine::Behaviour> alive(&owner);
    owner.invoke(
        [alive, ms, counter] {
            if (alive) --(ms->*counter);
        },
        window);
    if (ms->*counter <= most) Sound::play(clip);
}

} // namespace field
