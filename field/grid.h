#pragma once
// A cell of the hexagonal field, or one of the launcher boxes at the bottom of the screen
// ("boxCatapult" holds the ball about to be shot, "boxSecond" the next one, "boxFirst" a
// third place). A box refills itself every frame; the next-ball box draws the colour with a
// rule that keeps no level colour away for long.
#include <array>
#include <cstdint>

#include "engine/core/behaviour.h"
#include "field/types.h"

namespace field {

class BallIndex;

class Grid : public engine::Behaviour {
  public:
    static constexpr int maxMiss = 6;
    // True while the two launcher balls are being swapped: boxes neither refill nor let go.
    static inline bool waitForAnim = false;

    engine::Ref<engine::GameObject> busy; // the ball in the cell or box
    float offset = 0;                     // the row's horizontal shift: 0 or 0.33

    // Miss counters of the colour rule, one per colour.
    int32_t blueNum = 0, greenNum = 0, redNum = 0, violetNum = 0, yellowNum = 0;
    int32_t createIndex = 1; // guide balls made on level 2
    engine::Ref<engine::GameObject> boxFirst, boxSecond;

    [[nodiscard]] engine::GameObject* Busy() const { return busy.get(); }
    // Writing a ball sorts it by the cell's height (lower cells draw on top) and records the
    // cell in the ball, unless the ball asks not to be sorted.
    void setBusy(engine::GameObject* ball);

    // Makes the next ball in this box with the colour rule.
    engine::GameObject* fireBallColorCheck();
    // The colour rule for a drawn colour: the colour to make, with the miss counters updated.
    BallColor pickColor(BallColor drawn);
    [[nodiscard]] static bool colorDicCheck(BallColor c);
    // The occupancy scan: every cell ("Mesh") takes the field balls found within radius of
    // its centre (the last one found wins); with copyOffset the balls take the row shift.
    // The index given must show the field as it stands.
    static void takeBallsInCells(engine::Scene& scene, float radius, bool copyOffset);
    static void takeBallsInCells(engine::Scene& scene, float radius, bool copyOffset, const BallIndex& index);
    int32_t& missCounter(BallColor c);

    void start() override;
    void update() override;
    void onContact(const engine::Contact& c) override;

  private:
    enum class Role { Cell, Catapult, Second, First };
    Role role_ = Role::Cell;
};

} // namespace field
