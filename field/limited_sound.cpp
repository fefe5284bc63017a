#include "field/limited_sound.h"

#include "field/mainscript.h"
#include "field/sound.h"

namespace field {

void playLimited(std::string_view clip, int32_t mainscript::*counter, double window, int32_t most) {
    mainscript* ms = mainscript::Instance;
    if (!ms) return;
    ++(ms->*counter);
    engine::Ref<mainscript> owner(ms);
    ms->invoke(
        [owner, counter] {
            if (mainscript* m = owner.get()) --(m->*counter);
        },
        window);
    if (ms->*counter <= most) Sound::play(clip);
}

} // namespace field
