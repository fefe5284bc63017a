#include "i18n/mutable_language.h"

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
    return translate(key, progress::MenuStar::languageIndex, currentState());
}

} // namespace i18n
