#pragma once
// The process-wide values of level play.
namespace play {

// The controller's, the status holder's and the aim line's statics back to their start.
void resetProcessState();

} // namespace play
