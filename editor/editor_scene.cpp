/*
 * Builds the editor's scene and redraws it from the session. Buttons, steppers and cells write to
 * EditorSession or its document, and EditorView::update reads them back every frame, so a handler
 * need not refresh any widget itself. Trying a level goes through playLevel, which writes a
 * temporary file and loads the game scene; g_playing then tells the Escape hook to come back and
 * buildEditor to clean up. buildEditor must fill the view's pointers before the first update,
 * which uses them without checks.
 */
#include "editor/editor_scene.h"

#include <unistd.h>

#include <algorithm>
#include <functional>

#include "editor/editor_session.h"
#include "editor/recent_files.h"
#include "engine/core/engine.h"
#include "engine/core/input.h"
#include "engine/core/report.h"
#include "engine/core/scene.h"
#include "engine/core/write_file.h"
#include "engine/render/render.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/pointer.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui.h"
#include "scenes/scenes.h"
#include "scenes/widgets.h"

namespace editor {

using engine::Color;
using engine::GameObject;
using engine::Vec2;
namespace ui = engine::ui;

namespace {

// The field view, in canvas units (720 × 1280, origin at the centre, y up). The cells keep the
// game's proportions: a row is 0.58 / 0.67 of a cell's width below the one above, and odd rows
// stand half a cell to the right.
constexpr float kCell = 46;
// 46 × 0.58 / 0.67 is about 39.8, less than a cell's height, so neighbouring rows overlap a
// little.
constexpr float kRowStep = kCell * 0.58f / 0.67f;
constexpr float kViewLeft = -345, kViewTop = 540;
// Rows switched on at a time; the scroll range in update and the view's height both follow from
// it.
constexpr int kViewRows = 23;
// The field's shade, and its colour while a problem of the whole field stands (no balls, no
// centre ball, too many moves).
constexpr Color kFieldShade{0, 0, 0.08f, 0.35f};
constexpr Color kFieldShadeProblem{0.45f, 0.02f, 0.02f, 0.35f};
// Eleven cells and the half cell by which odd rows are shifted: 46 × 11.5 = 529. The field thus
// ends at x = 184, just short of the side panel, which begins at 195.
constexpr float kViewWidth = kCell * 11.5f;
// The check's progress bar in the side panel.
constexpr float kBarWidth = 150, kBarHeight = 16;
// 22 steps between 23 rows and one full cell for the last: about 922 units.
constexpr float kViewHeight = kRowStep * (kViewRows - 1) + kCell;

// Where a level tried in the game is written (the game reads a level from a file).
std::filesystem::path playFile() {
    // The process number keeps two editors running side by side from overwriting each other's
    // level. The path comes out the same on every call in one process, so playLevel and
    // buildEditor agree on it without storing it.
    return std::filesystem::temp_directory_path() /
           ("quillory-editor-" + std::to_string(::getpid()) + ".txt");
}

// Set by playLevel and cleared when buildEditor next runs; the Escape hook does nothing while it
// is false.
bool g_playing = false; // the game scene was started from the editor

// Code 0 has no ball and gives an empty name, so the callers choose the ring sprite for it before
// they ask here.
std::string art(int code) {
    switch (code) {
    case 1:
        return "ball_blue";
    case 2:
        return "ball_green";
    case 3:
        return "ball_red";
    case 4:
        return "ball_violet";
    case 5:
        return "ball_yellow";
    case 6:
        return "ball_random";
    case 7:
        return "ball_centerball";
    default:
        return "";
    }
}

const char* codeName(int code) {
    static const char* names[] = {"empty", "blue", "green", "red", "violet", "yellow", "random", "centre"};
    // The check is against kLastCode and not the array's length, so a new code needs its name
    // added to the array as well as its sprite in art.
    return code >= 0 && code <= kLastCode ? names[code] : "?";
}

// One cell of the field view: a press paints it (or fills from it, or starts a selection);
// dragging on paints every cell the pointer passes over, as one step.
class CellView : public engine::Behaviour, public ui::PointerHandler {
  public:
    // The position is fixed for the cell's life. That holds because row objects are added and
    // removed only at the end, even when the document gains a row at the top.
    CellView(int row, int col) : pos{row, col} {}
    CellPos pos;

    unsigned pointerEvents() const override { return Down | Up | Drag; }
    void onPointerDown(ui::PointerEventData&) override {
        EditorSession& s = EditorSession::get();
        switch (s.tool) {
        case Tool::Paint:
            // The stroke is opened before the first cell is painted, so that cell belongs to the
            // same step as those the drag adds.
            s.document.beginStroke();
            stroking_ = true;
            s.document.paint(pos, s.code);
            break;
        case Tool::Fill:
            s.document.floodFill(pos, s.code);
            break;
        case Tool::Select:
            // The pressed cell stays the fixed corner of the selection while the drag moves the
            // opposite one; a press without a drag selects this single cell.
            anchor_ = pos;
            s.selection = CellRect{pos.row, pos.col, pos.row, pos.col};
            break;
        }
    }
    void onDrag(ui::PointerEventData& e) override {
        // The drag is handled by the cell that was pressed, which holds stroking_ and anchor_, so
        // the cell now under the pointer has to be looked up. Outside the field nothing is found
        // and the stroke simply stays open.
        GameObject* hit = ui::Ui::raycast(e.position);
        CellView* over = hit ? hit->getComponent<CellView>() : nullptr;
        if (!over) return;
        EditorSession& s = EditorSession::get();
        if (s.tool == Tool::Paint && stroking_) s.document.paint(over->pos, s.code);
        // The corners are put in order, so a drag may go in any direction: from row 5, column 4 to
        // row 2, column 7 gives rows 2 to 5 and columns 4 to 7.
        if (s.tool == Tool::Select)
            s.selection =
                CellRect{std::min(anchor_.row, over->pos.row), std::min(anchor_.col, over->pos.col),
                         std::max(anchor_.row, over->pos.row), std::max(anchor_.col, over->pos.col)};
    }
    void onEndDrag(ui::PointerEventData&) override { finish(); }
    void onPointerUp(ui::PointerEventData&) override { finish(); }

  private:
    void finish() {
        // Both the end of a drag and the release of the pointer lead here. The flag makes the
        // second call do nothing, so each beginStroke is matched by one endStroke.
        if (stroking_) EditorSession::get().document.endStroke();
        stroking_ = false;
    }
    bool stroking_ = false;
    CellPos anchor_;
};

// The images of one cell. The pointers belong to objects under the row, so an entry must go when
// its row is destroyed. The ball is the cell's own image, the other three are children switched on
// and off.
struct CellParts {
    ui::Image* ball = nullptr;
    ui::Image* mark = nullptr;     // a problem is about this cell
    ui::Image* selected = nullptr; // inside the selection
    ui::Image* target = nullptr;   // an empty top cell of a Vertical level: a target star
};

// Keeps the view in step with the session every frame: cells, palette, panel texts.
class EditorView : public engine::Behaviour {
  public:
    GameObject* cells = nullptr; // "cell": one child per row
    // The index is the map code that the ring stands for.
    std::vector<ui::Image*> paletteRings;
    // The index is compared with the number of the current tool, so the rings must be added in the
    // order of the values of Tool.
    std::vector<ui::Image*> toolRings;
    ui::Text *title = nullptr, *status = nullptr, *mode = nullptr, *moves = nullptr, *colors = nullptr;
    ui::Text* stars[3] = {};
    std::vector<GameObject*> recent; // the recent files' buttons
    ui::Text* rowsText = nullptr;    // the rows in view
    ui::Image* shade = nullptr;      // the field's shade
    // The check: its seeds, its button (Check or Cancel), the progress bar and the figures.
    ui::Text *seedsText = nullptr, *checkLabel = nullptr;
    ui::RectTransform* barFill = nullptr;
    GameObject* bar = nullptr;
    // showCheck writes entries 0 to 5 by index, so there must be at least six.
    std::vector<ui::Text*> checkLines;
    GameObject* applyButton = nullptr;

    void update() override {
        EditorSession& s = EditorSession::get();
        LevelDocument& d = s.document;
        if (engine::Input::keyPressed(engine::Key::PageUp)) s.firstRow -= 5;
        if (engine::Input::keyPressed(engine::Key::PageDown)) s.firstRow += 5;
        if (engine::Input::keyPressed(engine::Key::F5)) { // Play, as the panel's button
            engine::Input::claimKey(engine::Key::F5);
            // Once the game scene has been asked for, the rest of the frame is skipped. If the
            // level can't be played, the update goes on and shows why in the status line.
            if (playLevel()) return;
        }
        // The keys above and the Up and Down buttons move firstRow without any limit, and a field
        // may shrink under it; here it is brought back. With 30 rows it may be 0 to 7, with 23 or
        // fewer it is 0.
        s.firstRow = std::clamp(s.firstRow, 0, std::max(0, d.rows() - kViewRows));
        // This must come before the cell loop below, which expects an entry in parts_ for every
        // row of the document.
        layRows();

        std::vector<Problem> problems = d.problems();
        // One flag per cell, at row × kColumns + column, so the cell loop can look up a mark
        // without searching the problems again.
        std::vector<char> marked(static_cast<std::size_t>(std::max(d.rows(), 1) * kColumns), 0);
        bool wholeField = false;
        for (const Problem& p : problems) {
            // A problem that names no cells concerns the whole field and colours the shade instead
            // of marking cells.
            wholeField = wholeField || p.cells.empty();
            // Cells outside the field are passed over, since their index would fall outside the
            // flags or on a cell of another row.
            for (CellPos c : p.cells)
                if (c.row >= 0 && c.row < d.rows() && c.col >= 0 && c.col < kColumns)
                    marked[static_cast<std::size_t>(c.row * kColumns + c.col)] = 1;
        }
        shade->color = wholeField ? kFieldShadeProblem : kFieldShade;
        bool vertical = d.mode() == field::ModeGame::Vertical;
        for (int r = 0; r < d.rows(); ++r)
            for (int c = 0; c < kColumns; ++c) {
                // Rows out of view are brought up to date as well, so a row that scrolls in is
                // already right.
                CellParts& p = parts_[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)];
                int k = d.code(r, c);
                p.ball->setSprite(k == 0 ? "aim_dot_ring" : art(k));
                p.ball->color = k == 0 ? Color{1, 1, 1, 0.22f} : Color::white();
                // Stars stand only in the top row of a Vertical level, and only where it is empty.
                p.target->gameObject().setActive(k == 0 && vertical && r == 0);
                p.mark->gameObject().setActive(marked[static_cast<std::size_t>(r * kColumns + c)] != 0);
                p.selected->gameObject().setActive(s.selection && s.selection->contains({r, c}));
            }
        for (std::size_t i = 0; i < paletteRings.size(); ++i)
            paletteRings[i]->gameObject().setActive(static_cast<int>(i) == s.code);
        for (std::size_t i = 0; i < toolRings.size(); ++i)
            toolRings[i]->gameObject().setActive(static_cast<int>(i) == static_cast<int>(s.tool));

        std::string name = s.file ? s.file->filename().string() : std::string("new level");
        title->setText(name + (d.dirty() ? " *" : ""));
        mode->setText(std::string(field::modeName(d.mode())));
        moves->setText("Moves " + std::to_string(d.moves()));
        colors->setText("Colours " + std::to_string(d.colorLimit()));
        for (int i = 0; i < 3; ++i)
            stars[i]->setText("Star " + std::to_string(i + 1) + ": " +
                              std::to_string(d.stars()[static_cast<std::size_t>(i)]));
        for (std::size_t i = 0; i < recent.size(); ++i) {
            bool shown = i < s.recent.size();
            recent[i]->setActive(shown);
            if (shown)
                recent[i]
                    ->transform()
                    .find(std::to_string(i) + "Label")
                    ->gameObject()
                    .getComponent<ui::Text>()
                    ->setText(s.recent[i].filename().string());
        }
        // Rows are counted from 1 on screen: firstRow 7 in a field of 30 rows reads "Rows 8-30 of
        // 30".
        int last = std::min(d.rows(), s.firstRow + kViewRows);
        rowsText->setText("Rows " + std::to_string(s.firstRow + 1) + "-" + std::to_string(last) + " of " +
                          std::to_string(d.rows()));
        // The check may put its own text into s.message, so it runs before the message is read for
        // the status line.
        showCheck(s);
        std::string said = s.message;
        // Problems that still stand hide the session's message, which shows again once the last is
        // solved. Of three problems the first is written out, followed by "(+2 more)".
        if (!problems.empty())
            said = problems.front().message +
                   (problems.size() > 1 ? " (+" + std::to_string(problems.size() - 1) + " more)" : "");
        status->setText(said);
        status->color = problems.empty() ? Color{0.85f, 0.9f, 1, 1} : Color{1, 0.55f, 0.5f, 1};
    }

  private:
    // The check's part of the panel; what the check says goes to the status line as it changes.
    void showCheck(EditorSession& s) {
        LevelCheck& c = s.check;
        // The check is polled before its state is read, so everything shown below is as it stands
        // after this poll.
        c.poll(s.headless ? 16 : 0);
        // The message is copied only when the check changes, so that a later message, such as a
        // failed Play, is not overwritten every frame. A newly built view starts at Idle and
        // therefore repeats the message of a check that is already running or done.
        if (c.state() != shownState_ || c.message() != shownMessage_) {
            if (c.state() != LevelCheck::State::Idle) s.message = c.message();
            shownState_ = c.state();
            shownMessage_ = c.message();
        }
        seedsText->setText("Check seeds " + std::to_string(s.checkSeeds));
        checkLabel->setText(c.running() ? "Cancel" : "Check");
        bool showBar = c.running() || c.state() == LevelCheck::State::Done;
        bar->setActive(showBar);
        // Before the total is known the share is 0, which avoids a division by zero.
        float share = c.total() > 0 ? static_cast<float>(c.done()) / static_cast<float>(c.total()) : 0;
        float w = std::max(1.f, kBarWidth * share);
        barFill->setSize({w, kBarHeight - 4});
        // The fill is placed by its centre, so it has to move as it grows for its left edge to
        // stay put. Half way, w is 75 and the centre is at -75 + 37.5 = -37.5, with the left edge
        // still at -75.
        barFill->setAnchoredPosition({-kBarWidth / 2 + w / 2, 0});
        // All lines start empty, so figures of an earlier check vanish as soon as they no longer
        // apply.
        std::vector<std::string> lines(checkLines.size());
        if (c.running()) {
            lines[0] = "games " + std::to_string(c.done()) + " of " + std::to_string(c.total());
        } else if (const auto& f = c.figures(); f && c.state() == LevelCheck::State::Done) {
            // Adding half the games before dividing rounds to the nearest per cent: 2 wins of 3
            // give (200 + 1) / 3 = 67. No games at all give 0.
            auto rate = [](int wins, int games) {
                return std::to_string(games ? (100 * wins + games / 2) / games : 0) + " %";
            };
            auto shots = [](double v) {
                char buf[32];
                std::snprintf(buf, sizeof buf, "%.1f", v);
                return std::string(buf);
            };
            lines[0] = "Casual wins " + rate(f->casualWins, f->casualGames);
            lines[1] = "  " + shots(f->casualShotsPerWin) + " shots a win";
            lines[2] = "Perfect wins " + rate(f->perfectWins, f->perfectGames);
            lines[3] = "  " + shots(f->perfectShotsPerWin) + " shots a win";
            // The limit the rule sets, and how often the casual player wins under it.
            lines[4] = "Moves " + std::to_string(f->moves) +
                       (f->perfectShort  ? " (bot short)"
                        : f->casualShort ? " (casual short)"
                                         : ", casual " + rate(f->limitWins, f->limitGames));
            // The stars are optional; without a win by the casual player there are none to show.
            lines[5] = f->stars ? "Stars " + std::to_string((*f->stars)[0]) + "/" +
                                      std::to_string((*f->stars)[1]) + "/" + std::to_string((*f->stars)[2])
                                : std::string("Stars: no casual win");
        }
        for (std::size_t i = 0; i < checkLines.size(); ++i) checkLines[i]->setText(lines[i]);
        // Apply can be pressed only while there are finished figures to take over.
        applyButton->setActive(c.state() == LevelCheck::State::Done && c.figures().has_value());
    }
    // The state and message last seen by showCheck, kept to notice a change.
    LevelCheck::State shownState_ = LevelCheck::State::Idle;
    std::string shownMessage_;

    // One row object per map row, made or dropped as the field grows or shrinks; rows out of
    // view are switched off (nothing taps or draws them).
    void layRows() {
        EditorSession& s = EditorSession::get();
        int rows = s.document.rows();
        engine::Scene& scene = gameObject().scene();
        // Objects stand for row numbers, not for particular rows of the level. A row inserted at
        // the top therefore adds an object at the end, and update fills all cells anew from the
        // document.
        while (static_cast<int>(rowObjects_.size()) < rows)
            makeRow(scene, static_cast<int>(rowObjects_.size()));
        while (static_cast<int>(rowObjects_.size()) > rows) {
            // The row's object and its entry in parts_ go together, or parts_ would keep pointers
            // to destroyed images and its indexes would no longer match.
            scene.destroy(rowObjects_.back());
            rowObjects_.pop_back();
            parts_.pop_back();
        }
        for (int r = 0; r < rows; ++r) {
            GameObject* row = rowObjects_[static_cast<std::size_t>(r)];
            bool shown = r >= s.firstRow && r < s.firstRow + kViewRows;
            row->setActive(shown);
            // The place depends on the distance from the first row in view: with firstRow 5, row 5
            // lies at 540 - 23 = 517 and row 6 about 39.8 lower.
            row->transform().setLocalPosition(
                {0, kViewTop - kCell / 2 - kRowStep * static_cast<float>(r - s.firstRow), 0});
        }
    }

    void makeRow(engine::Scene& scene, int r) {
        GameObject* row = ui::createUiObject(scene, std::to_string(r), cells, {0, 0}, {kViewWidth, kCell});
        std::vector<CellParts> line;
        // The shift follows the row's number in the level, not its place on screen, so scrolling
        // by an odd number of rows keeps the pattern right.
        float shift = r % 2 == 1 ? kCell / 2 : 0;
        for (int c = 0; c < kColumns; ++c) {
            // Centres, not edges: column 0 lies at -345 + 23 = -322 in an even row and at -299 in
            // an odd one.
            Vec2 at{kViewLeft + kCell / 2 + shift + kCell * static_cast<float>(c), 0};
            GameObject* cell =
                scenes::image(scene, std::to_string(c), row, at, {kCell, kCell}, "", Color::white(), true);
            // The cell learns its row and column here and uses them for every later press and
            // drag.
            cell->addComponent<CellView>(r, c);
            CellParts p;
            p.ball = cell->getComponent<ui::Image>();
            p.target =
                scenes::image(scene, "target", cell, {0, 0}, {kCell * 0.6f, kCell * 0.6f}, "target_star")
                    ->getComponent<ui::Image>();
            p.selected = scenes::image(scene, "selected", cell, {0, 0}, {kCell, kCell}, "",
                                       Color{0.3f, 0.6f, 1, 0.35f})
                             ->getComponent<ui::Image>();
            p.mark = scenes::image(scene, "problem", cell, {0, 0}, {kCell * 1.1f, kCell * 1.1f},
                                   "aim_dot_ring", Color{1, 0.2f, 0.1f, 1})
                         ->getComponent<ui::Image>();
            line.push_back(p);
        }
        rowObjects_.push_back(row);
        parts_.push_back(std::move(line));
    }

    std::vector<GameObject*> rowObjects_;
    std::vector<std::vector<CellParts>> parts_;
};

GameObject* button(engine::Scene& s, const std::string& name, GameObject* parent, Vec2 at, Vec2 size,
                   const std::string& text, std::function<void()> onClick, const char* face = "button_blue") {
    GameObject* b = scenes::image(s, name, parent, at, size, face, Color::white(), true);
    // The label is named after the button with "Label" added; buildEditor finds "modeLabel" and
    // "checkLabel" by that rule. A single character such as "-" is set larger: 25.5 instead of
    // about 14.3 on a button 34 high.
    scenes::label(s, name + "Label", b, {0, 2}, {size.x - 8, size.y - 6}, text,
                  text.size() == 1 ? size.y * 0.75f : size.y * 0.42f);
    b->addComponent<ui::Button>()->onClick.add(std::move(onClick));
    return b;
}

// A value with a minus and a plus button: "moves/minus", "moves/plus".
ui::Text* stepper(engine::Scene& s, const std::string& name, GameObject* panel, float y,
                  std::function<void(int)> step) {
    // The text returned starts empty, and EditorView writes the value into it each frame. The step
    // function gets -1 or 1 and leaves any scaling to the caller, as the stars and seeds do.
    GameObject* row = ui::createUiObject(s, name, panel, {0, y}, {150, 40});
    ui::Text* t = scenes::label(s, "value", row, {0, 22}, {150, 22}, "", 18, false);
    button(
        s, "minus", row, {-40, -6}, {60, 34}, "-", [step] { step(-1); }, "button_grey");
    button(
        s, "plus", row, {40, -6}, {60, 34}, "+", [step] { step(1); }, "button_grey");
    return t;
}

// The next free name beside the file for Save As: "12.txt" gives "12-2.txt", "12-3.txt" …
std::filesystem::path nextFreeName(const std::optional<std::filesystem::path>& file) {
    // A level that has no file yet is named "level-2.txt" in the current directory.
    std::filesystem::path dir = file ? file->parent_path() : std::filesystem::current_path();
    std::string stem = file ? file->stem().string() : "level";
    std::string ext = file ? file->extension().string() : ".txt";
    // The number is added to the whole stem, so saving "12-2.txt" under a new name gives
    // "12-2-2.txt".
    for (int n = 2;; ++n) {
        std::filesystem::path p = dir / (stem + "-" + std::to_string(n) + ext);
        std::error_code ec;
        // exists returns false on an error, so a path that can't be checked counts as free and the
        // search ends.
        if (!std::filesystem::exists(p, ec)) return p;
    }
}

} // namespace

// Returns true once the game scene has been asked for. On false the editor stays as it is and the
// session's message tells the reason.
bool playLevel() {
    EditorSession& s = EditorSession::get();
    auto problems = s.document.problems();
    if (!problems.empty()) {
        s.message = "cannot play: " + problems.front().message;
        return false;
    }
    std::string why;
    // The level goes to the temporary file and not to the session's own, so a try does not save
    // the user's work.
    if (!engine::writeFileAtomically(playFile(), s.document.text(), &why)) {
        s.message = "cannot play: " + why;
        return false;
    }
    // The game is pointed at the file only after it was written, and both this and the flag are
    // set before the scene change, so they hold by the time another scene is built.
    scenes::playLevelFile(playFile());
    g_playing = true;
    engine::Engine::get().loadScene("game");
    return true;
}

void buildEditor(engine::Scene& s) {
    EditorSession& session = EditorSession::get();
    // Back from a try in the game: the game reads shipped levels again.
    if (g_playing) {
        g_playing = false;
        scenes::playLevelFile({});
        std::error_code ec;
        // With the error code remove does not throw, so a file that is already gone or can't be
        // deleted does not stop the editor from opening.
        std::filesystem::remove(playFile(), ec);
    }
    GameObject* camera = s.create("Main Camera");
    camera->transform().setPosition({0, 0, -10});
    camera->addComponent<engine::Camera>()->orthographicSize = 7.05f;

    GameObject* canvas = s.create("Canvas");
    canvas->addComponent<ui::Canvas>(0);
    scenes::image(s, "Background", canvas, {0, 0}, {720, 1280}, "bg_game");
    GameObject* shade =
        scenes::image(s, "FieldShade", canvas, {kViewLeft + kViewWidth / 2, kViewTop - kViewHeight / 2},
                      {kViewWidth, kViewHeight}, "", kFieldShade);
    // The walls either side of the field and the launcher below it, as in the game.
    scenes::image(s, "LeftWall", canvas, {kViewLeft - 9, kViewTop - kViewHeight / 2}, {16, kViewHeight},
                  "wall");
    scenes::image(s, "RightWall", canvas, {kViewLeft + kViewWidth + 9, kViewTop - kViewHeight / 2},
                  {16, kViewHeight}, "wall");
    scenes::image(s, "TopBorder", canvas, {kViewLeft + kViewWidth / 2, kViewTop + 6}, {kViewWidth + 34, 14},
                  "top_border");
    scenes::image(s, "Launcher", canvas, {kViewLeft + kViewWidth / 2, kViewTop - kViewHeight - 52}, {84, 84},
                  "launcher");

    // The pointers filled in from here to the end of the function are used by update without a
    // check, so a new one has to be set here too.
    auto* view = canvas->addComponent<EditorView>();
    view->shade = shade->getComponent<ui::Image>();
    // The parent of all rows has the canvas's size and centre, so the kView coordinates hold
    // inside it. It stays empty until layRows makes the rows.
    view->cells = ui::createUiObject(s, "cell", canvas, {0, 0}, {720, 1280});
    view->title = scenes::label(s, "title", canvas, {-80, 610}, {540, 40}, "", 28);
    view->status = scenes::label(s, "status", canvas, {0, 572}, {700, 30}, "", 18, false);

    // The palette: every map code.
    GameObject* palette = ui::createUiObject(s, "palette", canvas, {-80, -505}, {540, 64});
    for (int k = 0; k <= kLastCode; ++k) {
        // 68 units apart and centred on the palette: code 0 is at -238 and code 7 at 238.
        Vec2 at{-238 + 68.f * static_cast<float>(k), 0};
        // The ring has the same centre as the entry but is 8 units larger, so it shows as a frame
        // around the chosen one.
        GameObject* ring = scenes::image(s, std::string("ring") + std::to_string(k), palette, at, {62, 62},
                                         "", Color{1, 0.9f, 0.3f, 0.85f});
        view->paletteRings.push_back(ring->getComponent<ui::Image>());
        GameObject* entry =
            scenes::image(s, std::to_string(k), palette, at, {54, 54}, k == 0 ? "aim_dot_ring" : art(k),
                          k == 0 ? Color{1, 1, 1, 0.6f} : Color::white(), true);
        entry->addComponent<ui::Button>()->onClick.add([k] { EditorSession::get().code = k; });
        scenes::label(s, "name", entry, {0, -40}, {66, 20}, codeName(k), 14, false);
    }
    // The tools.
    GameObject* tools = ui::createUiObject(s, "tool", canvas, {-80, -590}, {540, 50});
    // The order must match the values of Tool, because the position in this list becomes the index
    // in toolRings.
    const std::pair<const char*, Tool> toolList[] = {
        {"paint", Tool::Paint}, {"fill", Tool::Fill}, {"select", Tool::Select}};
    for (int i = 0; i < 3; ++i) {
        Vec2 at{-170 + 170.f * static_cast<float>(i), 0};
        GameObject* ring = scenes::image(s, std::string("ring") + toolList[i].first, tools, at, {156, 50}, "",
                                         Color{1, 0.9f, 0.3f, 0.85f});
        view->toolRings.push_back(ring->getComponent<ui::Image>());
        Tool t = toolList[i].second;
        std::string text = toolList[i].first;
        // Only the shown text gets a capital, "Paint" for "paint"; the object keeps the lower-case
        // name.
        text[0] = static_cast<char>(text[0] - 'a' + 'A');
        button(s, toolList[i].first, tools, at, {148, 42}, text, [t] { EditorSession::get().tool = t; });
    }

    // The side panel.
    GameObject* panel = ui::createUiObject(s, "panel", canvas, {275, 0}, {160, 1280});
    // The document is fetched anew on each use, so no button keeps a reference to it.
    auto doc = []() -> LevelDocument& { return EditorSession::get().document; };
    // y runs down the panel and is lowered between controls, so adding or removing one moves all
    // that follow.
    float y = 520;
    GameObject* modeButton = button(s, "mode", panel, {0, y}, {150, 42}, "", [doc] {
        doc().setMode(doc().mode() == field::ModeGame::Vertical ? field::ModeGame::Rounded
                                                                : field::ModeGame::Vertical);
    });
    // The label is kept because update rewrites the mode's name in it each frame.
    view->mode = modeButton->transform().find("modeLabel")->gameObject().getComponent<ui::Text>();
    y -= 62;
    view->moves = stepper(s, "moves", panel, y, [doc](int d) { doc().setMoves(doc().moves() + d); });
    y -= 62;
    view->colors =
        stepper(s, "colors", panel, y, [doc](int d) { doc().setColorLimit(doc().colorLimit() + d); });
    for (int i = 0; i < 3; ++i) {
        y -= 62;
        // i is captured by value, since the loop is long over when a button is pressed. One press
        // changes the star by 100.
        view->stars[i] = stepper(s, "star" + std::to_string(i + 1), panel, y, [doc, i](int d) {
            doc().setStar(i, doc().stars()[static_cast<std::size_t>(i)] + 100 * d);
        });
    }
    y -= 56;
    // Places two buttons of width 72 side by side with a gap of 4 and then lowers y by 48. y is
    // captured by reference, so consecutive calls stack downwards.
    auto pair = [&](const char* a, const char* ta, std::function<void()> fa, const char* b, const char* tb,
                    std::function<void()> fb) {
        button(s, a, panel, {-38, y}, {72, 40}, ta, std::move(fa), "button_purple");
        button(s, b, panel, {38, y}, {72, 40}, tb, std::move(fb), "button_purple");
        y -= 48;
    };
    pair(
        "undo", "Undo", [doc] { doc().undo(); }, "redo", "Redo", [doc] { doc().redo(); });
    pair(
        "copy", "Copy",
        [] {
            EditorSession& e = EditorSession::get();
            // Without a selection there is nothing to copy, and the press is ignored.
            if (e.selection) e.document.copy(*e.selection);
        },
        "paste", "Paste",
        [] {
            EditorSession& e = EditorSession::get();
            // Only the top left corner of the selection is handed over, as the place where the
            // copied cells begin.
            if (e.selection) e.document.paste({e.selection->r0, e.selection->c0});
        });
    button(
        s, "mirror", panel, {0, y}, {150, 40}, "Mirror", [doc] { doc().mirror(); }, "button_purple");
    y -= 56;
    // The group lies at the panel's origin, so its buttons can use the same running y as those
    // placed directly on the panel.
    GameObject* rows = ui::createUiObject(s, "rows", panel, {0, 0}, {160, 1280});
    view->rowsText = scenes::label(s, "rowsLabel", panel, {0, y}, {150, 22}, "", 16, false);
    y -= 30;
    button(
        s, "addTop", rows, {-38, y}, {72, 40}, "+ top", [doc] { doc().addRowTop(); }, "button_grey");
    button(
        s, "removeTop", rows, {38, y}, {72, 40}, "- top", [doc] { doc().removeRowTop(); }, "button_grey");
    y -= 48;
    button(
        s, "addBottom", rows, {-38, y}, {72, 40}, "+ bot", [doc] { doc().addRowBottom(); }, "button_grey");
    button(
        s, "removeBottom", rows, {38, y}, {72, 40}, "- bot", [doc] { doc().removeRowBottom(); },
        "button_grey");
    y -= 56;
    GameObject* scroll = ui::createUiObject(s, "scroll", panel, {0, 0}, {160, 1280});
    button(
        s, "up", scroll, {-38, y}, {72, 40}, "Up", [] { EditorSession::get().firstRow -= 5; }, "button_grey");
    button(
        s, "down", scroll, {38, y}, {72, 40}, "Down", [] { EditorSession::get().firstRow += 5; },
        "button_grey");
    y -= 60;
    button(
        s, "save", panel, {-38, y}, {72, 44}, "Save", [] { EditorSession::get().save(); }, "button_green");
    button(
        s, "saveAs", panel, {38, y}, {72, 44}, "Save As",
        [] {
            EditorSession& e = EditorSession::get();
            e.save(nextFreeName(e.file));
        },
        "button_green");
    y -= 52;
    button(
        s, "play", panel, {0, y}, {150, 44}, "Play", [] { playLevel(); }, "button_orange");

    // The check by the bots: its seeds, Check (Cancel while it runs), the progress, the figures
    // and Apply, which takes its moves and stars into the level.
    y -= 62;
    view->seedsText = stepper(s, "seeds", panel, y, [](int d) {
        EditorSession& e = EditorSession::get();
        // Steps of 5 between 5 and 200; at either end a further press changes nothing.
        e.checkSeeds = std::clamp(e.checkSeeds + 5 * d, 5, 200);
    });
    y -= 50;
    GameObject* checkButton = button(
        s, "check", panel, {0, y}, {150, 42}, "Check", [] { EditorSession::get().startOrCancelCheck(); },
        "button_orange");
    view->checkLabel = checkButton->transform().find("checkLabel")->gameObject().getComponent<ui::Text>();
    y -= 34;
    view->bar = scenes::image(s, "checkProgress", panel, {0, y}, {kBarWidth, kBarHeight}, "",
                              Color{0, 0, 0.1f, 0.6f});
    // The fill starts 1 unit wide and is sized by showCheck. It is 4 units lower than the bar,
    // which leaves an edge of 2 above and below.
    view->barFill =
        scenes::image(s, "fill", view->bar, {0, 0}, {1, kBarHeight - 4}, "", Color{0.4f, 0.85f, 0.4f, 1})
            ->getComponent<ui::RectTransform>();
    y -= 24;
    // Six lines, as many as showCheck fills for a finished check.
    for (int i = 0; i < 6; ++i) {
        view->checkLines.push_back(scenes::label(s, "checkLine" + std::to_string(i), panel, {0, y}, {156, 22},
                                                 "", 16, false, engine::text::HAlign::Left));
        y -= 22;
    }
    y -= 12;
    view->applyButton = button(
        s, "applyCheck", panel, {0, y}, {150, 40}, "Apply", [] { EditorSession::get().applyCheck(); },
        "button_green");
    (void)session;
}

void registerEditor() {
    engine::Engine::get().registerScene("editor", buildEditor);
    // The session is looked up when the report is made, so the section shows its state at that
    // moment.
    engine::Report::setSection("editor", [] { return EditorSession::get().report(); });
    // Escape in a level started from the editor comes back to the editor, whatever the game
    // shows at that moment (the level, its end windows, the map).
    engine::Engine::get().setHook(engine::Engine::Stage::Input, "editor-return", [] {
        // The scene is asked for its name below, so it must be certain first that there is one.
        if (!g_playing || !engine::Engine::get().hasActiveScene()) return;
        // After playLevel the flag is already set while the editor may still be the active scene;
        // Escape must not reload it then.
        if (engine::Engine::get().scene().name() == "editor") return;
        if (engine::Input::keyPressed(engine::Key::Escape) || engine::Input::backPressed()) {
            engine::Input::claimKey(engine::Key::Escape);
            engine::Engine::get().loadScene("editor");
        }
    });
}

} // namespace editor
