#pragma once
// The reward, cash-out and balance windows of the game scene, under its "Canvas": the gold
// window "NewMenuComplete", the money window "gameMoneyView", the out-of-moves window
// "MenuGameOver", the gold window of the boosts "gameGoldView", the wallet "walletMoney", the
// card window "DoubleReward", and the balance display "MenuPhysicalMoney" under the top bar.
// Every button is an object named after the handler it calls (`gameEndAddGold`,
// `dismissView` …), so a script taps "NewMenuComplete/dismissView".
#include <string>
#include <string_view>

namespace engine {
class GameObject;
class Scene;
} // namespace engine
namespace i18n {
class MultilinguaScript;
} // namespace i18n

namespace scenes {

// The per-language pictures: the currency coin, the currency picture in its two variants and
// the two payment cards of language number 1 to 60.
// Countries that share a currency share its pictures ("eur", "usd" …; 115 is India's "inr").
enum class CurrencyArt { Coin, Note, NoteB, CardA, CardB };
std::string currencyArt(CurrencyArt kind, int languageIndex);
// The short name of the currency of a language number ("jpy" for 1, "eur" for 11); "usd" for a
// number that is no language.
std::string_view currencyCode(int languageIndex);

// The templates of the flights: "Prefabs/flyMoney" (a coin) and "Prefabs/levelStar" (a star).
void defineRewardTemplates();

// Builds every window (hidden) and the balance display on the canvas. The balance display is
// built last, so that the coins flying to it pass in front of the windows.
void buildRewardWindows(engine::Scene& scene, engine::GameObject* canvas);

// The scene's "Multilingua" holder: the currency pictures of every language, which the balance
// display, the flights and the wallet take the player's currency from.
i18n::MultilinguaScript* buildCurrencyPictures(engine::Scene& scene);

// A balance display for any scene: its parent is placed so that the balance stands at `at`
// (canvas units of the parent); opens `wallet` and `cardWindow` (either may be null).
engine::GameObject* buildBalanceDisplay(engine::Scene& scene, engine::GameObject* parent, float x, float y,
                                        engine::GameObject* wallet, engine::GameObject* cardWindow);

} // namespace scenes
