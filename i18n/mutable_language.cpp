/*
 * Hands the number in MenuStar::languageIndex to the free lookup functions and returns their text
 * as it is. Table keys also get a TableState built for the call, so their counts are as fresh as
 * their language.
 */
#include "i18n/mutable_language.h"

#include "i18n/tip_words.h"
#include "progress/menu_star.h"

namespace i18n {

TableState MutableLanguage::currentState() {
    TableState state;
    // languageIndex is static and can be read without an instance; these two counts need one.
    if (const progress::MenuStar* m = progress::MenuStar::Instance) {
        state.maxLevel = m->maxLevel;
        state.surplusAdCount = m->surplusAdCount;
    }
    return state;
}

std::string MutableLanguage::translateLanguage(std::string_view key) {
    return translate(key, progress::MenuStar::languageIndex, currentState());
}

std::string MutableLanguage::translateLabelled(std::string_view key, std::string_view value) {
    return labelled(translateLanguage(key), value, progress::MenuStar::languageIndex);
}

std::string MutableLanguage::tip(std::string_view englishLine) {
    return tipLine(englishLine, progress::MenuStar::languageIndex);
}

std::string MutableLanguage::privacyOptions() {
    return privacyOptionsCaption(progress::MenuStar::languageIndex);
}

} // namespace i18n
