#pragma once
// Names of the 32 object layers, set by the scene that uses them.
#include <array>
#include <string>
#include <string_view>

namespace engine {

class Layers {
  public:
    static void setName(int layer, std::string name);
    static std::string_view name(int layer);
    // -1 for an unknown name.
    static int named(std::string_view name);
    static uint32_t mask(std::string_view name) {
        int l = named(name);
        return l < 0 ? 0u : (1u << l);
    }
    static constexpr uint32_t all() { return 0xffffffffu; }
};

} // namespace engine
