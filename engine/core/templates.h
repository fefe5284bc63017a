#pragma once
// Object templates ("Particles/BubbleExplosion", "Prefabs/flyMoney"): functions that build a
// fresh object tree in the current scene.
#include <functional>
#include <string>

#include "engine/core/math.h"

namespace engine {

class GameObject;
class Scene;

class Templates {
  public:
    using Builder = std::function<GameObject*(Scene&)>;
    static void define(const std::string& name, Builder b);
    static bool has(const std::string& name);
    // Builds the template at a world position under an optional parent; null (and a log
    // line) for an unknown name.
    static GameObject* instantiate(const std::string& name, Vec3 position, GameObject* parent = nullptr);
};

} // namespace engine
