#pragma once
// Local date and time: the wall clock the game reads and the text forms it keeps dates in.
// Times are std::chrono::sys_seconds (whole seconds since 1970-01-01 UTC); the local calendar
// is the proleptic Gregorian one in the local time zone.
#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

struct LocalDateTime {
    int year = 1, month = 1, day = 1; // month 1-12
    int hour = 0, minute = 0, second = 0;
    friend bool operator==(const LocalDateTime&, const LocalDateTime&) = default;
};

// The wall clock, to the second. Tests and the headless driver may fix it.
class WallClock {
  public:
    static std::chrono::sys_seconds now();
    static void set(std::chrono::sys_seconds t);  // the clock stands at t until moved or released
    static void advance(std::chrono::seconds by); // moves a fixed clock (fixes the clock if it is not)
    static void useSystem();
    static bool isFixed();
};

// The local time zone: the system's, or an IANA zone ("Europe/Berlin") set here; an empty name
// goes back to the system's. An unknown name is refused (false, a warning) and changes nothing.
bool setLocalTimeZone(std::string_view ianaName);
std::string localTimeZone();

LocalDateTime toLocal(std::chrono::sys_seconds t);
// nullopt for fields that name no date or time (month 13, February 30, hour 24). A wall time
// skipped by a daylight-saving change reads as the same time in the offset before the change.
std::optional<std::chrono::sys_seconds> fromLocal(const LocalDateTime& local);

// The device's general date-and-time text: the locale's short date with the full year, a blank
// and its time with seconds, e.g. "12/23/2026 4:05:09 AM" in en-US, "23.12.2026 04:05:09" in
// de-DE. Reading it back in the same locale gives the same second, except for the hour repeated
// when daylight-saving time ends, which reads as its first occurrence (use the ISO form where
// that matters).
std::string formatDateTime(std::chrono::sys_seconds t, std::string_view locale = {});
// nullopt when the text is not a whole date-and-time text of that locale; the caller reports it.
std::optional<std::chrono::sys_seconds> parseDateTime(std::string_view text, std::string_view locale = {});

// The same in every locale: ISO 8601 local time with its UTC offset, "2026-12-23T04:05:09+01:00"
// ("Z" for UTC). Reading accepts "Z", "+hh:mm", "+hhmm", "+hh" or no offset (local time).
std::string formatIso8601(std::chrono::sys_seconds t);
std::optional<std::chrono::sys_seconds> parseIso8601(std::string_view text);

} // namespace engine
