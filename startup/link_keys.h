#pragma once
// The keys reach the links of a hyperlink label: one invisible, focusable button over each
// link ("link1", "link2" … in text order), which the arrows and Tab move to and Enter presses,
// opening the link as a tap on it does. The buttons follow the links whenever the label's
// text or layout changes (a language change, a line that moves).
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/gameobject.h"
#include "engine/core/math.h"

namespace startup {

class LinkKeys : public engine::Behaviour {
  public:
    void lateUpdate() override;

  private:
    struct Key {
        engine::Ref<engine::GameObject> object;
        engine::Rect box;
    };
    std::vector<Key> keys_;
};

} // namespace startup
