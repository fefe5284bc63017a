#pragma once
// The field builder: loads the level, lays out the hexagonal grid, turns the map into balls,
// scrolls the field so its lowest balls stay in view, and is the one place where balls are
// made. Its scene object is "Creator", a child of the grid container "-Meshes".
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "field/level_data.h"
#include "field/types.h"

namespace field {

class Grid;

class creatorBall : public engine::Behaviour {
  public:
    static inline creatorBall* Instance = nullptr;
    static constexpr int columns = LevelData::kColumns;
    static constexpr int rows = LevelData::kRows;
    static constexpr float kCellWidth = 0.67f;
    static constexpr float kCellHeight = 0.58f;

    // Plays this file instead of "Levels/<OpenLevel>" (a level file from anywhere).
    static inline std::optional<std::filesystem::path> levelFileOverride;
    // Why the last load failed; empty after a good load.
    static inline std::string loadError;

    std::string ball = "ball_hd";           // the ball template
    std::string bug = "bug_hd";             // the critter template (no operation makes critters)
    std::string thePrefab = "Mesh";         // the cell template
    engine::Ref<engine::GameObject> Meshes; // the ball container "-Ball"
    std::vector<engine::Ref<engine::GameObject>> squares; // every cell, row by row
    int32_t lastRow = -1;
    float offsetStep = 0.33f;
    float ballSize = 0.5f;
    std::array<int32_t, LevelData::kCells> map{};
    LevelFileValues file; // maxCols, maxRows, limitType
    bool loaded = false;  // the level loaded and the field was built

    // Level loading.
    [[nodiscard]] bool LoadLevel();
    [[nodiscard]] bool LoadDataFromLocal(int currentLevel);
    bool ProcessGameDataFromString(std::string_view mapText, std::string_view source = "level");

    // Balls.
    engine::GameObject* createBall(engine::Vec3 position, BallColor color, bool newball, int row,
                                   bool sureColor);
    void createRow(int j);

    // The grid.
    void createMesh();
    void AddMesh();
    void LoadMap(const std::array<int32_t, LevelData::kCells>& codes);
    [[nodiscard]] Grid* GetSquare(int row, int col) const;
    void OffGridColliders();
    void EnableGridColliders();
    // The world position of a cell as the layout gives it.
    engine::Vec3 cellPosition(int row, int col) const;

    // The field scroll.
    void MoveLevelDown();

    void awake() override;
    void start() override;
    void onDestroy() override;

  private:
    engine::GameObject* makeCell(engine::GameObject* grid, int j, int i, bool world);
    void setGridColliders(bool on);
    engine::Task MoveUpDownCor();
    engine::GameObject* gridContainer() const;
};

} // namespace field
