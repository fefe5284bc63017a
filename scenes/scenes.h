#pragma once
// The game's scenes, assembled in code: "menu", "newMap" and "game".
#include <filesystem>
#include <optional>
#include <string>

namespace engine {
class Scene;
}

namespace scenes {

// Registers every scene with the engine, the object templates and the dump's "game" section.
void registerAll();

// The level the "game" scene plays next: stores "OpenLevel" as the level map does.
void chooseLevel(int level);
// Plays a level file from anywhere instead of the shipped level (the level number stays the
// stored one). An empty path goes back to the shipped levels.
void playLevelFile(const std::filesystem::path& file);

// The scene to start in: "game" when a level or a level file was chosen on the command
// line (after choosing it), "menu" otherwise.
std::string startScene(std::optional<int> level, std::optional<std::string> levelFile);

// The dump's "game" section: status, score, moves, level, balls, shots (and the mode, the
// stars, the combo and, when the level could not be loaded, the error).
std::string gameReport();

// The game scene (registered as "game").
void buildGame(engine::Scene& scene);

} // namespace scenes
