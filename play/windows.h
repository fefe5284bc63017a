#pragma once
// What the windows of every scene share: the names they go by under "Canvas", the input mask
// over the field while one is up, and the click they open and close with.
#include <array>
#include <string_view>

namespace play {

// The windows, by the names of their objects under "Canvas".
inline constexpr std::string_view kReadyToPlayWindow = "readyToPlay"; // the level info window
inline constexpr std::string_view kEnergyWindow = "physicalLess";
inline constexpr std::string_view kRatingWindow = "scoreView";
inline constexpr std::string_view kSettingsWindow = "NewGameSet";
inline constexpr std::string_view kTutorialWindow = "Tutorial";
inline constexpr std::string_view kPreTutorialWindow = "PreTutorial";
inline constexpr std::string_view kLanguageWindow = "NewGameLanguage";
// The level-end windows: the money window of a won level, the gold window of a won level
// ("N gold at once, 3 × N after a video"), the out-of-moves window of a lost level.
inline constexpr std::string_view kMoneyWindow = "gameMoneyView";
inline constexpr std::string_view kGoldWindow = "NewMenuComplete";
inline constexpr std::string_view kOutOfMovesWindow = "MenuGameOver";
// The gold window of the boosts, the wallet and the card window.
inline constexpr std::string_view kGoldShopWindow = "gameGoldView";
inline constexpr std::string_view kWalletWindow = "walletMoney";
inline constexpr std::string_view kCardWindow = "DoubleReward";
// The small message box of the map (not a window of its own for the back key).
inline constexpr std::string_view kMessageBox = "windView";

// Every window the back key and the dump know, in the order they lie on the canvas.
inline constexpr std::array<std::string_view, 14> kWindowNames{
    kReadyToPlayWindow, kEnergyWindow,   kRatingWindow, kSettingsWindow, kTutorialWindow,
    kPreTutorialWindow, kLanguageWindow, kMoneyWindow,  kGoldWindow,     kOutOfMovesWindow,
    kGoldShopWindow,    kWalletWindow,   kCardWindow,   kMessageBox};

// The level controller's input mask (no aiming, no shot while a window covers the field), when
// there is a controller.
void inputMask(bool on);
// The click of a button or of a window opening or closing.
void clickSound();
// A modal window was shown (true) or hidden: the mask follows it and the click plays.
void modalWindow(bool shown);
// Shows or hides a child of "Canvas" by name; false when the scene has none.
bool showCanvasChild(std::string_view name, bool shown);

} // namespace play
