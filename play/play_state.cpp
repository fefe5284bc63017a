/*
 * Clears the play code's statics, including the aim line's waypoints, so that no old pointers
 * carry over.
 */
#include "play/play_state.h"

#include "play/aim_line.h"
#include "play/game_play.h"
#include "play/mainscript.h"
#include "play/progress_bar.h"

namespace play {

void resetProcessState() {
    mainscript::resetStatics();
    GamePlay::resetStatics();
    DrawLine::waypoints = {};
    ProgressBarScript::Instance = nullptr;
}

} // namespace play
