#pragma once
// The small overlay shown while a rewarded video loads.
#include "engine/core/behaviour.h"

namespace engine {
class Scene;
}

namespace bridge {

class LoadingScript : public engine::Behaviour {
  public:
    void starLoading(); // shows the overlay
    void stopLoading(); // hides it
};

// The overlay object "UIWait" under a canvas: a dim cover that swallows taps and a spinner,
// hidden until a video loads.
engine::GameObject* createVideoOverlay(engine::Scene& scene, engine::GameObject* canvas);

} // namespace bridge
