// quillory-levelgen: writes level files from a seed, a mode, a shape family and a difficulty,
// or every generated level of a manifest.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/input_file.h"
#include "engine/core/write_file.h"
#include "tools/levelgen/levelgen.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kUsage =
    "usage: quillory-levelgen --seed S --mode vertical|rounded --shape FAMILY[:VARIANT] --difficulty D\n"
    "                         [--colors C] [--rows R] [--moves M] [--stars A/B/C] [--out FILE]\n"
    "       quillory-levelgen --manifest FILE --out-dir DIR [--levels A-B] [--check]\n"
    "       quillory-levelgen --plan A-B\n"
    "       quillory-levelgen --shapes\n"
    "Writes one level file (to standard output without --out); or every generated level of a\n"
    "manifest as DIR/N.txt (--check only compares and exits 1 on a difference); or prints a first\n"
    "plan of manifest lines; or lists the shape families and their variants.\n";

int fail(const std::string& why) {
    std::fprintf(stderr, "quillory-levelgen: %s\n%s", why.c_str(), kUsage);
    return 2;
}

// A manifest is a short text; a level file shorter still.
constexpr std::size_t kManifestLimit = 1 << 20;
constexpr std::size_t kLevelFileLimit = 64 * 1024;

// The text of `file` when it is a regular file of at most `limit` bytes; otherwise false and `why`.
bool readFile(const fs::path& file, std::size_t limit, const char* what, std::string& out, std::string& why) {
    engine::InputFile read = engine::readInputFile(file, limit, what);
    out = std::move(read.text);
    why = read.error;
    return static_cast<bool>(read);
}

// Writes all of `text` (or leaves the old file); false with the reason in `why`.
bool writeFile(const fs::path& file, const std::string& text, std::string& why) {
    if (engine::writeFileAtomically(file, text, &why)) return true;
    why = "cannot write " + file.string() + ": " + why;
    return false;
}

bool parseRange(const std::string& v, int& a, int& b) {
    auto dash = v.find('-');
    try {
        std::size_t used = 0;
        a = std::stoi(v.substr(0, dash), &used);
        if (used != v.substr(0, dash).size()) return false;
        b = a;
        if (dash != std::string::npos) {
            std::string rest = v.substr(dash + 1);
            b = std::stoi(rest, &used);
            if (used != rest.size()) return false;
        }
    } catch (const std::exception&) {
        return false;
    }
    return a >= 1 && b >= a;
}

int runManifest(const fs::path& manifest, const fs::path& dir, int first, int last, bool check) {
    std::string text, why;
    if (!readFile(manifest, kManifestLimit, "the manifest", text, why)) {
        std::fprintf(stderr, "quillory-levelgen: %s\n", why.c_str());
        return 2;
    }
    auto parsed = levelgen::parseManifest(text);
    if (auto* err = std::get_if<std::string>(&parsed)) {
        std::fprintf(stderr, "quillory-levelgen: %s\n", err->c_str());
        return 2;
    }
    int written = 0, differing = 0, errors = 0;
    for (const levelgen::ManifestEntry& e : std::get<std::vector<levelgen::ManifestEntry>>(parsed)) {
        if (e.handMade || e.level < first || e.level > last) continue;
        auto level = levelgen::generate(e.params);
        if (auto* err = std::get_if<std::string>(&level)) {
            std::fprintf(stderr, "quillory-levelgen: level %d: %s\n", e.level, err->c_str());
            ++errors;
            continue;
        }
        std::string made = std::get<levelgen::Level>(level).text();
        fs::path file = dir / (std::to_string(e.level) + ".txt");
        if (check) {
            std::string shipped;
            if (!readFile(file, kLevelFileLimit, "the level file", shipped, why) || shipped != made) {
                std::printf("level %d: %s differs from its manifest line\n", e.level, file.c_str());
                ++differing;
            }
        } else if (!writeFile(file, made, why)) {
            std::fprintf(stderr, "quillory-levelgen: %s\n", why.c_str());
            ++errors;
        } else {
            ++written;
        }
    }
    if (!check) std::printf("%d level files written to %s\n", written, dir.c_str());
    if (errors) return 2;
    return differing ? 1 : 0;
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::vector<std::string> own;
    std::optional<fs::path> out, manifest, outDir;
    std::optional<std::string> planRange, levelRange;
    bool check = false, shapes = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--help" || a == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (a == "--check" || a == "--shapes") {
            (a == "--check" ? check : shapes) = true;
            continue;
        }
        bool ours = a == "--out" || a == "--manifest" || a == "--out-dir" || a == "--plan" || a == "--levels";
        if (!ours) {
            own.push_back(a);
            continue;
        }
        if (i + 1 >= args.size()) return fail(a + " needs a value");
        const std::string& v = args[++i];
        if (a == "--out")
            out = v;
        else if (a == "--manifest")
            manifest = v;
        else if (a == "--out-dir")
            outDir = v;
        else if (a == "--plan")
            planRange = v;
        else
            levelRange = v;
    }
    if (shapes) {
        for (const levelgen::Family& f : levelgen::families()) {
            std::printf("%-7s %-8s %s\n", f.name.c_str(),
                        f.mode == levelgen::Mode::Rounded ? "rounded" : "vertical", f.about.c_str());
            if (!f.variants.empty()) {
                std::string v;
                for (const auto& s : f.variants) v += (v.empty() ? "" : " ") + s;
                std::printf("        variants: %s\n", v.c_str());
            }
        }
        return 0;
    }
    if (planRange) {
        int a = 0, b = 0;
        if (!parseRange(*planRange, a, b)) return fail("--plan wants A-B, not \"" + *planRange + "\"");
        for (const levelgen::ManifestEntry& e : levelgen::plan(a, b))
            std::printf("%s\n", levelgen::formatManifestLine(e).c_str());
        return 0;
    }
    if (manifest) {
        if (!outDir) return fail("--manifest needs --out-dir");
        if (!own.empty()) return fail("--manifest takes no level options");
        int a = 1, b = 1 << 30;
        if (levelRange && !parseRange(*levelRange, a, b))
            return fail("--levels wants A-B, not \"" + *levelRange + "\"");
        return runManifest(*manifest, *outDir, a, b, check);
    }
    auto params = levelgen::parseParams(own);
    if (auto* err = std::get_if<std::string>(&params)) return fail(*err);
    auto level = levelgen::generate(std::get<levelgen::Params>(params));
    if (auto* err = std::get_if<std::string>(&level)) return fail(*err);
    std::string text = std::get<levelgen::Level>(level).text();
    if (!out) {
        std::fputs(text.c_str(), stdout);
        if (std::fflush(stdout) != 0) {
            std::fprintf(stderr, "quillory-levelgen: cannot write the level: %s\n", std::strerror(errno));
            return 2;
        }
        return 0;
    }
    std::string why;
    if (!writeFile(*out, text, why)) {
        std::fprintf(stderr, "quillory-levelgen: %s\n", why.c_str());
        return 2;
    }
    return 0;
}
