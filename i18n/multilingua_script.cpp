/*
 * Finds a currency icon by language number, with a bounds check on both ends.
 */
#include "i18n/multilingua_script.h"

namespace i18n {

const std::string& MultilinguaScript::moneyImageFor(int languageIndex) const {
    // Static, because the function returns a reference that must outlive the call.
    static const std::string none;
    int i = entryFor(languageIndex);
    if (i < 0 || i >= static_cast<int>(moneyImages.size())) return none;
    return moneyImages[static_cast<std::size_t>(i)];
}

} // namespace i18n
