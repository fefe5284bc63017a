/*
 * Moves whole files between disk and memory, checking kind and size before a read and folding a
 * failure at any stage of a write into one result.
 */
#include "tools/levelgen/files.h"

#include <cstdio>
#include <fstream>

namespace levelgen {

std::variant<std::string, std::string> readInput(const std::filesystem::path& file, std::uintmax_t limit) {
    using Result = std::variant<std::string, std::string>;
    // Both alternatives are strings, so only the index tells a text (0) from a message (1).
    auto problem = [](std::string why) { return Result(std::in_place_index<1>, std::move(why)); };
    std::error_code ec;
    auto status = std::filesystem::status(file, ec);
    if (ec || !std::filesystem::exists(status)) return problem("there is no file " + file.string());
    if (!std::filesystem::is_regular_file(status)) return problem(file.string() + " is not a regular file");
    auto size = std::filesystem::file_size(file, ec);
    if (ec || size > limit)
        return problem(file.string() + " is larger than " + std::to_string(limit) + " bytes");
    std::ifstream in(file, std::ios::binary);
    if (!in) return problem("cannot read " + file.string());
    std::string text(static_cast<std::size_t>(size), '\0');
    in.read(text.data(), static_cast<std::streamsize>(size));
    if (in.bad()) return problem("cannot read " + file.string());
    // A file that shrank after its size was taken yields fewer bytes, and the zero padding is cut
    // off here.
    text.resize(static_cast<std::size_t>(in.gcount()));
    return Result(std::in_place_index<0>, std::move(text));
}

bool writeOutput(const std::filesystem::path& file, const std::string& text) {
    std::FILE* f = std::fopen(file.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    ok = std::fflush(f) == 0 && ok;
    // The call stands before `&& ok` so that the file is closed even after a failed write.
    ok = std::fclose(f) == 0 && ok;
    return ok;
}

} // namespace levelgen
