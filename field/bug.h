#pragma once
// A critter of the field. At its start it takes a colour from the combo and hops to a free
// place among the children of "Spiders"; once there it is solid, and a falling ball that
// knocks it scores points that grow with its colour (the top colour also drops a bonus
// ball). When the combo breaks, critters leave upwards and are gone.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/behaviour.h"

namespace engine {
class Scene;
}

namespace field {

class Bug : public engine::Behaviour {
  public:
    engine::Ref<engine::GameObject> spiders; // the scene object "Spiders": its children are the places
    std::vector<std::string> textures{"bug_0", "bug_1", "bug_2"}; // picture of each colour
    int32_t color = 0;                                            // 0, 1 or 2
    int32_t score = 25;                                           // base points of a knock

    // Knocks within this time of each other share the sound; the fifth is silent.
    static constexpr double kSoundWindow = 0.3;
    static constexpr int32_t kMaxSounds = 4;
    static constexpr float kHopHeight = 3;
    static constexpr float kLeaveHeight = 10;
    static constexpr float kLeaveSpeed = 0.6f;
    static constexpr float kBumpSpeed = 25;

    void ChangeColor(int i);
    // Picks a free place at random and starts moving there; stays put when none is free.
    void SelectPlace();
    // Leaves the place and flies up out of the field, then goes.
    void MoveOut();
    // The bump after a knock by a ball at point: out, away from the point, and back.
    void StartAnim(engine::Vec3 point);
    bool leaving() const { return leaving_; }
    // True once the critter has reached its place.
    bool arrived() const { return arrived_; }

    // The send-away of a broken combo: two rounds, each sending one critter sitting on a
    // place (picked at random) away.
    static void DestroyBugs(engine::Scene& scene);
    // The critters sitting on (or moving to) the places of "Spiders", in place order.
    static std::vector<Bug*> onPlaces(engine::Scene& scene);

    void start() override;
    void onContact(const engine::Contact& c) override;

  private:
    engine::Task MoveToPlace(engine::Ref<engine::GameObject> place);
    engine::Task bump(engine::Vec3 point);
    engine::Task leave();
    void knock(engine::GameObject& ballObject);

    engine::CoroutineId moveId_ = 0, bumpId_ = 0;
    bool leaving_ = false;
    bool arrived_ = false;
};

} // namespace field
