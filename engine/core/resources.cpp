/*
 * Finds and reads the game's data files, and makes text fit for JSON and for messages. Loading
 * goes from a name through locate, which tries it under the data folder, to readFile and its size
 * limit. The folder is shared by all lookups: it is chosen at first use, and setDataDir replaces
 * it for later ones. On the text side, jsonString and escapeControls both step through their input
 * with utf8SequenceAt, which decides whether bytes are copied or escaped.
 */
#include "engine/core/resources.h"

#include "engine/core/input_file.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace engine {
namespace {
std::filesystem::path& dir() {
    // The search runs once, at the first call, so changing the environment variable later has no
    // effect. A non-empty variable wins without a check that the folder exists.
    static std::filesystem::path d = [] {
        if (const char* env = std::getenv("QUILLORY_DATA_DIR"); env && *env)
            return std::filesystem::path(env);
        std::error_code ec;
        auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
        if (!ec) {
            // Built: the source tree's data/ above the program.
            for (auto p = exe.parent_path(); !p.empty() && p != p.root_path(); p = p.parent_path())
                if (std::filesystem::is_directory(p / "data" / "Levels", ec)) return p / "data";
            // Installed: <prefix>/games/quillory reads <prefix>/share/games/quillory, and so do the
            // helpers the level editor runs from <prefix>/lib/quillory.
            for (const auto& prefix :
                 {exe.parent_path().parent_path(), exe.parent_path().parent_path().parent_path()}) {
                auto installed = prefix / "share" / "games" / "quillory";
                if (std::filesystem::is_directory(installed / "Levels", ec)) return installed;
            }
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

// Any ".." in the name is refused, even inside a plain file name such as "a..b".
std::optional<std::filesystem::path> Resources::locate(std::string_view name) {
    if (name.empty() || name.find("..") != std::string_view::npos || name.front() == '/') return std::nullopt;
    std::error_code ec;
    std::filesystem::path base = dir() / std::filesystem::path(std::string(name));
    // The order decides between files of one name: "a" finds a.txt before a.png. Extensions are
    // appended, not replaced, so "a.png" is found by the empty one at the end.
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

// The reason for a failure is dropped here. An empty file still gives an empty string, not
// nullopt.
std::optional<std::string> readFile(const std::filesystem::path& path) {
    InputFile read = readInputFile(path, kDataFileBytes);
    if (!read) return std::nullopt;
    return std::move(read.text);
}

} // namespace engine

#include "engine/core/report.h"

namespace engine {
namespace {

// Length of the well-formed UTF-8 sequence at s[i] (1 to 4), or 0 when the byte starts none.
std::size_t utf8SequenceAt(std::string_view s, std::size_t i, uint32_t* codePoint) {
    auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    unsigned char c = byte(i);
    if (c < 0x80) {
        *codePoint = c;
        return 1;
    }
    std::size_t n = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 0;
    if (n == 0 || c > 0xF4 || i + n > s.size()) return 0;
    // Keeps the lead byte's payload bits: five, four or three for lengths 2, 3 and 4. E2 80 A6
    // starts as 2, becomes 0x80, then 0x2026.
    uint32_t cp = c & (0x7F >> n);
    for (std::size_t k = 1; k < n; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) return 0;
        cp = cp << 6 | (byte(i + k) & 0x3F);
    }
    // Smallest code point that needs each length, indexed by n. C0 80 decodes to 0, below 0x80,
    // and is refused as overlong.
    static constexpr uint32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < kSmallest[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0; // overlong, surrogate
    *codePoint = cp;
    return n;
}

bool invisibleFormat(uint32_t cp) {
    return cp == 0xFEFF || cp == 0x00AD || (cp >= 0x200B && cp <= 0x200F) || (cp >= 0x2028 && cp <= 0x202E) ||
           (cp >= 0x2060 && cp <= 0x2069) || (cp >= 0x80 && cp <= 0x9F);
}

} // namespace

std::string jsonString(const std::string& text) {
    std::string out = "\"";
    for (std::size_t i = 0; i < text.size();) {
        uint32_t cp = 0;
        std::size_t n = utf8SequenceAt(text, i, &cp);
        if (n == 0) {
            // Only one byte is skipped, so a valid character right after a broken sequence
            // survives: E2 80 41 gives two replacements and then "A".
            out += "\\uFFFD"; // not UTF-8
            ++i;
            continue;
        }
        if (n > 1) {
            out.append(text, i, n);
            i += n;
            continue;
        }
        ++i;
        appendJsonChar(out, static_cast<char>(cp));
    }
    return out + "\"";
}

void appendJsonChar(std::string& out, char c) {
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
        // The cast matters where char is signed: bytes from 0x80 up would be negative and count as
        // control characters.
        if (static_cast<unsigned char>(c) < 0x20) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", static_cast<unsigned>(c));
            out += buf;
        } else {
            out += c;
        }
    }
}

// Line feeds and tabs are escaped too (\x0A, \x09), so the result stays on one line. Backslashes
// already in the text are not doubled, so the escaping cannot be reversed with certainty.
std::string escapeControls(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    char buf[16];
    for (std::size_t i = 0; i < text.size();) {
        uint32_t cp = 0;
        std::size_t n = utf8SequenceAt(text, i, &cp);
        if (n == 0) {
            std::snprintf(buf, sizeof buf, "\\x%02X", static_cast<unsigned char>(text[i]));
            out += buf;
            ++i;
        } else if (cp < 0x20 || cp == 0x7F) {
            std::snprintf(buf, sizeof buf, "\\x%02X", static_cast<unsigned>(cp));
            out += buf;
            ++i;
        } else if (invisibleFormat(cp)) {
            std::snprintf(buf, sizeof buf, "\\u{%04X}", static_cast<unsigned>(cp));
            out += buf;
            i += n;
        } else {
            out.append(text, i, n);
            i += n;
        }
    }
    return out;
}

// The limit counts input bytes before escaping, so the result can be longer than maxBytes.
std::string quoteInput(std::string_view text, std::size_t maxBytes) {
    if (text.size() <= maxBytes) return escapeControls(text);
    // Here text is longer than maxBytes, so text[cut] exists. With a limit of 120 and a three-byte
    // character at 119 to 121, the cut moves back to 119. It moves four bytes at most, so a long
    // run of stray continuation bytes cannot use up the whole excerpt.
    std::size_t cut = maxBytes;
    // Back up to the start of a character so the cut never splits one.
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80 && maxBytes - cut < 4) --cut;
    return escapeControls(text.substr(0, cut)) + "\u2026(" + std::to_string(text.size()) + " bytes)";
}

} // namespace engine
