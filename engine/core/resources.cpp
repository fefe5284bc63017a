#include "engine/core/resources.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace engine {
namespace {
std::filesystem::path& dir() {
    static std::filesystem::path d = [] {
        if (const char* env = std::getenv("QUILLORY_DATA_DIR"); env && *env)
            return std::filesystem::path(env);
        std::error_code ec;
        auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
        if (!ec) {
            for (auto p = exe.parent_path(); !p.empty() && p != p.root_path(); p = p.parent_path())
                if (std::filesystem::is_directory(p / "data" / "Levels", ec)) return p / "data";
        }
#ifdef QUILLORY_DATA_DIR
        return std::filesystem::path(QUILLORY_DATA_DIR);
#else
        return std::filesystem::path("data");
#endif
    }();
    return d;
}
} // namespace

void Resources::setDataDir(std::filesystem::path d) {
    dir() = std::move(d);
    ++generation_;
}
const std::filesystem::path& Resources::dataDir() {
    return dir();
}

std::optional<std::filesystem::path> Resources::locate(std::string_view name) {
    if (name.empty() || name.find("..") != std::string_view::npos || name.front() == '/') return std::nullopt;
    std::error_code ec;
    std::filesystem::path base = dir() / std::filesystem::path(std::string(name));
    for (const char* ext : {".txt", ".svg", ".png", ""}) {
        std::filesystem::path p = base;
        p += ext;
        if (std::filesystem::is_regular_file(p, ec)) return p;
    }
    return std::nullopt;
}

std::optional<std::string> Resources::loadText(std::string_view name) {
    auto p = locate(name);
    if (!p) return std::nullopt;
    return readFile(*p);
}

std::optional<std::string> readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream ss;
    ss << in.rdbuf();
    if (in.bad()) return std::nullopt;
    return ss.str();
}

} // namespace engine

#include "engine/core/report.h"

namespace engine {
std::string jsonString(const std::string& text) {
    std::string out = "\"";
    for (unsigned char c : text) {
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (c < 0x20) {
                char buf[8];
                std::snprintf(buf, sizeof buf, "\\u%04x", c);
                out += buf;
            } else {
                out += static_cast<char>(c);
            }
        }
    }
    return out + "\"";
}
} // namespace engine
