#pragma once
// A short notice over the window's frame ("Recording saved"): a dark box with one line of text
// near the bottom, gone after a few seconds. It is drawn over the game, not in its scene, so
// recordings and replays never see it.
#include <string>

namespace app {

void showToast(const std::string& text, double seconds = 2.5);

} // namespace app
