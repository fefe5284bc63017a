#pragma once
// A level controller for the field's own tests: it answers what the field asks of the level
// play in the plainest way (the points add to the score, the combo and the target count are
// numbers, the rest is counted), so the field runs without the game scene around it.
#include <cstdint>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/gameobject.h"
#include "field/level_control.h"

namespace test {

class StandInControl : public engine::Behaviour, public field::LevelControl {
  public:
    StandInControl() { Current = this; }
    ~StandInControl() override {
        if (Current == this) Current = nullptr;
    }

    std::vector<int32_t> popups; // every score label asked for, in order
    int32_t combo = 0, targets = 0;
    int colourTables = 0, links = 0, freeChecks = 0, guides = 0;
    engine::Ref<engine::GameObject> top; // the field's top border, when the test has one

    void PopupScore(int32_t value, engine::Vec3, bool) override {
        popups.push_back(value);
        score += value;
    }
    int32_t ComboCount() const override { return combo; }
    void setComboCount(int32_t v) override { combo = v; }
    int32_t TargetCounter1() const override { return targets; }
    void setTargetCounter1(int32_t v) override { targets = v; }
    void CheckFreeChicken() override { ++freeChecks; }
    void GetColorsInGame() override { ++colourTables; }
    void connectNearBallsGlobal() override { ++links; }
    engine::GameObject* createFirstBall(engine::Vec3) override { return nullptr; }
    engine::GameObject* createFirstBall(engine::Vec3, field::BallColor) override { return nullptr; }
    engine::GameObject* topBorderObject() const override { return top.get(); }
    void guideAnimation() override { ++guides; }
    engine::Behaviour& behaviour() override { return *this; }
};

} // namespace test
