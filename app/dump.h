#pragma once
#include <string>

namespace app {

// The state of the run as JSON: scene, frame, time, every object, and the subsystems' sections.
std::string dumpJson();

} // namespace app
