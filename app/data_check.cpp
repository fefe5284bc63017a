/*
 * Checks the data folder by looking for the files the game will ask for, without opening them.
 * missingData builds the expected names from the level count and the currency list names, runs
 * both sets through one local check, then looks for a picture, and joins what it gathered into a
 * single line.
 */
#include "app/data_check.h"

#include <vector>

#include "engine/core/report.h"
#include "progress/keys.h"
#include "progress/money_list.h"

namespace app {

std::optional<std::string> missingData(const std::filesystem::path& dir) {
    namespace fs = std::filesystem;
    // Passed to the filesystem calls so that an unreadable path counts as missing instead of
    // throwing.
    std::error_code ec;
    std::string where = engine::quoteInput(dir.string());
    if (!fs::is_directory(dir, ec))
        return "no data folder at " + where +
               " (the levels, currency lists and art; QUILLORY_DATA_DIR names one)";
    std::vector<std::string> parts; // what the line names
    // A folder's missing files: the folder itself when all are missing, else the first few.
    auto check = [&](const std::vector<std::string>& files, const std::string& folder,
                     const std::string& whole) {
        std::vector<std::string> missing;
        // An installed game's files go without their ".txt", as the game finds them either way.
        for (const auto& f : files)
            if (!fs::is_regular_file(dir / folder / (f + ".txt"), ec) &&
                !fs::is_regular_file(dir / folder / f, ec))
                missing.push_back(folder + "/" + f + ".txt");
        if (missing.empty()) return;
        // Reached only with something missing, so an empty list of files never counts as a whole
        // folder gone.
        if (missing.size() == files.size()) {
            parts.push_back(whole);
            return;
        }
        // Five missing levels give three names and then "2 more in Levels/".
        for (std::size_t i = 0; i < missing.size() && i < 3; ++i) parts.push_back(missing[i]);
        if (missing.size() > 3)
            parts.push_back(std::to_string(missing.size() - 3) + " more in " + folder + "/");
    };
    std::vector<std::string> levels, lists;
    for (int n = 1; n <= progress::kLevelCount; ++n) levels.push_back(std::to_string(n));
    for (std::string_view name : progress::moneyListNames()) lists.push_back(std::string(name));
    check(levels, "Levels", "the levels (Levels/)");
    check(lists, "MoneyList", "the currency lists (MoneyList/)");
    bool art = false;
    // Without an art folder the iterator is already at its end, so art stays false.
    for (const auto& e : fs::directory_iterator(dir / "art", ec)) {
        auto ext = e.path().extension();
        if (ext == ".svg" || ext == ".png") {
            art = true;
            break;
        }
    }
    if (!art) parts.push_back("the pictures (art/)");
    if (parts.empty()) return std::nullopt;
    std::string list;
    // Two parts read "a and b", three read "a, b and c"; a single part gets no separator.
    for (std::size_t i = 0; i < parts.size(); ++i)
        list += (i == 0 ? "" : i + 1 == parts.size() ? " and " : ", ") + parts[i];
    return "the data folder " + where + " lacks " + list;
}

} // namespace app
