#pragma once
// Process-wide services (the engine, the settings store, the audio mixer …) have one owner and
// one order of teardown.
//
// A service is made on first use and is never destroyed by the C++ runtime at exit: it keeps
// its state in an object that lives until the process ends (`static T* s = new T;`, never
// deleted), so no service can reach another that static destruction has already taken apart
// (the log above all, which every service writes to until the very end). What a service must
// release (open files, devices) it releases in Services::shutdown(), in a fixed order: the
// scene first (its objects' disable callbacks still save settings), then the media devices,
// then storage, while everything it may use still works.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class ServiceStage {
    Scene,   // the running scene and its objects
    Media,   // sound, windows, renderers
    Storage, // files the game writes (the settings store)
};

class Services {
  public:
    // Registers how a service is taken down; a service calls it once, when it is first made
    // (again after a shutdown, if it is used again).
    static void add(std::string_view name, ServiceStage stage, std::function<void()> teardown);
    // Takes every registered service down: stage by stage in the order above, and within a
    // stage the newest first. A service used afterwards starts over, so shutdown can run more
    // than once (tests).
    static void shutdown();
    // The registered services in the order shutdown() takes them down.
    static std::vector<std::string> names();
};

} // namespace engine
