// Level files: any bytes must parse to a result or a clear error, and a parsed level must hold
// only what the model can take.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/core/log.h"
#include "field/level_data.h"
#include "fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    static bool quiet = [] {
        engine::Log::setQuiet(true); // bad input is reported in the log, line after line
        return true;
    }();
    (void)quiet;
    field::LevelData::reset();
    field::LevelFileValues values;
    std::string_view text(reinterpret_cast<const char*>(data), size);
    field::LevelParseResult r = field::parseLevelText(text, values);
    if (!r.ok) FUZZ_CHECK(!r.error.empty() && r.line >= 0);
    FUZZ_CHECK(field::LevelData::LimitAmount() >= 0);
    for (field::BallColor c : field::LevelData::colorsDict) FUZZ_CHECK(static_cast<int>(c) >= 0);
    return 0;
}
