#pragma once
// The money window of a won level ("gameMoneyView"), opened instead of the gold window while
// the money economy is shown: it credits the gold reward and, on a level's first win, the
// level's amount of the player's currency, offers a video that triples the gold (never the
// money) and, on closing, flies the coins to the balance before the map opens.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "rewards/window_support.h"

namespace engine::ui {
class Image;
class Text;
} // namespace engine::ui

namespace rewards {

class NewGameMoney : public engine::Behaviour {
  public:
    std::vector<std::string> moneyCountry, moneyCountry2; // currency pictures per language 1 to 60
    engine::Ref<engine::ui::Image> englishImage;          // shows the currency picture
    engine::Ref<engine::GameObject> windView;
    engine::Ref<engine::ui::Text> windText;
    engine::Ref<engine::ui::Text> moneyText;     // the amount credited
    engine::Ref<engine::ui::Text> goldText;      // "+" N
    engine::Ref<engine::ui::Text> tapText;       // tap to continue
    engine::Ref<engine::ui::Text> detailText;    // levels left to get more
    engine::Ref<engine::GameObject> flyMoneyObj; // carries the balance display
    int32_t rewardInt = 0;
    float moneyFloat = 0;     // the money of this level
    float saveMoneyValue = 0; // the balance after this credit

    static constexpr double kFlightSeconds = 1.5;
    static constexpr double kLeaveSeconds = 0.5;

    void showAdAction();
    void dismissView();
    void emptyAction() {}
    void multipleReward(int n);
    void gameEndAction();

    // The currency picture for the stored card choice: the second variant when it names card B.
    static const std::string& pictureFor(const std::vector<std::string>& first,
                                         const std::vector<std::string>& second, std::string_view rewardStr,
                                         int languageIndex);

    void onEnable() override;
    void start() override;
    void onDisable() override;

  private:
    engine::Task closeSequence();
    bool closing_ = false;
};

// The sum of the amounts of levels 1 to `level` in the US-dollar list, for the balance event.
double englishTotal(int level);

} // namespace rewards
