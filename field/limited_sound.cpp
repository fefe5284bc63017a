/*
 * Counts a start in the field book, takes it back when the window ends, and plays the clip only
 * while the count is within the limit.
 */
#include "field/limited_sound.h"

#include "field/level_control.h"
#include "field/sound.h"

namespace field {

void playLimited(std::string_view clip, int32_t FieldBook::*counter, double window, int32_t most) {
    LevelControl* control = LevelControl::Current;
    if (!control) return;
    ++(control->book.*counter);
    engine::Behaviour& owner = control->behaviour();
    engine::Ref<engine::Behaviour> alive(&owner);
    owner.invoke(
        [alive, control, counter] {
            // The counter is touched only while the owner still exists.
            if (alive) --(control->book.*counter);
        },
        window);
    if (control->book.*counter <= most) Sound::play(clip);
}

} // namespace field
