#pragma once
// Sounds that many objects may start at once (pots catching, critters knocked): a counter of
// the level controller holds how many started lately, so only the first few are heard.
#include <cstdint>
#include <string_view>

namespace field {

struct FieldBook;

// Counts a start of clip in the controller's counter for `window` seconds and plays it when
// at most `most` starts (this one included) fall in that time.
void playLimited(std::string_view clip, int32_t FieldBook::*counter, double window, int32_t most);

} // namespace field
