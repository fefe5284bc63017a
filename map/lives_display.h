#pragma once
// A lives display: the heart with the lives count and the time to the next life ("mm:ss",
// or "FULL"), fed by the regeneration counter on the same object.
#include "engine/core/behaviour.h"

namespace engine::ui {
class Text;
}
namespace progress {
class LIFESAddCounter;
}

namespace map {

class LivesDisplay : public engine::Behaviour {
  public:
    engine::Ref<engine::ui::Text> count, time;
    engine::Ref<progress::LIFESAddCounter> counter;
    void lateUpdate() override;
};

// The gold balance of the app state on a label.
class GoldDisplay : public engine::Behaviour {
  public:
    engine::Ref<engine::ui::Text> gems;
    void lateUpdate() override;
};

} // namespace map
