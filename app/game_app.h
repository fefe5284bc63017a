#pragma once
#include "app/options.h"

namespace app {

// Starts every engine module, runs the game (windowed or headless) and shuts it down.
// Returns the process exit code.
int run(const Options& options);

} // namespace app
