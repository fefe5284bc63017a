#pragma once
// The target icon of the heads-up display: the picture of the level's target. For a level
// cleared to the top it is an arrow under three balls in the level's own colours.
#include <string>
#include <vector>

#include "engine/core/behaviour.h"

namespace play {

class TargetIcon : public engine::Behaviour {
  public:
    // One picture per target: Top, then Cherry.
    std::vector<std::string> targets{"target_arrow", "target_cherry"};
    // The balls above the arrow (shown for the Top target only).
    std::vector<engine::Ref<engine::GameObject>> balls;

    void refresh();
    void onEnable() override;
    // The level is loaded after the scene is built: look again when the scene starts.
    void start() override;
};

} // namespace play
