#include "progress/money_list.h"

#include <cctype>
#include <charconv>
#include <cstdint>
#include <map>

#include "engine/core/log.h"
#include "engine/core/resources.h"

namespace progress {

namespace {
constexpr std::array<std::string_view, 60> kNames{"Jepenese",
                                                  "Korea",
                                                  "English",
                                                  "Russia",
                                                  "Brazil",
                                                  "Indonesia",
                                                  "Philippines",
                                                  "Thailand",
                                                  "Mexico",
                                                  "Vietnam",
                                                  "English",
                                                  "English",
                                                  "Turkey",
                                                  "Egypt",
                                                  "India",
                                                  "Pakistan",
                                                  "Bengal",
                                                  "SouthAfrica",
                                                  "Nigeria",
                                                  "Colombia",
                                                  "Argentina",
                                                  "SaudiArabia",
                                                  "UnitedArabEmirates",
                                                  "Ethiopia",
                                                  "Kenya",
                                                  "Ghana",
                                                  "English",
                                                  "Italy",
                                                  "Netherlands",
                                                  "Romania",
                                                  "Greece",
                                                  "Poland",
                                                  "Sweden",
                                                  "Qatar",
                                                  "Kuwait",
                                                  "English",
                                                  "Switzerland",
                                                  "English",
                                                  "Norway",
                                                  "English",
                                                  "Denmark",
                                                  "English",
                                                  "English",
                                                  "Peru",
                                                  "Ecuador",
                                                  "Malaysia",
                                                  "Chile",
                                                  "CzechRepublic",
                                                  "Hungary",
                                                  "Venezuela",
                                                  "Uzbekistan",
                                                  "Kyrgyzstan",
                                                  "Kazakhstan",
                                                  "Ukraine",
                                                  "Morocco",
                                                  "Algeria",
                                                  "Uruguay",
                                                  "Paraguay",
                                                  "Bolivia",
                                                  "Taiwan"};
} // namespace

const std::array<std::string_view, 60>& moneyListNames() {
    return kNames;
}

std::vector<std::string> splitMoneyList(std::string_view text) {
    std::vector<std::string> out;
    std::size_t start = 0;
    while (true) {
        std::size_t end = text.find('\n', start);
        std::string_view line = text.substr(start, end == text.npos ? text.npos : end - start);
        line = line.substr(0, line.find('\r'));
        line = line.substr(0, line.find(' '));
        out.emplace_back(line);
        if (end == text.npos) break;
        start = end + 1;
    }
    return out;
}

std::vector<std::string> readMoneyList(std::string_view listName) {
    // Shipped resources do not change while the game runs: every scene that shows money reads
    // the sixty lists, so each is read once per data directory.
    static std::map<std::string, std::vector<std::string>, std::less<>> read;
    static uint64_t readFrom = engine::Resources::generation();
    if (readFrom != engine::Resources::generation()) {
        read.clear();
        readFrom = engine::Resources::generation();
    }
    if (auto it = read.find(listName); it != read.end()) return it->second;
    std::string name = "MoneyList/" + std::string(listName);
    auto text = engine::Resources::loadText(name);
    if (!text) text = engine::Resources::loadText(name);
    if (!text) {
        engine::Log::warn("the currency list {} is missing; its amounts count as 0", name);
        return {};
    }
    return read.emplace(std::string(listName), splitMoneyList(*text)).first->second;
}

std::optional<double> parseMoneyAmount(std::string_view entry) {
    // Digits, at most one ".", digits on at least one side of it; nothing else.
    bool digit = false, point = false;
    for (char c : entry) {
        if (std::isdigit(static_cast<unsigned char>(c)))
            digit = true;
        else if (c == '.' && !point)
            point = true;
        else
            return std::nullopt;
    }
    if (!digit) return std::nullopt;
    double v = 0;
    auto [p, ec] = std::from_chars(entry.data(), entry.data() + entry.size(), v, std::chars_format::fixed);
    if (ec != std::errc{} || p != entry.data() + entry.size()) return std::nullopt;
    return v;
}

} // namespace progress
