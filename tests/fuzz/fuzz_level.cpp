// Level files: any bytes must parse to a result or a clear error, and a parsed level must hold
// only what the model can take.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/core/log.h"
#include "engine/core/report.h"
#include "field/level_data.h"
#include "fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    quietLog();
    field::LevelData::reset();
    field::LevelFileValues values;
    std::string_view text(reinterpret_cast<const char*>(data), size);
    field::LevelParseResult r = field::parseLevelText(text, values);
    if (!r.ok) {
        FUZZ_CHECK(!r.error.empty() && r.line >= 0);
        // The message echoes bytes of the file: never a control byte or a byte that is not UTF-8.
        for (unsigned char c : r.error) FUZZ_CHECK(c >= 0x20 && c != 0x7F);
        FUZZ_CHECK(engine::escapeControls(r.error) == r.error);
        return 0;
    }
    // A level that loads can be played: moves a counter can hold, a ball to shoot at, and the
    // centre ball of a turning level.
    const auto& map = field::LevelData::map;
    FUZZ_CHECK(field::LevelData::LimitAmount() >= 0 &&
               field::LevelData::LimitAmount() <= static_cast<float>(field::LevelData::kMaxMoves));
    FUZZ_CHECK(std::any_of(map.begin(), map.end(), [](int32_t c) { return c != 0; }));
    if (field::LevelData::mode == field::ModeGame::Rounded)
        FUZZ_CHECK(std::find(map.begin(), map.end(), 7) != map.end());
    for (field::BallColor c : field::LevelData::colorsDict) FUZZ_CHECK(static_cast<int>(c) >= 0);
    return 0;
}
