#pragma once
#include "app/options.h"

namespace app {

// Starts every engine module, runs the game (windowed or headless) and shuts it down.
// Returns the process exit code.
int run(const Options& options);

// A stop signal (SIGTERM, SIGINT, SIGHUP) has arrived: the run ends at the next frame, saving
// as any run's end does.
bool stopSignalled();

} // namespace app
