#pragma once
// Every text the game shows in one language, each with the box it is drawn in: the keys of the
// translation table (with what their windows add after them) and the texts of the card window,
// the agreement line, the consent prompt, the tracking explanation, the rating window and the
// language chooser. The render test and the contact sheet walk it.
#include <string>
#include <vector>

#include "i18n/text_boxes.h"
#include "i18n/translation_table.h"

namespace i18n {

struct CatalogText {
    std::string name; // "key:Tap to continue", "card.chooseTitle", "agreement" …
    std::string text; // as the label gets it (the agreement line with its link markup)
    TextBox box;
};

std::vector<CatalogText> textCatalog(int languageIndex, const TableState& state = {});

} // namespace i18n
