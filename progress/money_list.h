#pragma once
// The currency lists: one money amount per level for each country, shipped as the text
// resources "MoneyList/<name>". One entry a line; a line ends at its first carriage return or
// blank, so "0.25 first level" and "0.25\r" are both the entry "0.25".
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace progress {

// The entries of a list text: split at every line feed (a final line feed gives a final empty
// entry), each line cut at its first carriage return and then at its first blank.
std::vector<std::string> splitMoneyList(std::string_view text);

// Loads "MoneyList/" + listName (a second attempt when the first fails) and splits it. A list
// that cannot be loaded is logged and reads as empty. A list read is kept until the data
// directory changes.
std::vector<std::string> readMoneyList(std::string_view listName);

// An entry as an amount. The lists are written in one notation for every device: decimal
// digits with "." as the decimal mark and no grouping ("1250.5", "0.25"), so a device whose
// decimal mark is a comma or an Arabic separator reads 0.25 and never 25. nullopt for an entry
// that is not such a number (the empty entry included).
std::optional<double> parseMoneyAmount(std::string_view entry);

// The list name read for each language number 1 to 60, in order.
const std::array<std::string_view, 60>& moneyListNames();

} // namespace progress
