#include "i18n/mutable_language.h"

#include "i18n/tip_words.h"
#include "progress/menu_star.h"

namespace i18n {

TableState MutableLanguage::currentState() {
    TableState state;
    if (const progress::MenuStar* m = progress::MenuStar::Instance) {
        state.maxLevel = m->maxLevel;
        state.surplusAdCount = m->surplusAdCount;
    }
    return state;
}

std::string MutableLanguage::translateLanguage(std::string_view key) {
    std::string text = translate(key, progress::MenuStar::languageIndex, currentState());
    // The tip lines of the first levels have a table of their own.
    return text.empty() ? tipLine(key, progress::MenuStar::languageIndex) : text;
}

} // namespace i18n
