#pragma once
// The two cash-out windows, opened from the balance display while the money economy is shown.
// Neither moves any money.
//
// `DoubleReward`, the card window: the player picks card A or B of the current language and
// the choice is stored at once as "rewardStr" (language number and letter, "3B"); it opens on
// its confirmation view when the stored choice belongs to the current language, else on the
// choice view.
//
// `walletMoney`, the wallet: the balance in the player's currency with the currency picture;
// "Withdraw" only shows the withdrawal rule for 1.5 s; closing it shows an interstitial.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "rewards/window_support.h"

namespace engine::ui {
class Image;
class Text;
} // namespace engine::ui
namespace i18n {
class MultilinguaScript;
}

namespace rewards {

class DoubleReward : public engine::Behaviour {
  public:
    std::vector<std::string> rewardPlanA, rewardPlanB; // card A and card B per language 1 to 60
    engine::Ref<engine::GameObject> chooseView, cardView, cardBut;
    engine::Ref<engine::ui::Text> chooseTitle, chooseContent, chooseOR, chooseButText1, chooseButText2,
        chooseTap;
    engine::Ref<engine::ui::Text> cardTitle, cardContent, cardButText, cardTap;
    engine::Ref<engine::ui::Image> chooseImageA, chooseImageB, cardImage;
    int32_t countryIndex = 0; // languageIndex mod 100, minus 1

    // The button under a card: position "A" or "B".
    void chooseButAction(const std::string& position);
    void changeButAction();
    void dismissAction();

    void onEnable() override;
    void onDisable() override;

  private:
    const std::string& card(const std::vector<std::string>& plan) const;
    void showCardFor(std::string_view rewardStr);
};

class walletMoney : public engine::Behaviour {
  public:
    engine::Ref<i18n::MultilinguaScript> multilingua; // the currency pictures
    engine::Ref<engine::ui::Image> englishImage;
    engine::Ref<engine::ui::Text> moneyText, butText, tapText, moreText, withdrawalText;
    engine::Ref<engine::GameObject> windObject; // the withdrawal notice
    engine::Ref<engine::ui::Text> windText;

    static constexpr double kNoticeSeconds = 1.5;

    void walletButAction();
    void dissmissMask();
    void enmtyAction() {}

    // The picture box of the currency picture: Vietnam's dong is square.
    struct PictureBox {
        engine::Vec2 size, at;
    };
    static PictureBox pictureBox(int languageIndex);

    void onEnable() override;
    void onDisable() override;

  private:
    void showRuleLine(bool shown);
};

} // namespace rewards
