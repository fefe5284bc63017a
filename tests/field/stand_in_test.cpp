// The field on its own, with the stand-in controller: what it keeps in its own book and what it
// asks of the level play.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/scene.h"
#include "field/limited_sound.h"
#include "field/sound.h"
#include "tests/field/stand_in_control.h"
#include "tests/support/engine_fixture.h"

namespace {

class StandIn : public test::EngineFixture {
  protected:
    void SetUp() override {
        EngineFixture::SetUp();
        field::LevelControl::resetShared();
        field::Sound::player = [this](std::string_view clip) { sounds.emplace_back(clip); };
    }
    void TearDown() override {
        field::Sound::player = nullptr;
        EngineFixture::TearDown();
    }
    test::StandInControl& control() {
        return *scene().create("Controller")->addComponent<test::StandInControl>();
    }
    std::vector<std::string> sounds;
};

// A crowd of pops or critter sounds within one window: three are heard, the rest are counted in
// the field's book until the window has passed.
TEST_F(StandIn, CrowdsOfSoundsAreCutAtTheMostInAWindow) {
    struct Case {
        const char* clip;
        int32_t field::FieldBook::*counter;
        double window;
    };
    for (Case c :
         {Case{"pops", &field::FieldBook::potSounds, 0.2}, Case{"bug", &field::FieldBook::bugSounds, 0.3}}) {
        sounds.clear();
        test::StandInControl& standIn = control();
        for (int i = 0; i < 5; ++i) field::playLimited(c.clip, c.counter, c.window, 3);
        EXPECT_EQ(sounds, std::vector<std::string>(3, c.clip)) << c.clip;
        EXPECT_EQ(standIn.book.*c.counter, 5) << c.clip;
        steps(static_cast<int>(c.window * 60) + 2);
        EXPECT_EQ(standIn.book.*c.counter, 0) << c.clip;
        field::playLimited(c.clip, c.counter, c.window, 3);
        EXPECT_EQ(sounds.size(), 4u) << c.clip;
        engine::destroy(&standIn.gameObject());
        step();
    }
}

// Without a controller the field keeps no book and plays no limited sound.
TEST_F(StandIn, WithoutAControllerLimitedSoundsStaySilent) {
    ASSERT_EQ(field::LevelControl::Current, nullptr);
    field::playLimited("pops", &field::FieldBook::potSounds, 0.2, 3);
    EXPECT_TRUE(sounds.empty());
}

} // namespace
