#pragma once
// The target icon of the heads-up display: the picture of the level's target.
#include <string>
#include <vector>

#include "engine/core/behaviour.h"

namespace play {

class TargetIcon : public engine::Behaviour {
  public:
    // One picture per target: Top, then Cherry.
    std::vector<std::string> targets{"target_top", "target_cherry"};

    void refresh();
    void onEnable() override;
    // The level is loaded after the scene is built: look again when the scene starts.
    void start() override;
};

} // namespace play
