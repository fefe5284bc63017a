// The stored-settings keys, the lives operations, the regeneration counter and the inventory.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <limits>

#include "app/boot.h"
#include "engine/core/log.h"
#include "engine/locale/dates.h"
#include "engine/store/settings_store.h"
#include "progress/clock.h"
#include "progress/init_script.h"
#include "progress/keys.h"
#include "progress/level_selected.h"
#include "progress/lifes_add_counter.h"
#include "progress/menu_star.h"
#include "progress/wallet.h"
#include "tests/support/engine_fixture.h"

using namespace progress;
using namespace std::chrono_literals;

namespace {

engine::SettingsStore& store() {
    return engine::SettingsStore::instance();
}

// Every test starts from reset statics, an in-memory settings store and a wall clock frozen at
// `now`, so no result depends on the real time or on an earlier test.
class Progress : public test::EngineFixture {
  protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // The values on MenuStar and InitScript are statics that outlive a single test, so they
        // are cleared before the test sets its own.
        app::resetProcessState();
        engine::SettingsStore::useMemory();
        engine::WallClock::set(now);
    }
    void TearDown() override {
        // The fixed clock is process-wide too, so the system clock is put back for whatever runs
        // next.
        engine::WallClock::useSystem();
        EngineFixture::TearDown();
    }
    // Moves the fixed wall clock on.
    void away(std::chrono::seconds s) {
        // The member and the wall clock move together: dateTimeText(now) in a test stays equal to
        // the stamp the code under test makes at that moment.
        now += s;
        engine::WallClock::set(now);
    }
    DateTime now{std::chrono::seconds(1'700'000'000)};
};

// Level numbers in star keys are padded to three digits and grow beyond that, while score keys
// take no padding. findKey accepts only these exact forms, so level 42 without its zero and score
// 07 with one are both unknown.
TEST_F(Progress, KeyFormsAndDefaults) {
    EXPECT_EQ(keys::starsCount(7), "Level.007.StarsCount");
    EXPECT_EQ(keys::starsCount(1000), "Level.1000.StarsCount");
    EXPECT_EQ(keys::score(7), "Score7");
    EXPECT_NE(findKey("Level.042.StarsCount"), nullptr);
    EXPECT_NE(findKey("Score120"), nullptr);
    EXPECT_EQ(findKey("Level.42.StarsCount"), nullptr);
    EXPECT_EQ(findKey("Score07"), nullptr);
    EXPECT_EQ(findKey("Lives"), nullptr);

    // A fresh store reads every key as the table's default.
    EXPECT_EQ(readInt(keys::surplusAdCount), 20);
    EXPECT_EQ(readString(keys::surplusAdDate), "0000");
    EXPECT_EQ(readInt(keys::Language), 3);
    for (const KeyInfo& k : keyTable()) {
        // A key with a brace is a pattern to be filled in with a level number, not a name to read;
        // the stars pattern is read below with a real level.
        if (k.key.find('{') != std::string_view::npos) continue;
        switch (k.type) {
        case KeyType::Int:
            EXPECT_EQ(readInt(k.key), k.intDefault) << k.key;
            break;
        case KeyType::Float:
            EXPECT_EQ(readFloat(k.key), k.floatDefault) << k.key;
            break;
        case KeyType::String:
            EXPECT_EQ(readString(k.key), k.stringDefault) << k.key;
            break;
        }
    }
    EXPECT_EQ(readInt(keys::starsCount(3)), 0);
    // The size is pinned, so adding or removing a key means changing this number as well.
    EXPECT_EQ(keyTable().size(), 23u);
}

TEST_F(Progress, FirstStartGivesTwentyLivesNoGoldAndSound) {
    MenuStar::loadStored();
    EXPECT_TRUE(MenuStar::FirstTime);
    EXPECT_EQ(MenuStar::Lifes, 20);
    EXPECT_EQ(MenuStar::Gems, 0);
    EXPECT_EQ(store().getInt("Lauched"), 1);
    EXPECT_EQ(store().getInt("Music"), 1);
    EXPECT_EQ(store().getInt("Sound"), 1);

    // A later start reads what was stored and grants nothing.
    store().setInt("Lifes", 3);
    store().setInt("Gems", 250);
    // Only the statics are dropped here. The store keeps Lauched at 1, which makes the next
    // loadStored a later start that must find 3 and 250 in the store.
    MenuStar::resetStatics();
    MenuStar::loadStored();
    EXPECT_FALSE(MenuStar::FirstTime);
    EXPECT_EQ(MenuStar::Lifes, 3);
    EXPECT_EQ(MenuStar::Gems, 250);
}

TEST_F(Progress, LanguageDefaultsToEnglishAndIsStoredAtOnce) {
    MenuStar::loadStored();
    EXPECT_EQ(MenuStar::languageIndex, 3);
    MenuStar::saveLanguage(21);
    EXPECT_EQ(MenuStar::languageIndex, 21);
    EXPECT_EQ(store().getInt("Language"), 21);
    MenuStar::resetStatics();
    MenuStar::loadStored();
    EXPECT_EQ(MenuStar::languageIndex, 21);
}

// A readable store with damaged numbers: each reads as a sane value, logged once, and the
// store keeps what it holds until the game writes that key itself.
TEST_F(Progress, DamagedNumbersReadAsSaneOnes) {
    // Doubles hold both the whole-number cases and the timer's fractional type; the casts below
    // turn them back into the type each key is stored as.
    struct Case {
        const char* key;
        double stored;
        double read;
    };
    // Timer, lives and level are pulled to the nearest limit (100000 becomes 300, -7 becomes 0),
    // but a bad language falls back to the default 3, since the nearest index would be an
    // arbitrary language.
    const Case cases[] = {{"RestLifeTimer", 1e30, 3600}, {"RestLifeTimer", -5, 0}, {"Lifes", -7, 0},
                          {"Language", 999, 3},          {"Language", 0, 3},       {"Language", 61, 3},
                          {"maxLevel", 100000, 300},     {"maxLevel", -3, 0}};
    for (const Case& c : cases) {
        app::resetProcessState();
        engine::Log::clearRecent();
        // Marks the game as started before; otherwise loadStored would act as on a first start and
        // hand out the starting values.
        store().setInt("Lauched", 1);
        if (std::string_view(c.key) == "RestLifeTimer")
            store().setFloat(c.key, static_cast<float>(c.stored));
        else
            store().setInt(c.key, static_cast<int32_t>(c.stored));
        MenuStar::loadStored();
        double read = std::string_view(c.key) == "RestLifeTimer" ? readFloat(c.key) : readInt(c.key);
        EXPECT_EQ(read, c.read) << c.key << " " << c.stored;
        int warnings = 0;
        // However often loadStored and the read above touched the key, one warning is expected.
        // Matching on the key's name keeps warnings about other keys out of the count.
        for (const std::string& line : engine::Log::recent())
            warnings += line.find(c.key) != std::string::npos && line.find("cannot use") != std::string::npos;
        EXPECT_EQ(warnings, 1) << c.key << " " << c.stored;
        if (std::string_view(c.key) == "RestLifeTimer")
            EXPECT_EQ(store().getFloat(c.key), static_cast<float>(c.stored));
        else
            EXPECT_EQ(store().getInt(c.key), static_cast<int32_t>(c.stored));
    }
    EXPECT_EQ(MenuStar::languageIndex, 3);
    // The real values pass unchanged.
    for (int language : {1, 60, 115}) {
        // 60 and 115 pass although 61 above does not: the valid indexes have a gap, so a plain
        // minimum and maximum check would not be enough.
        store().setInt("Language", language);
        EXPECT_EQ(readInt("Language"), language);
    }
    store().setInt("maxLevel", 300);
    EXPECT_EQ(readInt("maxLevel"), 300);
    store().setInt("Lifes", 20);
    EXPECT_EQ(readInt("Lifes"), 20);
    // The text stops at 1440 minutes, which is 86400 s or one day, so a huge timer cannot overflow
    // the conversion to whole minutes.
    EXPECT_EQ(LIFESAddCounter::remainingText(1e30f), "1440:00");
}

// The cap of 5 applies to the result of an add, not just to the lives added: 20 lives plus 2
// become 5. Spending 5 out of 3 stops at 0.
TEST_F(Progress, LifeOperationsClampAndStore) {
    struct Case {
        int before;
        const char* op;
        int count;
        int after;
    };
    const Case cases[] = {{4, "add", 2, 5},   {20, "add", 2, 5},  {0, "add", 1, 1},    {1, "spend", 1, 0},
                          {0, "spend", 1, 0}, {3, "spend", 5, 0}, {2, "restore", 0, 5}};
    for (const Case& c : cases) {
        MenuStar::Lifes = c.before;
        // No operation can produce -99, so finding it afterwards proves that nothing was written.
        // It also shows that the operations count from the static and not from the store.
        store().setInt("Lifes", -99);
        std::string op = c.op;
        if (op == "add") MenuStar::AddLife(c.count);
        if (op == "spend") MenuStar::SpendLife(c.count);
        if (op == "restore") MenuStar::RestoreLifes();
        EXPECT_EQ(MenuStar::Lifes, c.after) << op << " at " << c.before;
        // Spending with no lives left is the one case that leaves the store untouched.
        bool wrote = !(op == "spend" && c.before == 0);
        EXPECT_EQ(store().getInt("Lifes"), wrote ? c.after : -99) << op << " at " << c.before;
    }
}

// Fractions of a second are cut off, not rounded: 3599.5 s shows 59:59 and not 60:00.
TEST_F(Progress, RemainingTimeText) {
    EXPECT_EQ(LIFESAddCounter::remainingText(3599.5f), "59:59");
    EXPECT_EQ(LIFESAddCounter::remainingText(65.f), "01:05");
    EXPECT_EQ(LIFESAddCounter::remainingText(0.f), "00:00");
}

TEST_F(Progress, DateTextReadsBack) {
    std::string t = dateTimeText(now);
    auto back = parseDateTimeText(t);
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, now);
    for (const char* bad :
         {"", "07/03/2024 14:05", "2024-13-01T00:00:00", "13/45/2024 1:00:00 PM", "yesterday"})
        EXPECT_FALSE(parseDateTimeText(bad)) << bad;
}

struct CounterCase {
    double awaySeconds;
    int lifes;
    float timer;
};

class Regeneration : public Progress {
  protected:
    // Three lives, a stored timer of 1000 s, back after `away` seconds.
    LIFESAddCounter* comeBackAfter(double seconds) {
        // The exit time is stamped before the clock moves and the counter is created after it, so
        // its first frame sees exactly `seconds` of absence.
        MenuStar::Lifes = 3;
        MenuStar::RestLifeTimer = 1000;
        MenuStar::DateOfExit = dateTimeText(now);
        this->away(std::chrono::seconds(static_cast<long>(seconds)));
        auto* c = scene().create("LifesCounter")->addComponent<LIFESAddCounter>();
        step();
        return c;
    }
};

TEST_F(Regeneration, CatchUpOverTheTimeAway) {
    // Starting from 3 lives and 1000 s: 500 s away leaves 500 s and no new life; 1500 s passes the
    // 1000 s, gives one life and starts a full 3600 s period; 7300 s covers 1000 + 3600 and
    // reaches the cap of 5, where the timer rests at 0.
    for (CounterCase c : {CounterCase{500, 3, 500}, CounterCase{1500, 4, 3600}, CounterCase{7300, 5, 0}}) {
        SCOPED_TRACE(c.awaySeconds);
        engine::Engine::get().shutdown();
        auto* counter = comeBackAfter(c.awaySeconds);
        EXPECT_EQ(MenuStar::Lifes, c.lifes);
        // When no life came the key is absent, and the fallback 3 is what gets read.
        EXPECT_EQ(store().getInt("Lifes", 3), c.lifes); // written only when a life came
        // The frame's own tick runs after the catch-up while the countdown runs.
        EXPECT_NEAR(MenuStar::RestLifeTimer, c.timer, 0.05f);
        EXPECT_EQ(counter->startTimer, c.lifes < 5);
        EXPECT_EQ(counter->lifeNumText, std::to_string(c.lifes));
        EXPECT_EQ(counter->text,
                  c.lifes < 5 ? LIFESAddCounter::remainingText(MenuStar::RestLifeTimer) : "FULL");
    }
}

TEST_F(Regeneration, CountdownGrantsOneLifePerPeriodUpToTheCap) {
    MenuStar::Lifes = 4;
    MenuStar::RestLifeTimer = 3;
    MenuStar::DateOfExit = dateTimeText(now);
    auto* c = scene().create("LifesCounter")->addComponent<LIFESAddCounter>();
    // A period of 10 s instead of an hour lets the test run through several of them.
    c->TotalTimeForRestLife = 10;
    steps(130); // a little over two seconds: the timer passes 1 and a life comes
    EXPECT_EQ(MenuStar::Lifes, 5);
    EXPECT_EQ(c->text, "FULL");
    float t = MenuStar::RestLifeTimer;
    // 25 s is more than two periods but no whole number of them, so the timer cannot end on the
    // value it had before.
    steps(60 * 25); // at the cap the timer only cycles
    EXPECT_EQ(MenuStar::Lifes, 5);
    EXPECT_NE(MenuStar::RestLifeTimer, t);
}

TEST_F(Regeneration, UnreadableExitTimeCountsAsNow) {
    MenuStar::Lifes = 2;
    MenuStar::RestLifeTimer = 900;
    MenuStar::DateOfExit = "2024-03-07 14h05"; // another date format
    auto* c = scene().create("LifesCounter")->addComponent<LIFESAddCounter>();
    steps(3);
    EXPECT_TRUE(c->startTimer);
    EXPECT_EQ(MenuStar::Lifes, 2);
    // No time away is charged, only the ticks of the three frames, and the bad text is replaced by
    // a readable one.
    EXPECT_NEAR(MenuStar::RestLifeTimer, 900 - 3 * kFrame, 1e-3);
    EXPECT_EQ(MenuStar::DateOfExit, dateTimeText(now));
    bool warned = false;
    for (auto& l : engine::Log::recent()) warned |= l.find("cannot be read") != std::string::npos;
    EXPECT_TRUE(warned);

    // An empty or zero exit time starts from now as well.
    for (std::string exit : {std::string(), zeroDateTimeText()}) {
        MenuStar::DateOfExit = exit;
        // Clearing the flag makes the same counter run its catch-up again in the next frame. Taken
        // literally, a zero date would be an immense absence and fill up the lives.
        c->startTimer = false;
        step();
        EXPECT_TRUE(c->startTimer);
        EXPECT_EQ(MenuStar::Lifes, 2);
    }
}

TEST_F(Regeneration, PauseAndResumeCatchUp) {
    MenuStar::Lifes = 1;
    MenuStar::RestLifeTimer = 100;
    MenuStar::DateOfExit = dateTimeText(now);
    auto* c = scene().create("LifesCounter")->addComponent<LIFESAddCounter>();
    step();
    // Pausing stamps the exit time. Resuming merely clears startTimer; the life itself is granted
    // by the catch-up in the following frame.
    engine::Engine::get().setApplicationPaused(true);
    EXPECT_EQ(MenuStar::DateOfExit, dateTimeText(now));
    away(200s);
    engine::Engine::get().setApplicationPaused(false);
    EXPECT_FALSE(c->startTimer);
    step();
    EXPECT_EQ(MenuStar::Lifes, 2); // 200 s away passed the 100 s left
    EXPECT_NEAR(MenuStar::RestLifeTimer, 3600, 0.05f);
}

class Inventory : public Progress {
  protected:
    // The component takes its copies while it is being added, so statics, store values and hooks
    // have to be set before this call.
    InitScript* make() {
        auto* o = scene().create("Inventory");
        return o->addComponent<InitScript>();
    }
};

TEST_F(Inventory, CopiesValuesAndReadsBoosts) {
    MenuStar::Gems = 300;
    MenuStar::Lifes = 25;
    MenuStar::DateOfExit = "2024-03-07T10:00:00";
    store().setFloat("RestLifeTimer", 42.5f);
    store().setInt("ColorBallBoost", 2);
    float music = -1, effects = -1;
    store().setInt("Music", 1);
    // The hook captures locals by reference, so it is removed before they go out of scope. The
    // initial -1 tells a call with volume 0 from no call at all.
    InitScript::setVolumes = [&](float m, float e) { music = m, effects = e; };
    auto* inv = make();
    InitScript::setVolumes = nullptr;
    EXPECT_EQ(InitScript::Instance, inv);
    EXPECT_EQ(InitScript::Gems, 300);
    EXPECT_EQ(InitScript::RestLifeTimer, 42.5f);
    EXPECT_EQ(InitScript::DateOfExit, "2024-03-07T10:00:00");
    EXPECT_EQ(inv->ColorBallBoost, 2);
    EXPECT_EQ(inv->FireBallBoost, 0);
    EXPECT_EQ(music, 1.f);
    EXPECT_EQ(effects, 0.f);
    // The copy of the lives is clamped to 20 when read.
    EXPECT_EQ(inv->GetLife(), 20);
    EXPECT_EQ(store().getInt("Lifes"), 20);
}

TEST_F(Inventory, BoostsAndGold) {
    MenuStar::Gems = 500;
    auto* inv = make();
    std::vector<BoostType> applied;
    InitScript::applyBoost = [&](BoostType t) { applied.push_back(t); };

    // The last argument is the price of the whole purchase, not of one piece: three for 100 take
    // 500 down to 400.
    inv->BuyBoost(BoostType::FiveBallsBoost, 3, 100);
    EXPECT_FALSE(store().has("FiveBallsBoost")); // five more moves are never stored
    EXPECT_EQ(InitScript::Gems, 400);
    EXPECT_EQ(MenuStar::Gems, 400);
    EXPECT_EQ(store().getInt("Gems"), 400); // the spend is stored at once

    inv->BuyBoost(BoostType::FireBallBoost, 2, 150);
    EXPECT_EQ(store().getInt("FireBallBoost"), 2);
    EXPECT_EQ(inv->FireBallBoost, 2);
    EXPECT_EQ(MenuStar::Gems, 250);

    inv->SpendBoost(BoostType::FireBallBoost);
    inv->SpendBoost(BoostType::FiveBallsBoost); // always the stored count minus one
    EXPECT_TRUE(inv->BoostActivated);
    EXPECT_EQ(inv->FireBallBoost, 1);
    EXPECT_EQ(store().getInt("FiveBallsBoost"), -1);
    EXPECT_EQ(applied, (std::vector<BoostType>{BoostType::FireBallBoost, BoostType::FiveBallsBoost}));
    InitScript::applyBoost = nullptr;
}

// Counters at the limits of a stored whole number stay there: gold never wraps into a debt, a
// spend never wraps into riches.
TEST_F(Inventory, CountersStopAtTheirLimits) {
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max(), kMin = std::numeric_limits<int32_t>::min();
    MenuStar::Gems = kMax;
    InitScript::Gems = kMax;
    progress::changeGold(56);
    EXPECT_EQ(MenuStar::Gems, kMax);
    EXPECT_EQ(InitScript::Gems, kMax);
    EXPECT_EQ(store().getInt("Gems"), kMax);
    // Widening the first factor makes the product 64-bit; in 32 bits it would overflow before
    // changeGold could limit it.
    progress::changeGold(int64_t{kMax} * 3); // a reward doubled by a video, on a huge base
    EXPECT_EQ(store().getInt("Gems"), kMax);

    auto* inv = make();
    // Gold sits 10 above the minimum, so a price of 100 would pass it by 90 and wrap to a large
    // positive number without the limit.
    MenuStar::Gems = InitScript::Gems = kMin + 10;
    inv->BuyBoost(BoostType::FireBallBoost, 1, 100);
    EXPECT_EQ(MenuStar::Gems, kMin);
    EXPECT_EQ(InitScript::Gems, kMin);
    store().setInt("ColorBallBoost", kMin);
    inv->SpendBoost(BoostType::ColorBallBoost);
    EXPECT_EQ(store().getInt("ColorBallBoost"), kMin);

    MenuStar::Lifes = 3;
    MenuStar::AddLife(kMax);
    EXPECT_EQ(MenuStar::Lifes, MenuStar::CapOfLife);
    MenuStar::SpendLife(kMax);
    EXPECT_EQ(MenuStar::Lifes, 0);
}

TEST_F(Inventory, SpendLifeAndLevelPick) {
    MenuStar::Lifes = 1;
    auto* inv = make();
    inv->SpendLife(1);
    EXPECT_EQ(InitScript::Lifes, 0);
    EXPECT_EQ(store().getInt("Lifes"), 0);
    // The store is set apart from the static 0 on purpose: a spend that wrote anything would
    // replace the 7.
    store().setInt("Lifes", 7);
    inv->SpendLife(1); // nothing at 0
    EXPECT_EQ(store().getInt("Lifes"), 7);

    // Level 3 gives target 1 and level 4 would give 0, so a target still at 1 after the second
    // pick shows that the hidden inventory did not hear it.
    InitScript::targetOfLevel = [](int level) { return level % 2; };
    LevelSelected::raise(3);
    EXPECT_EQ(inv->currentTarget, 1);
    inv->gameObject().setActive(false); // a hidden inventory no longer listens
    LevelSelected::raise(4);
    EXPECT_EQ(inv->currentTarget, 1);
    InitScript::targetOfLevel = nullptr;
}

} // namespace
