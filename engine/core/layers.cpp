/*
 * Keeps one process-wide table of 32 layer names, where a name's index is also its bit in a mask.
 */
#include "engine/core/layers.h"

namespace engine {
namespace {
std::array<std::string, 32>& names() {
    static std::array<std::string, 32> n = {"Default", "TransparentFX", "Ignore Raycast", "", "Water", "UI"};
    return n;
}
} // namespace

void Layers::setName(int layer, std::string name) {
    if (layer >= 0 && layer < 32) names()[layer] = std::move(name);
}
std::string_view Layers::name(int layer) {
    return layer >= 0 && layer < 32 ? names()[layer] : std::string_view{};
}
int Layers::named(std::string_view name) {
    for (int i = 0; i < 32; ++i)
        if (!name.empty() && names()[i] == name) return i;
    return -1;
}

} // namespace engine
