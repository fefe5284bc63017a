#pragma once
// A level file open in the editor: the lines as they stand in the file, the map rows as codes,
// and the undo history of every step.
//
// Lines the editor has not touched are written back exactly as they were read, so a level
// opened and saved is the same file byte for byte. A line that is changed is written in the
// form the shipped levels use ("LIMIT 0/30", a map row of 11 single-digit codes).
//
// Whether the game would play the level is the game's own level reader's verdict
// (field::parseLevelText); problems() adds the cells each refusal is about.
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "field/types.h"

namespace editor {

inline constexpr int kColumns = 11;
inline constexpr int kMaxRows = 70;
// The codes a cell can hold: 0 empty, 1 to 5 the colours, 6 a random colour, 7 the centre ball.
inline constexpr int kLastCode = 7;

struct CellPos {
    int row = 0, col = 0;
    bool operator==(const CellPos&) const = default;
};

// Rows r0..r1 and columns c0..c1, both ends included.
struct CellRect {
    int r0 = 0, c0 = 0, r1 = 0, c1 = 0;
    bool contains(CellPos p) const { return p.row >= r0 && p.row <= r1 && p.col >= c0 && p.col <= c1; }
    bool operator==(const CellRect&) const = default;
};

// Something the game's level reader would refuse. Cells empty: the whole field (or a key
// line) is meant.
struct Problem {
    std::string message;
    std::vector<CellPos> cells;
};

class LevelDocument {
  public:
    // A new level: Vertical, 30 moves, 4 colours, ten rows of empty cells.
    LevelDocument();
    // Reads any text: a level the game would refuse opens too, with its problems.
    static LevelDocument fromText(std::string_view text);
    // The file's text: untouched lines as read, changed ones in the shipped form.
    std::string text() const;

    // ---- What the level holds ----
    int rows() const { return static_cast<int>(state_.rows.size()); }
    // 0 outside the field or past the row's last code.
    int code(int row, int col) const;
    field::ModeGame mode() const { return state_.mode; }
    int moves() const { return state_.moves; }
    int colorLimit() const { return state_.colorLimit; }
    std::array<int, 3> stars() const { return state_.stars; }
    // A row's codes as they would be written ("3 3 1 …"), with every code the row holds.
    std::string rowText(int row) const;

    // ---- Steps (each one undoable) ----
    // Sets one cell; false when it is outside the field or already holds the code. Inside a
    // stroke (beginStroke … endStroke) every cell painted is one step together.
    bool paint(CellPos at, int code);
    void beginStroke();
    void endStroke();
    // The cells joined to `at` (neighbours on the field's staggered grid) with its code get
    // `code`; the number of cells changed.
    int floodFill(CellPos at, int code);
    // The codes of a rectangle, kept for paste.
    void copy(CellRect rect);
    bool hasClipboard() const { return !clipboard_.empty(); }
    // The copied rectangle with its top-left cell at `at`, clipped to the field.
    bool paste(CellPos at);
    // Each row read from the right: column c takes the code of column 10 - c.
    void mirror();
    bool addRowTop();
    bool addRowBottom();
    bool removeRowTop();
    bool removeRowBottom();
    void setMode(field::ModeGame m);
    void setMoves(int moves);
    void setColorLimit(int colors);
    void setStar(int index, int score); // index 0, 1, 2

    bool canUndo() const { return !undo_.empty(); }
    bool canRedo() const { return !redo_.empty(); }
    bool undo();
    bool redo();
    // Steps taken since the file was read or last saved.
    bool dirty() const { return !savedState_ || !(*savedState_ == state_); }
    void markSaved() { savedState_ = state_; }

    // ---- Rules ----
    // Empty when the game's reader takes the level.
    std::vector<Problem> problems() const;
    // The reader's own verdict: empty when it takes the level, else its message.
    std::string readerVerdict() const;

  private:
    enum class Kind { Mode, Size, Limit, ColorLimit, Stars, Row, Other };
    struct Line {
        Kind kind = Kind::Other;
        std::string raw; // as read, without its line end; empty when written anew
        bool changed = false;
        bool operator==(const Line&) const = default;
    };
    struct State {
        std::vector<Line> lines;
        std::vector<std::vector<int>> rows; // codes per map row, in file order
        field::ModeGame mode = field::ModeGame::Vertical;
        int limitType = 0, moves = 30, colorLimit = 4;
        std::array<int, 3> stars{0, 0, 0};
        int sizeRows = 70;
        bool operator==(const State&) const = default;
    };

    void step();            // records the state before a change
    void changed(Kind key); // the key line of that kind is written anew (added if missing)
    std::vector<int>& rowCodes(int row);
    int rowLine(int row) const; // index in lines of map row `row`
    std::string keyLine(Kind k) const;
    std::vector<Problem> judge() const;

    State state_;

    std::string lineEnd_ = "\n";
    bool finalLineEnd_ = true;
    std::string prefix_; // a byte-order mark

    std::vector<State> undo_, redo_;
    std::optional<State> savedState_;
    int strokeDepth_ = 0;
    bool strokeStepped_ = false;
    std::vector<std::vector<int>> clipboard_;
    // The verdict of the text last judged: the view asks every frame, the reader runs on a change.
    mutable std::string judgedText_;
    mutable std::optional<std::vector<Problem>> judged_;
};

} // namespace editor
