#pragma once
// The money balance display `MenuPhysicalMoney`: a coin of the player's currency, a background
// and the balance, shown only while the money economy is switched on. It recomputes the
// balance from the currency lists whenever the language changed since it last looked (so on
// its first frame too), opens the wallet and the card window, flies twenty coins to the
// balance when the money window closes and, in the game scene, flies a star to the score
// bar each time the score passes one of the level's star thresholds.
#include <cstdint>
#include <string>

#include "engine/core/behaviour.h"
#include "engine/core/math.h"

namespace engine::ui {
class Text;
}
namespace i18n {
class MultilinguaScript;
}

namespace rewards {

// The balance computed from a total: at most seven significant digits as text, that text cut
// to its first seven characters and read back (1234.5678 gives 1234.56).
double sevenDigitBalance(double total);

class MenuPhysicalMoney : public engine::Behaviour {
  public:
    engine::Ref<i18n::MultilinguaScript> multilingua; // the coin pictures
    engine::Ref<engine::GameObject> moneyImage;       // the coin picture
    engine::Ref<engine::ui::Text> moneylText;         // the balance
    engine::Ref<engine::GameObject> moneyBg;
    engine::Ref<engine::GameObject> doubleRewardBut;  // may be absent
    engine::Ref<engine::GameObject> doubleRewardView; // may be absent
    int32_t index = 0;                                // the language last applied
    bool showMoney = false;                           // the switch last applied

    std::string coinTemplate = "Prefabs/flyMoney";
    std::string starTemplate = "Prefabs/levelStar";
    static constexpr int kCoins = 20;
    static constexpr engine::Vec3 kCoinTarget{-60, 658, 0}; // the balance, in the parent's space

    void showMoneyView(engine::GameObject* wallet);
    void showDoubleView();
    void createMoenyFly();
    void createStarFly(engine::Vec3 position);
    void addTotalMoeny();
    void flyEnd(engine::GameObject* coin);

    void start() override;
    void update() override;

  private:
    void showParts(bool on);
    void showCoinPicture();
    void starFlights();
    engine::GameObject* flightParent();
    // The balance and language the label was last written for: the line is made again only
    // when one of them changes.
    double shownBalance_ = -1;
    int32_t shownLanguage_ = -1;
    std::string shownText_;
};

// One flying coin: it only picks its picture.
class FlyMoney : public engine::Behaviour {
  public:
    engine::Ref<i18n::MultilinguaScript> multilingua;
    void changeImage();
};

} // namespace rewards
