/*
 * Keeps a level file as two parallel lists, its lines and the codes of its map rows, and turns
 * edits back into text. fromText() gives each line a kind and reads its values. The editing
 * methods record the whole state with step() before they change values and mark the lines
 * concerned; text() then builds marked lines from the values and repeats the others raw. The nth
 * line of kind Row belongs to the nth entry of rows, so an insertion or removal in one list needs
 * the same in the other. problems() passes text() to the game's reader and keeps the answer until
 * the text differs.
 */
#include "editor/level_document.h"

#include <algorithm>
#include <charconv>
#include <deque>

#include "field/level_data.h"

namespace editor {

namespace {

bool startsWith(std::string_view s, std::string_view p) {
    return s.substr(0, p.size()) == p;
}

// Empty pieces are left out, so a run of separators counts as one. The pieces are views into the
// text behind s and must not outlive it.
std::vector<std::string_view> split(std::string_view s, char at) {
    std::vector<std::string_view> out;
    std::size_t pos = 0;
    while (pos <= s.size()) {
        std::size_t next = s.find(at, pos);
        std::string_view piece = s.substr(pos, next == std::string_view::npos ? next : next - pos);
        if (!piece.empty()) out.push_back(piece);
        if (next == std::string_view::npos) break;
        pos = next + 1;
    }
    return out;
}

std::string_view trim(std::string_view s) {
    const char* ws = " \t\r\n\v\f";
    std::size_t b = s.find_first_not_of(ws);
    // Without this test a text of nothing but white space would call substr with npos, which
    // throws.
    if (b == std::string_view::npos) return {};
    return s.substr(b, s.find_last_not_of(ws) - b + 1);
}

// The numbers of a key line's value part, for showing them; whether the line is sound is the
// game's reader's verdict, not this one's.
std::vector<int> numbers(std::string_view line, std::string_view keyword) {
    // The callers have matched the keyword already, so substr cannot start past the end. "LIMIT
    // 0/30" gives 0 and 30. A piece that is not a whole number, such as "3x", or that overflows an
    // int becomes 0 and is not dropped, so the numbers after it keep their places.
    std::vector<int> out;
    for (std::string_view piece : split(trim(line.substr(keyword.size())), '/')) {
        piece = trim(piece);
        // from_chars accepts a minus sign but no plus, so "+5" is read as 5 only once the plus is
        // cut off.
        if (!piece.empty() && piece.front() == '+') piece.remove_prefix(1);
        int v = 0;
        auto [end, ec] = std::from_chars(piece.data(), piece.data() + piece.size(), v);
        out.push_back(ec == std::errc{} && end == piece.data() + piece.size() ? v : 0);
    }
    return out;
}

// The game's level model is process-wide; the verdict must leave it as it was (a game scene
// may be reading it).
class LevelDataKept {
  public:
    // The values are copied here and put back by the destructor, so the object has to be made
    // before the reader runs and live until it has finished. A further value to be kept needs a
    // member, a copy here and a line in the destructor.
    LevelDataKept()
        : map_(field::LevelData::map), mode_(field::LevelData::mode), colors_(field::LevelData::colors),
          dict_(field::LevelData::colorsDict), stars_{field::LevelData::star1, field::LevelData::star2,
                                                      field::LevelData::star3},
          moves_(field::LevelData::LimitAmount()) {}
    ~LevelDataKept() {
        field::LevelData::map = map_;
        field::LevelData::mode = mode_;
        field::LevelData::colors = colors_;
        field::LevelData::colorsDict = dict_;
        field::LevelData::star1 = stars_[0];
        field::LevelData::star2 = stars_[1];
        field::LevelData::star3 = stars_[2];
        field::LevelData::setLimitAmount(moves_);
    }
    LevelDataKept(const LevelDataKept&) = delete;
    LevelDataKept& operator=(const LevelDataKept&) = delete;

  private:
    std::array<int32_t, field::LevelData::kCells> map_;
    field::ModeGame mode_;
    int32_t colors_;
    std::vector<field::BallColor> dict_;
    std::array<int32_t, 3> stars_;
    float moves_;
};

} // namespace

LevelDocument::LevelDocument() {
    using K = Kind;
    // No file text stands behind these lines, so each starts as changed and text() builds it from
    // state_.
    for (K k : {K::Mode, K::Size, K::Limit, K::ColorLimit, K::Stars}) state_.lines.push_back({k, "", true});
    state_.stars = {1000, 2000, 3000};
    for (int r = 0; r < 10; ++r) {
        state_.lines.push_back({K::Row, "", true});
        state_.rows.push_back(std::vector<int>(kColumns, 0));
    }
    savedState_.reset(); // never saved: a new level is unsaved work
}

LevelDocument LevelDocument::fromText(std::string_view text) {
    LevelDocument d;
    // Drops the constructor's key lines and ten rows, so that the lines come from the text alone.
    // A key the text lacks leaves the default of State: 30 moves, 4 colours, but stars of 0.
    d.state_ = State{};
    if (startsWith(text, "\xEF\xBB\xBF")) {
        // Left in place, the mark would keep the first line from matching its key, and that line
        // would be taken for a map row.
        d.prefix_ = text.substr(0, 3);
        text.remove_prefix(3);
    }
    std::size_t firstLf = text.find('\n');
    // The first line end decides the form for lines written anew. An LF at position 0 has no
    // character before it to look at.
    d.lineEnd_ =
        firstLf != std::string_view::npos && firstLf > 0 && text[firstLf - 1] == '\r' ? "\r\n" : "\n";
    d.finalLineEnd_ = text.empty() || text.back() == '\n';
    std::vector<std::string_view> raw;
    std::size_t pos = 0;
    // The cut is at LF alone, so a CR stays in the raw line and returns with it. Text that ends in
    // LF yields no empty last line; finalLineEnd_ remembers that end.
    while (pos < text.size()) {
        std::size_t nl = text.find('\n', pos);
        raw.push_back(text.substr(pos, nl == std::string_view::npos ? nl : nl - pos));
        if (nl == std::string_view::npos) break;
        pos = nl + 1;
    }
    for (std::string_view line : raw) {
        Line l{Kind::Other, std::string(line), false};
        std::string_view s = line;
        while (!s.empty() && s.back() == '\r') s.remove_suffix(1);
        // The reader's order of tests: the first matching start decides.
        if (s.empty()) {
            l.kind = Kind::Other; // dropped by the reader; kept here for the file's sake
        } else if (startsWith(s, "MODE ")) {
            l.kind = Kind::Mode;
            auto v = numbers(s, "MODE");
            // A number outside 0 to 2 is not cast to the enum; the mode stays as it was and the
            // raw line still reaches the reader.
            if (!v.empty() && v[0] >= 0 && v[0] <= 2) d.state_.mode = static_cast<field::ModeGame>(v[0]);
        } else if (startsWith(s, "SIZE ")) {
            l.kind = Kind::Size;
            auto v = numbers(s, "SIZE");
            // The first number is not kept, as keyLine() writes kColumns in its place.
            if (v.size() >= 2) d.state_.sizeRows = v[1];
        } else if (startsWith(s, "LIMIT ")) {
            l.kind = Kind::Limit;
            auto v = numbers(s, "LIMIT");
            if (v.size() >= 2) {
                d.state_.limitType = v[0];
                d.state_.moves = v[1];
            }
        } else if (startsWith(s, "COLOR LIMIT ")) {
            l.kind = Kind::ColorLimit;
            auto v = numbers(s, "COLOR LIMIT");
            if (!v.empty()) d.state_.colorLimit = v[0];
        } else if (startsWith(s, "STARS ")) {
            l.kind = Kind::Stars;
            auto v = numbers(s, "STARS");
            for (std::size_t i = 0; i < 3 && i < v.size(); ++i) d.state_.stars[i] = v[i];
        } else {
            // Whatever matches no key counts as a row, even stray words. split() leaves no empty
            // token, so t[0] exists. "3 12 x" gives 3, 1 and -1, while the raw text stays until
            // the row is edited.
            l.kind = Kind::Row;
            std::vector<int> codes;
            // As the reader does: a token's code is its first character.
            for (std::string_view t : split(s, ' '))
                codes.push_back(t[0] >= '0' && t[0] <= '9' ? t[0] - '0' : -1);
            d.state_.rows.push_back(std::move(codes));
        }
        d.state_.lines.push_back(std::move(l));
    }
    // Has to follow the last stored line, or the document would be dirty as soon as it is opened.
    d.markSaved();
    return d;
}

std::string LevelDocument::keyLine(Kind k) const {
    const State& s = state_;
    switch (k) {
    case Kind::Mode:
        return "MODE " + std::to_string(static_cast<int>(s.mode));
    case Kind::Size:
        return "SIZE " + std::to_string(kColumns) + "/" + std::to_string(s.sizeRows);
    case Kind::Limit:
        return "LIMIT " + std::to_string(s.limitType) + "/" + std::to_string(s.moves);
    case Kind::ColorLimit:
        return "COLOR LIMIT " + std::to_string(s.colorLimit);
    case Kind::Stars:
        return "STARS " + std::to_string(s.stars[0]) + "/" + std::to_string(s.stars[1]) + "/" +
               std::to_string(s.stars[2]);
    default:
        return {};
    }
}

std::string LevelDocument::rowText(int row) const {
    std::string out;
    for (int c : state_.rows[static_cast<std::size_t>(row)]) {
        if (!out.empty()) out += ' ';
        // -1 marks a token that did not start with a digit. No '?' gets into the file this way: a
        // row marked as changed has either been through rowCodes(), which turns -1 into 0, or was
        // added as zeros.
        out += c < 0 ? '?' : static_cast<char>('0' + c);
    }
    return out;
}

std::string LevelDocument::text() const {
    std::string out = prefix_;
    int row = 0;
    for (std::size_t i = 0; i < state_.lines.size(); ++i) {
        const Line& l = state_.lines[i];
        if (l.kind == Kind::Row) {
            out += l.changed ? rowText(row) : l.raw;
            ++row;
        } else {
            out += l.changed ? keyLine(l.kind) : l.raw;
        }
        // A raw line from a CRLF file still carries its CR and needs just the LF, while a line
        // written anew needs the whole lineEnd_.
        if (i + 1 < state_.lines.size() || finalLineEnd_) out += l.changed ? lineEnd_ : "\n";
    }
    return out;
}

int LevelDocument::code(int row, int col) const {
    if (row < 0 || row >= rows() || col < 0) return 0;
    const auto& r = state_.rows[static_cast<std::size_t>(row)];
    if (col >= static_cast<int>(r.size())) return 0;
    // A -1 reads as an empty cell here, so callers never meet a negative code.
    return std::max(r[static_cast<std::size_t>(col)], 0);
}

// seen goes up on Row lines alone, because && stops at other kinds. In a new level five key lines
// come first, so row 2 is at index 7. A row that does not exist gives -1.
int LevelDocument::rowLine(int row) const {
    int seen = 0;
    for (std::size_t i = 0; i < state_.lines.size(); ++i)
        if (state_.lines[i].kind == Kind::Row && seen++ == row) return static_cast<int>(i);
    return -1;
}

std::vector<int>& LevelDocument::rowCodes(int row) {
    // A row that is changed is written anew: 11 codes, none past the field's edge.
    state_.lines[static_cast<std::size_t>(rowLine(row))].changed = true;
    // step() must come before this method, since the row is marked and reshaped here, ahead of the
    // caller's own write. The reference lasts only until rows gains or loses an entry or state_ is
    // replaced.
    auto& r = state_.rows[static_cast<std::size_t>(row)];
    // A row of 9 codes gains two zeros; one of 13 loses its last two.
    r.resize(kColumns, 0);
    for (int& c : r)
        if (c < 0) c = 0;
    return r;
}

void LevelDocument::step() {
    // Inside a stroke the first step records the state and later ones return, so one undo takes
    // back the whole stroke.
    if (strokeDepth_ > 0) {
        if (strokeStepped_) return;
        strokeStepped_ = true;
    }
    undo_.push_back(state_);
    // The states kept for redo followed from the one now being left, so a new step makes them
    // void.
    redo_.clear();
}

void LevelDocument::beginStroke() {
    // Strokes may nest: the flag is reset at the outermost begin alone, so an inner pair adds no
    // undo entry of its own.
    if (strokeDepth_++ == 0) strokeStepped_ = false;
}

void LevelDocument::endStroke() {
    // An extra end is ignored; a depth of -1 would make the next beginStroke() miss its start.
    if (strokeDepth_ > 0) --strokeDepth_;
}

bool LevelDocument::paint(CellPos at, int code) {
    if (at.row < 0 || at.row >= rows() || at.col < 0 || at.col >= kColumns || code < 0 || code > kLastCode)
        return false;
    // A row of more than 11 codes is written even if the cell already has the code, because the
    // edit also cuts the row to size. A cell past the end of a short row is written too, which
    // fills the row up.
    const auto& r = state_.rows[static_cast<std::size_t>(at.row)];
    if (at.col < static_cast<int>(r.size()) && r[static_cast<std::size_t>(at.col)] == code &&
        static_cast<int>(r.size()) <= kColumns)
        return false;
    step();
    rowCodes(at.row)[static_cast<std::size_t>(at.col)] = code;
    return true;
}

int LevelDocument::floodFill(CellPos at, int code) {
    if (at.row < 0 || at.row >= rows() || at.col < 0 || at.col >= kColumns) return 0;
    int from = this->code(at.row, at.col);
    // Tested before step(), so that a fill without effect leaves no undo entry. It also guarantees
    // that a filled cell no longer matches `from`.
    if (from == code || code < 0 || code > kLastCode) return 0;
    step();
    std::vector<char> seen(static_cast<std::size_t>(rows() * kColumns), 0);
    std::deque<CellPos> todo{at};
    // Cells are marked when queued, not when filled: a waiting cell still holds the old code, and
    // its other neighbours would queue it again.
    seen[static_cast<std::size_t>(at.row * kColumns + at.col)] = 1;
    int count = 0;
    while (!todo.empty()) {
        CellPos p = todo.front();
        todo.pop_front();
        // rowCodes() may also pad the row or turn -1 into 0. code() reads such cells as 0 already,
        // so the search is not affected.
        rowCodes(p.row)[static_cast<std::size_t>(p.col)] = code;
        ++count;
        // Odd rows stand half a cell to the right: their neighbours above and below are the
        // same column and the next; an even row's the column before and the same.
        int shift = p.row % 2 == 1 ? 0 : -1;
        // From row 3, column 4 the cells above are in columns 4 and 5; from row 2, column 4 they
        // are in columns 3 and 4.
        const CellPos around[] = {{p.row, p.col - 1},         {p.row, p.col + 1},
                                  {p.row - 1, p.col + shift}, {p.row - 1, p.col + shift + 1},
                                  {p.row + 1, p.col + shift}, {p.row + 1, p.col + shift + 1}};
        for (CellPos n : around) {
            // code() gives 0 outside the field, so without this test a fill of empty cells would
            // run over the edge and index past seen.
            if (n.row < 0 || n.row >= rows() || n.col < 0 || n.col >= kColumns) continue;
            auto& s = seen[static_cast<std::size_t>(n.row * kColumns + n.col)];
            if (s || this->code(n.row, n.col) != from) continue;
            s = 1;
            todo.push_back(n);
        }
    }
    return count;
}

void LevelDocument::copy(CellRect rect) {
    clipboard_.clear();
    // The rectangle is cut to the field first. One wholly above or below it leaves the clipboard
    // empty, and paste() then refuses. The clipboard is not part of State, so undo does not touch
    // it.
    for (int r = std::max(rect.r0, 0); r <= std::min(rect.r1, rows() - 1); ++r) {
        std::vector<int> line;
        for (int c = std::max(rect.c0, 0); c <= std::min(rect.c1, kColumns - 1); ++c)
            line.push_back(code(r, c));
        clipboard_.push_back(std::move(line));
    }
}

bool LevelDocument::paste(CellPos at) {
    if (clipboard_.empty() || at.row < 0 || at.row >= rows() || at.col < 0 || at.col >= kColumns)
        return false;
    step();
    // Whatever passes the edge is cut off: a block three wide pasted at column 9 fills columns 9
    // and 10. Copied zeros overwrite too.
    for (std::size_t i = 0; i < clipboard_.size() && at.row + static_cast<int>(i) < rows(); ++i) {
        auto& r = rowCodes(at.row + static_cast<int>(i));
        for (std::size_t j = 0; j < clipboard_[i].size() && at.col + static_cast<int>(j) < kColumns; ++j)
            r[static_cast<std::size_t>(at.col) + j] = clipboard_[i][j];
    }
    return true;
}

void LevelDocument::mirror() {
    step();
    for (int r = 0; r < rows(); ++r) {
        // rowCodes() brings the row to 11 codes before the turn, so in a row of 9 the two added
        // zeros end up at the left.
        auto& codes = rowCodes(r);
        std::reverse(codes.begin(), codes.end());
    }
}

bool LevelDocument::addRowTop() {
    if (rows() >= kMaxRows) return false;
    step();
    // The new line goes directly before the first map row, behind any key lines there; without
    // rows it goes to the end. The old rows move down one index, so odd and even change places for
    // floodFill().
    int at = rows() > 0 ? rowLine(0) : static_cast<int>(state_.lines.size());
    state_.lines.insert(state_.lines.begin() + at, Line{Kind::Row, "", true});
    state_.rows.insert(state_.rows.begin(), std::vector<int>(kColumns, 0));
    return true;
}

bool LevelDocument::addRowBottom() {
    if (rows() >= kMaxRows) return false;
    step();
    // Placed right after the last map row, so lines of other kinds that follow the map stay behind
    // it.
    int at = rows() > 0 ? rowLine(rows() - 1) + 1 : static_cast<int>(state_.lines.size());
    state_.lines.insert(state_.lines.begin() + at, Line{Kind::Row, "", true});
    state_.rows.push_back(std::vector<int>(kColumns, 0));
    return true;
}

bool LevelDocument::removeRowTop() {
    if (rows() <= 1) return false;
    step();
    state_.lines.erase(state_.lines.begin() + rowLine(0));
    state_.rows.erase(state_.rows.begin());
    return true;
}

bool LevelDocument::removeRowBottom() {
    if (rows() <= 1) return false;
    step();
    // The line is looked up before pop_back(), since rows() - 1 would afterwards name the row
    // above.
    state_.lines.erase(state_.lines.begin() + rowLine(rows() - 1));
    state_.rows.pop_back();
    return true;
}

void LevelDocument::changed(Kind key) {
    // A key that stands in the file twice has both its lines marked, so they are written with the
    // same value.
    for (Line& l : state_.lines)
        if (l.kind == key) l.changed = true;
    if (std::any_of(state_.lines.begin(), state_.lines.end(), [&](const Line& l) { return l.kind == key; }))
        return;
    // A key line the file lacks goes in before the map (the reader needs SIZE before it).
    auto at = std::find_if(state_.lines.begin(), state_.lines.end(),
                           [](const Line& l) { return l.kind == Kind::Row; });
    // Without a map row `at` is the end, and the line is appended.
    state_.lines.insert(at, Line{key, "", true});
}

void LevelDocument::setMode(field::ModeGame m) {
    if (m == state_.mode) return;
    step();
    state_.mode = m;
    changed(Kind::Mode);
}

void LevelDocument::setMoves(int moves) {
    // Limited before the comparison, so -5 on a level with 0 moves is no step. The limit's type
    // stays as read: "LIMIT 1/20" set to 30 becomes "LIMIT 1/30".
    moves = std::max(moves, 0);
    if (moves == state_.moves) return;
    step();
    state_.moves = moves;
    changed(Kind::Limit);
}

void LevelDocument::setColorLimit(int colors) {
    // A value read from a file is not limited this way; it stays until a setter call changes it.
    colors = std::clamp(colors, 2, 5);
    if (colors == state_.colorLimit) return;
    step();
    state_.colorLimit = colors;
    changed(Kind::ColorLimit);
}

void LevelDocument::setStar(int index, int score) {
    if (index < 0 || index > 2) return;
    score = std::max(score, 0);
    if (score == state_.stars[static_cast<std::size_t>(index)]) return;
    step();
    state_.stars[static_cast<std::size_t>(index)] = score;
    changed(Kind::Stars);
}

bool LevelDocument::undo() {
    if (undo_.empty()) return false;
    // savedState_ is left alone, so undoing back to the saved state makes dirty() false again.
    redo_.push_back(std::move(state_));
    state_ = std::move(undo_.back());
    undo_.pop_back();
    return true;
}

bool LevelDocument::redo() {
    if (redo_.empty()) return false;
    undo_.push_back(std::move(state_));
    state_ = std::move(redo_.back());
    redo_.pop_back();
    return true;
}

std::string LevelDocument::readerVerdict() const {
    // Has to stand before the parse; its destructor puts the game's values back after the result
    // is built.
    LevelDataKept kept;
    field::LevelFileValues values;
    field::LevelParseResult r = field::parseLevelText(text(), values);
    return r.ok ? std::string{} : r.error;
}

std::vector<Problem> LevelDocument::problems() const {
    std::string now = text();
    // judged_ is tested as well because judgedText_ starts out empty: a document without text
    // would match it before anything was judged.
    if (judged_ && judgedText_ == now) return *judged_;
    judgedText_ = std::move(now);
    judged_ = judge();
    return *judged_;
}

std::vector<Problem> LevelDocument::judge() const {
    std::vector<Problem> out;
    std::string verdict = readerVerdict();
    // The reader has the last word: if it takes the level, none of the checks below is made.
    if (verdict.empty()) return out;
    // The cells the refusals are about, for every row (the reader stops at its first).
    bool anyBall = false, centre = false;
    for (int r = 0; r < rows(); ++r) {
        const auto& codes = state_.rows[static_cast<std::size_t>(r)];
        if (static_cast<int>(codes.size()) > kColumns)
            out.push_back({"row " + std::to_string(r + 1) + " has " + std::to_string(codes.size()) +
                               " cells, at most 11 fit (the rest go when the row is edited)",
                           {{r, kColumns - 1}}});
        // Messages count rows and cells from 1, the cell positions from 0. A bad code past the
        // edge is shown at column 10, the last one the field has.
        for (int c = 0; c < static_cast<int>(codes.size()); ++c) {
            int k = codes[static_cast<std::size_t>(c)];
            if (k < 0)
                out.push_back({"row " + std::to_string(r + 1) + ", cell " + std::to_string(c + 1) +
                                   " is not a map code (0 to 7)",
                               {{r, std::min(c, kColumns - 1)}}});
            // Codes past column 10 do not count as balls, as they are cut when the row is edited.
            if (k >= 1 && k <= 7 && c < kColumns) anyBall = true;
            if (k == 7 && c < kColumns) centre = true;
        }
    }
    // With 71 rows or more, the cell named is in the first row too many, at index 70.
    if (rows() > kMaxRows)
        out.push_back({"the field has " + std::to_string(rows()) + " rows, at most 70 fit", {{kMaxRows, 0}}});
    if (!anyBall) out.push_back({"the level has no balls", {}});
    if (state_.mode == field::ModeGame::Rounded && !centre)
        out.push_back({"a Rounded level needs its centre ball (code 7)", {}});
    if (state_.moves > field::LevelData::kMaxMoves)
        out.push_back(
            {"a level may ask for at most " + std::to_string(field::LevelData::kMaxMoves) + " moves", {}});
    // Whatever else the reader refuses, in its own words.
    if (out.empty()) out.push_back({verdict, {}});
    return out;
}

} // namespace editor
