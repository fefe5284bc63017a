#pragma once
// The editor's scene "editor": the field as the game draws it (with its walls and the
// launcher), the palette of map codes, the tools and the side panel. Names scripts can tap:
//   palette/0 … palette/7     the map codes (0 empty, 1–5 the colours, 6 random, 7 the centre)
//   cell/R/C                  the cell in row R, column C (from 0, the top row first)
//   tool/paint tool/fill tool/select
//   mode, moves/minus moves/plus, colors/minus colors/plus, star1/minus … star3/plus
//   undo redo copy paste mirror rows/addTop rows/removeTop rows/addBottom rows/removeBottom
//   scroll/up scroll/down save saveAs play
#include <string>

namespace engine {
class Scene;
}

namespace editor {

// Registers the scene and the dump's "editor" section.
void registerEditor();
void buildEditor(engine::Scene& scene);

// Plays the level being edited in the game scene; Escape there comes back. False (with the
// session's message saying why) when the game would refuse the level.
bool playLevel();

} // namespace editor
