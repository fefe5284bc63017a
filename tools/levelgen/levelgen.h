#pragma once
// The level generator: from a seed, a mode, a shape family and a difficulty it draws a field
// that reads as a picture (a letter, an animal, waves, hanging towers, rings around the centre
// ball) and writes it as a level file. The same arguments always give the same file, so a
// shipped level is kept as the command that made it (see the manifest in tools/levelgen).
#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace levelgen {

inline constexpr int kColumns = 11;
inline constexpr int kMaxRows = 70;
// The centre ball of a turning field: map row 12, column 5.
inline constexpr int kCentreRow = 12;
inline constexpr int kCentreColumn = 5;
// No level gives more moves than this: a long level is long because its field is big.
inline constexpr int kMostMoves = 100;

// Map codes as the level file has them.
inline constexpr int kEmpty = 0;
inline constexpr int kRandom = 6;
inline constexpr int kCentre = 7;

enum class Mode { Vertical = 0, Rounded = 1 };

// What one level is asked to be.
struct Params {
    uint64_t seed = 1;
    Mode mode = Mode::Vertical;
    std::string shape =
        "waves";               // a family, optionally with a variant: "letter:Q", "animal:cat", "round:star"
    double difficulty = 0.3;   // 0 (gentle) to 1 (hard)
    std::optional<int> colors; // 2 to 5; by default from the difficulty
    std::optional<int> rows;   // by default from the family and the difficulty
    std::optional<int> moves;  // by default an estimate from the field
    std::optional<std::array<int, 3>> stars; // by default an estimate from the field
};

// A small, fixed pseudo-random sequence (SplitMix64), the same on every platform.
class Rng {
  public:
    explicit Rng(uint64_t seed) : state_(seed * 0x9E3779B97F4A7C15ull + 0x243F6A8885A308D3ull) {}
    uint64_t next() {
        uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // Uniform in [0, 1).
    double unit() { return static_cast<double>(next() >> 11) * (1.0 / 9007199254740992.0); }
    // Uniform in [lo, hi] (both included).
    int range(int lo, int hi) { return lo + static_cast<int>(next() % static_cast<uint64_t>(hi - lo + 1)); }

  private:
    uint64_t state_;
};

// A field drawn in colour roles: 0 empty, 1 to 5 the picture's roles (1 the main one, the
// others in falling order of importance), 6 a second ground that takes the colour of role 5,
// 7 the centre ball. Roles become colours later.
struct Design {
    std::vector<std::array<int, kColumns>> cells; // row 0 at the top
    // Roles whose cells may take a random colour (the picture's ground, not its lines).
    std::array<bool, 8> noisy{false, true, true, true, true, true, true, false};
};

// A finished level.
struct Level {
    Mode mode = Mode::Vertical;
    int colors = 2; // the colour count the field was drawn with
    int moves = 0;
    std::array<int, 3> stars{};
    std::vector<std::array<int, kColumns>> map; // map codes, row 0 at the top
    std::string text() const;                   // the level file
    int balls() const;                          // balls on the field, the centre ball not counted
};

// The shape families and their variants.
struct Family {
    std::string name;
    Mode mode;
    std::vector<std::string> variants; // empty: the family takes no variant
    std::string about;
};
const std::vector<Family>& families();

// The level the parameters describe, or what is wrong with them.
std::variant<Level, std::string> generate(const Params& p);

// Parameters from a command line (the generator's own options, without --out and the like).
std::variant<Params, std::string> parseParams(const std::vector<std::string>& args);
// The command line that gives these parameters back (every value spelt out).
std::string formatParams(const Params& p);

// The manifest: one line per shipped level, "N hand-made" or "N <generator options>".
// Blank lines and lines starting with '#' are comments.
struct ManifestEntry {
    int level = 0;
    bool handMade = false;
    Params params;
    int line = 0; // in the manifest file
};
std::variant<std::vector<ManifestEntry>, std::string> parseManifest(const std::string& text);
std::string formatManifestLine(const ManifestEntry& e);

// A first plan for levels first..last: mode, family, colours, difficulty and seed of each, with
// the difficulty rising slowly in stretches of ten, each stretch opening with an easier level and
// ending with a showpiece; two or three turning fields in every ten, and no outline twice within
// ten levels.
std::vector<ManifestEntry> plan(int first, int last);
// The casual player's aimed win rate for a level: near 95 % at the start and a little under 40 %
// at the end (the perfect bot's needs keep some limits above the aim, so the played rates end
// near 40 %), falling through each stretch of ten and rising again at the start of the next.
double targetWinRate(int level);

} // namespace levelgen
