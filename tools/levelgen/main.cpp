// quillory-levelgen: writes level files from a seed, a mode, a shape family and a difficulty,
// or every generated level of a manifest.
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/command_line.h"
#include "engine/core/input_file.h"
#include "engine/core/write_file.h"
#include "tools/common/command_line.h"
#include "tools/levelgen/levelgen.h"

namespace fs = std::filesystem;

namespace {

// Turns command-line options into one of four jobs: listing the shape families, printing planned
// manifest lines, generating or checking a manifest's levels, or making a single level. main
// collects the options and picks the job, while runManifest handles the batch. Both level jobs end
// in levelgen::generate and turn its result into text, so the helpers here only deal with files,
// ranges and messages. Failures travel back as a reason in a string or a variant and become a
// message on stderr and an exit status at the outermost step.
constexpr const char* kProgram = "quillory-levelgen";

// Returns the status instead of exiting, so a caller can write `return fail(...)`. Status 2 means
// failure; 1 is kept for differences found by --check.
int fail(const std::string& why) {
    std::fprintf(stderr, "%s: %s\n", kProgram, why.c_str());
    return 2;
}

// A manifest is a short text; a level file shorter still.
constexpr std::size_t kManifestLimit = 1 << 20;
constexpr std::size_t kLevelFileLimit = 64 * 1024;

// The text of `file` when it is a regular file of at most `limit` bytes; otherwise false and `why`.
bool readFile(const fs::path& file, std::size_t limit, const char* what, std::string& out, std::string& why) {
    engine::InputFile read = engine::readInputFile(file, limit, what);
    // Both outputs are overwritten whatever the outcome, so callers must go by the returned bool
    // and not by whether `why` or `out` was touched.
    out = std::move(read.text);
    why = read.error;
    return static_cast<bool>(read);
}

// Writes all of `text` (or leaves the old file); false with the reason in `why`.
bool writeFile(const fs::path& file, const std::string& text, std::string& why) {
    if (engine::writeFileAtomically(file, text, &why)) return true;
    // The right side is built before the assignment, so the writer's own reason survives as the
    // tail of the longer message.
    why = "cannot write " + file.string() + ": " + why;
    return false;
}

// Accepts "A-B" or a single number: "3-9" gives 3 and 9, and "7" gives 7 and 7. "5-3" and "0-4"
// fail the final test, and "-5" fails because nothing stands before the dash. After a false return
// a and b may already have changed.
bool parseRange(const std::string& v, int& a, int& b) {
    auto dash = v.find('-');
    try {
        std::size_t used = 0;
        a = std::stoi(v.substr(0, dash), &used);
        // stoi stops quietly at the first character it can't use, so "3x-9" would pass as 3
        // without comparing the count of characters used.
        if (used != v.substr(0, dash).size()) return false;
        b = a;
        if (dash != std::string::npos) {
            std::string rest = v.substr(dash + 1);
            b = std::stoi(rest, &used);
            if (used != rest.size()) return false;
        }
    } catch (const std::exception&) {
        // stoi throws both for text without a number, as in "3-", and for a number too big for an
        // int.
        return false;
    }
    return a >= 1 && b >= a;
}

// Handles the generated levels from `first` to `last`, both included. A level that fails is
// reported and counted but doesn't stop the rest; an unreadable or unparsable manifest ends the
// run before any level is made.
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
            // A level file that is absent, unreadable or over the limit counts as a difference,
            // not as an error. The comparison is exact, so even a changed line ending shows up.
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
    // Errors outrank differences: with one failed level and three differing ones the status is 2,
    // not 1.
    if (errors) return 2;
    return differing ? 1 : 0;
}

} // namespace

// The jobs are tested in a fixed order, so when several are asked for the first one wins:
// --shapes, then --plan, then --manifest, then a single level.
int main(int argc, char** argv) {
    engine::CommandLine cli = tools::commandLine(
        kProgram, "Writes one level file from a seed, a mode, a shape family and a difficulty (to standard "
                  "output without --out); or every generated level of a manifest as DIR/N.txt; or a first "
                  "plan of manifest lines; or the list of the shape families and their variants.");
    // The level's own options go to the generator's reader, which reads a manifest's lines too.
    struct LevelOption {
        const char* name;
        const char* value;
        const char* meaning;
        std::optional<std::string> given;
    };
    std::array<LevelOption, 8> level{{
        {"--seed", "S", "the seed the field is drawn from (a whole number)", {}},
        {"--mode", "MODE", "vertical or rounded", {}},
        {"--shape", "FAMILY[:VARIANT]", "the shape family (see --shapes) and its variant", {}},
        {"--difficulty", "D", "from 0 (easy) to 1 (hard)", {}},
        {"--colors", "C", "how many colours the field uses", {}},
        {"--rows", "R", "how many rows the field has", {}},
        {"--moves", "M", "the level's move limit", {}},
        {"--stars", "A/B/C", "the scores of one, two and three stars", {}},
    }};
    // Each option's `given` is filled by the parse below, so the table must stay in place until
    // then; an option left out stays empty.
    for (LevelOption& o : level) cli.text(o.name, o.given, o.value, o.meaning);
    std::optional<std::string> out, manifest, outDir, planRange, levelRange;
    bool check = false, shapes = false;
    cli.text("--out", out, "FILE", "write the level file here (standard output without it)");
    cli.text("--manifest", manifest, "FILE", "make every generated level of this manifest");
    cli.text("--out-dir", outDir, "DIR", "with --manifest: the folder of the level files");
    cli.text("--levels", levelRange, "A-B", "with --manifest: only the levels from A to B");
    cli.flag("--check", check,
             "with --manifest: compare the files instead of writing them (exit 1 on a difference)");
    cli.text("--plan", planRange, "A-B", "print a first plan of manifest lines for the levels from A to B");
    cli.flag("--shapes", shapes, "list the shape families and their variants");
    if (auto stop = engine::CommandLine::parse(cli, argc, argv)) return engine::CommandLine::finish(*stop);
    // Rebuilds name and value pairs in the table's order, whatever order was typed: "--rows 12
    // --seed 5" becomes --seed, 5, --rows, 12.
    std::vector<std::string> own;
    for (const LevelOption& o : level)
        if (o.given) {
            own.push_back(o.name);
            own.push_back(*o.given);
        }
    auto mistake = [&](const std::string& why) { return engine::CommandLine::finish(cli.mistake(why)); };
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
        if (!parseRange(*planRange, a, b))
            return mistake("--plan wants A-B, not " + engine::CommandLine::quote(*planRange));
        for (const levelgen::ManifestEntry& e : levelgen::plan(a, b))
            std::printf("%s\n", levelgen::formatManifestLine(e).c_str());
        return 0;
    }
    if (manifest) {
        if (!outDir) return mistake("--manifest needs --out-dir");
        // Each manifest entry brings its own parameters, so level options here are refused rather
        // than silently ignored.
        if (!own.empty()) return mistake("--manifest takes no level options");
        // Without --levels the range runs from 1 to 1073741824, which stands for no upper limit.
        int a = 1, b = 1 << 30;
        if (levelRange && !parseRange(*levelRange, a, b))
            return mistake("--levels wants A-B, not " + engine::CommandLine::quote(*levelRange));
        return runManifest(*manifest, *outDir, a, b, check);
    }
    auto params = levelgen::parseParams(own);
    if (auto* err = std::get_if<std::string>(&params)) return mistake(*err);
    auto made = levelgen::generate(std::get<levelgen::Params>(params));
    if (auto* err = std::get_if<std::string>(&made)) return fail(*err);
    std::string text = std::get<levelgen::Level>(made).text();
    if (!out) {
        std::fputs(text.c_str(), stdout);
        // Output to stdout is buffered, so a full disk or closed pipe may only show when the
        // buffer is flushed; without this check the program could report success for a level that
        // never arrived.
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
