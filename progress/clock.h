#pragma once
// The local clock and the text form of a date and time as the stored settings keep it: the
// device's general date-and-time text (engine/locale), e.g. "3/7/2024 2:05:09 PM".
#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace progress {

using DateTime = std::chrono::sys_seconds;

class Clock {
  public:
    // The engine's wall clock (tests fix it with engine::WallClock::set).
    static DateTime now();
};

// The text form of a local date and time.
std::string dateTimeText(DateTime t);
// The text form of the zero date-time (0001-01-01 00:00:00), which reads as "never".
std::string zeroDateTimeText();
// Reads a text made by dateTimeText in the same locale; nullopt for anything else.
[[nodiscard]] std::optional<DateTime> parseDateTimeText(std::string_view text);

} // namespace progress
