/*
 * Reads and writes dates in a locale's style and as ISO 8601, converts between instants and local
 * fields, and provides a clock that can be held at a fixed time. ICU does the calendar work, with
 * formats built once per locale and reused. g_mutex guards the fixed time, the zone and the
 * formats: the helpers that touch them expect the caller to hold it, while the public functions
 * lock it themselves. It is not recursive, so a public function that locks must not be called with
 * it held.
 */
#include "engine/locale/dates.h"

#include <charconv>
#include <cmath>
#include <map>
#include <memory>
#include <mutex>
#include <unicode/datefmt.h>
#include <unicode/gregocal.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>

#include "engine/core/log.h"
#include "engine/locale/icu_support.h"

namespace engine {
namespace {

using namespace std::chrono;

std::mutex g_mutex;
std::optional<sys_seconds> g_fixedNow;
std::unique_ptr<icu::TimeZone> g_zone; // null: the system's
std::map<std::string, std::unique_ptr<icu::SimpleDateFormat>> g_formats;

// The earliest instant ICU's calendars take: the Gregorian rules apply to every date, as they do
// for the dates the game writes (and for the zero date 0001-01-01).
constexpr UDate kProlepticChange = -184303902528000000.0;

// Returns a fresh copy because ICU calendars and formats take ownership of the zone they are
// given; g_zone itself is not handed out.
std::unique_ptr<icu::TimeZone> zone() {
    return std::unique_ptr<icu::TimeZone>(g_zone ? g_zone->clone() : icu::TimeZone::createDefault());
}

void makeProleptic(icu::Calendar& cal) {
    // A locale may bring another calendar, such as the Buddhist one for Thai; those are left as
    // they are.
    if (cal.getDynamicClassID() != icu::GregorianCalendar::getStaticClassID()) return;
    UErrorCode status = U_ZERO_ERROR;
    static_cast<icu::GregorianCalendar&>(cal).setGregorianChange(kProlepticChange, status);
}

std::unique_ptr<icu::Calendar> localCalendar() {
    UErrorCode status = U_ZERO_ERROR;
    auto cal = std::make_unique<icu::GregorianCalendar>(zone().release(), icu::Locale::getRoot(), status);
    makeProleptic(*cal);
    return cal;
}

// Gives an empty pattern for a null format or one that is not pattern based.
icu::UnicodeString patternOf(icu::DateFormat* f) {
    icu::UnicodeString p;
    if (f && f->getDynamicClassID() == icu::SimpleDateFormat::getStaticClassID())
        static_cast<icu::SimpleDateFormat*>(f)->toPattern(p);
    return p;
}

// The full year in place of a two-digit one ("M/d/yy" becomes "M/d/yyyy"); quoted text is kept.
icu::UnicodeString withFullYear(const icu::UnicodeString& pattern) {
    icu::UnicodeString out;
    bool quoted = false;
    for (int32_t i = 0; i < pattern.length(); ++i) {
        char16_t c = pattern[i];
        // A doubled quote, which stands for a literal one, flips the state twice and so leaves it
        // unchanged.
        if (c == u'\'') quoted = !quoted;
        // A run of y of whatever length becomes one "yyyy", so "d.M.y" turns into "d.M.yyyy" as
        // well.
        if (!quoted && c == u'y') {
            while (i + 1 < pattern.length() && pattern[i + 1] == u'y') ++i;
            out.append(u"yyyy");
            continue;
        }
        out.append(c);
    }
    return out;
}

icu::SimpleDateFormat* generalFormat(const locale_detail::ResolvedLocale& loc) {
    auto& slot = g_formats[loc.name];
    // A failed build leaves the slot empty, so the next call for that locale tries again.
    if (slot) return slot.get();
    std::unique_ptr<icu::DateFormat> date(
        icu::DateFormat::createDateInstance(icu::DateFormat::kShort, loc.icu));
    std::unique_ptr<icu::DateFormat> time(
        icu::DateFormat::createTimeInstance(icu::DateFormat::kMedium, loc.icu));
    // For US English, "M/d/yy" and "h:mm:ss a" make "M/d/yyyy h:mm:ss a".
    icu::UnicodeString pattern = withFullYear(patternOf(date.get()));
    pattern.append(u' ').append(patternOf(time.get()));
    // Plain blanks where the locale uses no-break ones, so the text is easy to keep and to read back.
    pattern.findAndReplace(u"\u202F", u" ").findAndReplace(u"\u00A0", u" ");
    UErrorCode status = U_ZERO_ERROR;
    auto f = std::make_unique<icu::SimpleDateFormat>(pattern, loc.icu, status);
    if (U_FAILURE(status)) {
        Log::error("cannot write dates in locale {} ({})", loc.name, u_errorName(status));
        return nullptr;
    }
    std::unique_ptr<icu::Calendar> cal(f->getCalendar()->clone());
    makeProleptic(*cal);
    // The zone is stored in the calendar, so it must be set after this; the clone would otherwise
    // bring the old zone back.
    f->adoptCalendar(cal.release());
    f->adoptTimeZone(zone().release());
    // Strict reading refuses values out of range, such as month 13. It also switches off tolerance
    // for extra blanks, so that is switched on again afterwards.
    f->setLenient(false);
    f->setBooleanAttribute(UDAT_PARSE_ALLOW_WHITESPACE, true, status);
    slot = std::move(f);
    return slot.get();
}

UDate toUDate(sys_seconds t) {
    // ICU counts milliseconds from the same epoch, in a double.
    return static_cast<UDate>(t.time_since_epoch().count()) * 1000.0;
}
sys_seconds fromUDate(UDate d) {
    // Rounds down before 1970 too: -1500 ms gives -2 s, where a bare cast would give -1.
    return sys_seconds(seconds(static_cast<int64_t>(std::floor(d / 1000.0))));
}

// Reads exactly `width` decimal digits at `pos`.
bool digits(std::string_view s, size_t& pos, size_t width, int& out) {
    if (pos + width > s.size()) return false;
    // from_chars accepts a minus sign and stops quietly at a non-digit, so "-5" and "5:" must be
    // refused beforehand. On failure pos is left where it was.
    for (size_t i = pos; i < pos + width; ++i)
        if (s[i] < '0' || s[i] > '9') return false;
    std::from_chars(s.data() + pos, s.data() + pos + width, out);
    pos += width;
    return true;
}

bool literal(std::string_view s, size_t& pos, char c) {
    if (pos >= s.size() || s[pos] != c) return false;
    ++pos;
    return true;
}

} // namespace

sys_seconds WallClock::now() {
    std::lock_guard lock(g_mutex);
    if (g_fixedNow) return *g_fixedNow;
    return time_point_cast<seconds>(system_clock::now());
}

void WallClock::set(sys_seconds t) {
    std::lock_guard lock(g_mutex);
    g_fixedNow = t;
}

void WallClock::advance(seconds by) {
    // Read before locking, since now() takes the same mutex. Advancing while the system clock is
    // in use leaves the clock fixed at the moved time.
    sys_seconds base = now();
    std::lock_guard lock(g_mutex);
    g_fixedNow = base + by;
}

void WallClock::useSystem() {
    std::lock_guard lock(g_mutex);
    g_fixedNow.reset();
}

bool WallClock::isFixed() {
    std::lock_guard lock(g_mutex);
    return g_fixedNow.has_value();
}

// An empty name goes back to the system's zone; an unknown one changes nothing.
bool setLocalTimeZone(std::string_view ianaName) {
    std::unique_ptr<icu::TimeZone> z;
    if (!ianaName.empty()) {
        z.reset(icu::TimeZone::createTimeZone(locale_detail::toUnicode(ianaName)));
        // ICU answers an unknown name with its "unknown" zone, so a null check alone would not
        // catch it.
        if (!z || *z == icu::TimeZone::getUnknown()) {
            // localTimeZone() locks g_mutex, so this has to happen before the lock below.
            Log::warn("time zone '{}' is not known; the local time zone stays {}", ianaName, localTimeZone());
            return false;
        }
    }
    std::lock_guard lock(g_mutex);
    g_zone = std::move(z);
    // Cached formats own copies of the old zone and would go on using it; zone() here already
    // returns the new one.
    for (auto& [name, f] : g_formats)
        if (f) f->adoptTimeZone(zone().release());
    return true;
}

std::string localTimeZone() {
    std::lock_guard lock(g_mutex);
    icu::UnicodeString id;
    zone()->getID(id);
    return locale_detail::toUtf8(id);
}

LocalDateTime toLocal(sys_seconds t) {
    std::lock_guard lock(g_mutex);
    auto cal = localCalendar();
    UErrorCode status = U_ZERO_ERROR;
    cal->setTime(toUDate(t), status);
    LocalDateTime l;
    // The extended year runs on through zero with no era (1 BC is 0), and ICU's months start at 0,
    // hence the + 1 below.
    l.year = cal->get(UCAL_EXTENDED_YEAR, status);
    l.month = cal->get(UCAL_MONTH, status) + 1;
    l.day = cal->get(UCAL_DATE, status);
    l.hour = cal->get(UCAL_HOUR_OF_DAY, status);
    l.minute = cal->get(UCAL_MINUTE, status);
    l.second = cal->get(UCAL_SECOND, status);
    return l;
}

std::optional<sys_seconds> fromLocal(const LocalDateTime& l) {
    year_month_day ymd{year(l.year), month(static_cast<unsigned>(l.month)),
                       day(static_cast<unsigned>(l.day))};
    // ok() refuses days such as 31 April. The plain range tests are needed as well, because month
    // and day hold small values and a large number could wrap into a valid one.
    if (l.month < 1 || l.month > 12 || l.day < 1 || l.day > 31 || !ymd.ok() || l.hour < 0 || l.hour > 23 ||
        l.minute < 0 || l.minute > 59 || l.second < 0 || l.second > 59)
        return std::nullopt;
    std::lock_guard lock(g_mutex);
    auto cal = localCalendar();
    // A new calendar holds the current time; clearing it keeps leftover fields out of the result.
    cal->clear();
    cal->set(UCAL_EXTENDED_YEAR, l.year);
    cal->set(UCAL_MONTH, l.month - 1);
    cal->set(UCAL_DATE, l.day);
    cal->set(UCAL_HOUR_OF_DAY, l.hour);
    cal->set(UCAL_MINUTE, l.minute);
    cal->set(UCAL_SECOND, l.second);
    UErrorCode status = U_ZERO_ERROR;
    // A local time skipped when clocks go forward is moved on, not refused: 02:30 in a gap from
    // 02:00 to 03:00 counts as 03:30.
    UDate d = cal->getTime(status);
    if (U_FAILURE(status)) return std::nullopt;
    return fromUDate(d);
}

std::string formatDateTime(sys_seconds t, std::string_view locale) {
    auto loc = locale_detail::resolve(locale);
    std::lock_guard lock(g_mutex);
    icu::SimpleDateFormat* f = generalFormat(loc);
    if (!f) return {};
    icu::UnicodeString out;
    f->format(toUDate(t), out);
    return locale_detail::toUtf8(out);
}

std::optional<sys_seconds> parseDateTime(std::string_view text, std::string_view locale) {
    auto loc = locale_detail::resolve(locale);
    icu::UnicodeString u = locale_detail::toUnicode(text);
    u.trim();
    if (u.isEmpty()) return std::nullopt;
    std::lock_guard lock(g_mutex);
    icu::SimpleDateFormat* f = generalFormat(loc);
    if (!f) return std::nullopt;
    icu::ParsePosition pos(0);
    UDate d = f->parse(u, pos);
    // The whole text must be used up, so a valid date followed by other words is refused.
    if (pos.getErrorIndex() >= 0 || pos.getIndex() != u.length()) return std::nullopt;
    return fromUDate(d);
}

std::string formatIso8601(sys_seconds t) {
    LocalDateTime l = toLocal(t);
    auto asUtc = sys_days(year_month_day{year(l.year), month(static_cast<unsigned>(l.month)),
                                         day(static_cast<unsigned>(l.day))}) +
                 hours(l.hour) + minutes(l.minute) + seconds(l.second);
    // Local fields read as if UTC, less the true instant, give the zone's offset. At 12:00 UTC
    // with a local time of 17:30 that is 19800 s, written as "+05:30".
    int64_t offset = (asUtc - t).count();
    std::string out = fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}", l.year, l.month, l.day, l.hour,
                                  l.minute, l.second);
    if (offset == 0) return out + "Z";
    char sign = offset < 0 ? '-' : '+';
    // Split by magnitude, so that -12600 gives 3 and 30 and the text "-03:30".
    int64_t a = offset < 0 ? -offset : offset;
    out += fmt::format("{}{:02}:{:02}", sign, a / 3600, a / 60 % 60);
    if (a % 60) out += fmt::format(":{:02}", a % 60); // old local mean times are not whole minutes
    return out;
}

// Takes a date and time followed by nothing (local time), "Z", or an offset such as "+05",
// "+0530", "+05:30" or "+05:30:15". Other trailing text gives nullopt.
std::optional<sys_seconds> parseIso8601(std::string_view s) {
    LocalDateTime l;
    size_t p = 0;
    if (!(digits(s, p, 4, l.year) && literal(s, p, '-') && digits(s, p, 2, l.month) && literal(s, p, '-') &&
          digits(s, p, 2, l.day) && literal(s, p, 'T') && digits(s, p, 2, l.hour) && literal(s, p, ':') &&
          digits(s, p, 2, l.minute) && literal(s, p, ':') && digits(s, p, 2, l.second)))
        return std::nullopt;
    if (p == s.size()) return fromLocal(l);
    // Validates the fields; the offset is applied to the fields read as UTC.
    if (!fromLocal(l)) return std::nullopt;
    auto asUtc = sys_days(year_month_day{year(l.year), month(static_cast<unsigned>(l.month)),
                                         day(static_cast<unsigned>(l.day))}) +
                 hours(l.hour) + minutes(l.minute) + seconds(l.second);
    if (s.substr(p) == "Z") return asUtc;
    // Reading s[p] is within bounds, since text ending at p has already returned.
    if (s[p] != '+' && s[p] != '-') return std::nullopt;
    int sign = s[p++] == '-' ? -1 : 1;
    int oh = 0, om = 0, os = 0;
    if (!digits(s, p, 2, oh)) return std::nullopt;
    if (p < s.size()) {
        bool colon = literal(s, p, ':');
        if (!digits(s, p, 2, om)) return std::nullopt;
        // Offset seconds are read after the colon form alone; in "+053015" the last two digits
        // stay unread and the length test below refuses it.
        if (colon && p < s.size() && !(literal(s, p, ':') && digits(s, p, 2, os))) return std::nullopt;
    }
    if (p != s.size() || oh > 23 || om > 59 || os > 59) return std::nullopt;
    // Local time is ahead of UTC by the offset, so it is taken away: 17:30 at +05:30 gives 12:00
    // UTC, and a minus sign adds instead.
    return asUtc - sign * (hours(oh) + minutes(om) + seconds(os));
}

} // namespace engine
