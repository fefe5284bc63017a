/*
 * Forwards the game's clock and its stored date texts to the engine, so that writing and reading a
 * date go through the same locale code.
 */
#include "progress/clock.h"

#include "engine/locale/dates.h"

namespace progress {

DateTime Clock::now() {
    return engine::WallClock::now();
}

std::string dateTimeText(DateTime t) {
    return engine::formatDateTime(t);
}

std::string zeroDateTimeText() {
    auto zero = engine::fromLocal(engine::LocalDateTime{});
    return zero ? engine::formatDateTime(*zero) : std::string();
}

std::optional<DateTime> parseDateTimeText(std::string_view text) {
    return engine::parseDateTime(text);
}

} // namespace progress
