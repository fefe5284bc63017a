#pragma once
// The per-language pictures a scene sets: the currency icon of each language and two further
// picture lists of the money windows. A holder only: the windows read the lists.
#include <string>
#include <vector>

#include "engine/core/behaviour.h"

namespace i18n {

class MultilinguaScript : public engine::Behaviour {
  public:
    std::vector<std::string> moneyImages;   // currency icon per language number 1 to 60 (entry L − 1)
    std::vector<std::string> moneyCountry;  // currency pictures per language number 1 to 60
    std::vector<std::string> moneyCountry2; // their second variant

    // The entry of a picture list for a language number: (L mod 100) − 1, so 115 takes India's.
    static int entryFor(int languageIndex) { return languageIndex % 100 - 1; }
    // The currency icon of a language number; "" when the list has no such entry.
    const std::string& moneyImageFor(int languageIndex) const;
};

} // namespace i18n
