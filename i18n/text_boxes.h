#pragma once
// The boxes the game's texts are drawn in, canvas units of the 720 × 1280 screen: every window
// gives each of its labels at least this box and this font, so that every text of every
// language fits (the render test lays them all out in these boxes). A label shrinks its font
// from `size` down to `minSize` when its text is long (best fit).
#include <string_view>

#include "engine/text/layout.h"

namespace i18n {

struct TextBox {
    float width = 0, height = 0;
    float size = 32;    // font size
    float minSize = 20; // best fit may shrink to this
    bool wrap = false;  // lines break at the box's width (else only at explicit breaks)
    bool bold = false;
};

namespace boxes {

// Captions of buttons with an icon beside them (settings: return, retry, menu, language).
inline constexpr TextBox kSettingsButton{220, 56, 34, 20, false, true};
// Underlined links of the settings window (privacy policy, terms of use).
inline constexpr TextBox kSettingsLink{300, 44, 28, 16, false, false};
// Window titles (the chooser's "choose language", card window, consent prompt, rating).
inline constexpr TextBox kWindowTitle{520, 70, 44, 26, false, true};
// The tap-to-continue line under a window.
inline constexpr TextBox kTapLine{600, 44, 30, 18, false, false};
// Captions of the big buttons of a window (play, receive, continue, withdraw, choose, change).
inline constexpr TextBox kWindowButton{230, 64, 38, 22, false, true};
// The level title of the level-info window ("Level" + ":" + the level).
inline constexpr TextBox kLevelTitle{400, 70, 46, 26, false, true};
// The best score line of the level-info window ("Best" + ":" + the score).
inline constexpr TextBox kBestLine{400, 50, 34, 20, false, false};
// A money amount with its currency (wallet, money window).
inline constexpr TextBox kMoneyAmount{380, 70, 48, 26, false, true};
// One-line notes of the money windows ("levels left to get more", "Remaining times").
inline constexpr TextBox kNoteLine{560, 48, 30, 16, false, false};
// The wallet's withdrawal rule and notice, up to two lines.
inline constexpr TextBox kWithdrawRule{560, 96, 30, 16, true, false};
// The small message box (failed video, no videos left today).
inline constexpr TextBox kMessage{520, 130, 32, 18, true, false};
// The card window's two-line contents.
inline constexpr TextBox kCardContent{560, 110, 32, 18, false, false};
// The word between the two cards.
inline constexpr TextBox kCardOr{110, 50, 34, 18, false, true};
// The loading screen's agreement line.
inline constexpr TextBox kAgreementLine{640, 70, 26, 14, true, false};
// The consent prompt's question and its two answers.
inline constexpr TextBox kConsentContent{560, 300, 32, 18, true, false};
inline constexpr TextBox kConsentYes{230, 64, 38, 22, false, true};
inline constexpr TextBox kConsentNo{230, 50, 32, 18, false, false};
// The tracking explanation.
inline constexpr TextBox kTrackingTitle{520, 64, 44, 26, false, true};
inline constexpr TextBox kTrackingLine{580, 56, 32, 18, true, true};
inline constexpr TextBox kTrackingText{600, 200, 28, 16, false, false};
inline constexpr TextBox kTrackingNote{580, 90, 28, 16, true, false};
// The language chooser's title, on the title ribbon.
inline constexpr TextBox kChooserTitle{440, 64, 42, 24, false, true};
// The caption under the moves counter of the head-up display, inside its round badge.
inline constexpr TextBox kHudCaption{80, 22, 16, 13, false, true};
// A row of the language chooser: the language's own name.
inline constexpr TextBox kChooserName{360, 48, 32, 20, false, true};

} // namespace boxes

// The box of a key of the translation table where it is shown, and what its window puts
// after it in the same label ("level" is followed by ":" and the level); a key that is not
// in the table gets the message box.
struct KeyBox {
    TextBox box;
    std::string_view suffix;
};
KeyBox boxForKey(std::string_view key);

// The text style of a box for a language number: size, best fit, wrapping, weight, and the
// language (which picks the fonts).
engine::text::TextStyle styleFor(const TextBox& box, int languageIndex);

} // namespace i18n
