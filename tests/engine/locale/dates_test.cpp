/*
 * Checks that instants turn into locale text, ISO 8601 text and local calendar fields, and that
 * these lead back to the same instant. Fixed instants are mostly written in UTC, while the
 * conversions depend on a local time zone that is global state. The fixture therefore sets
 * Europe/Berlin before each test and resets the zone and the wall clock afterwards. A test that
 * needs another zone must set it before it converts anything.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "engine/core/log.h"
#include "engine/locale/dates.h"

using namespace engine;
using namespace std::chrono;

namespace {

sys_seconds utc(int y, unsigned m, unsigned d, int h, int min, int s) {
    return sys_days(year_month_day{year(y), month(m), day(d)}) + hours(h) + minutes(min) + seconds(s);
}

class DatesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Log::setQuiet(true);
        Log::clearRecent();
        // A fatal failure here makes GoogleTest skip the test body, so no test runs in the wrong
        // zone.
        ASSERT_TRUE(setLocalTimeZone("Europe/Berlin"));
    }
    void TearDown() override {
        setLocalTimeZone("");
        WallClock::useSystem();
    }
};

TEST_F(DatesTest, GeneralTextIsShortDateAndLongTime) {
    // With UTC as the local zone the texts show the instants' own hours; in Berlin 4:05:09 would
    // read 5:05:09.
    ASSERT_TRUE(setLocalTimeZone("UTC"));
    const struct {
        sys_seconds t;
        const char* locale;
        const char* text;
    } cases[] = {
        {utc(2026, 12, 23, 4, 5, 9), "en-US", "12/23/2026 4:05:09 AM"},
        {utc(2026, 12, 23, 16, 5, 9), "en-US", "12/23/2026 4:05:09 PM"},
        {utc(2026, 3, 7, 0, 0, 0), "en-US", "3/7/2026 12:00:00 AM"},
        {utc(2026, 12, 23, 4, 5, 9), "de-DE", "23.12.2026 04:05:09"},
        {utc(2026, 12, 23, 4, 5, 9), "fr-FR", "23/12/2026 04:05:09"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(formatDateTime(c.t, c.locale), c.text) << c.locale;
        EXPECT_EQ(parseDateTime(c.text, c.locale), c.t) << c.text;
    }
}

TEST_F(DatesTest, GeneralTextRoundTripsToTheSecondInEachLocale) {
    // In Berlin the July instant is 23:59:59, and 01:00 UTC on 29 March is 03:00, right after the
    // skipped hour. The current time is cut to whole seconds because the text carries no fraction.
    const sys_seconds instants[] = {
        utc(2026, 12, 23, 4, 5, 9),     // winter time
        utc(2026, 7, 1, 21, 59, 59),    // summer time
        utc(2026, 3, 29, 1, 0, 0),      // the first second of summer time
        utc(2099, 2, 28, 23, 59, 59),   //
        *fromLocal({1, 1, 1, 0, 0, 0}), // the zero date-time
        time_point_cast<seconds>(system_clock::now()),
    };
    for (const char* locale :
         {"en-US", "de-DE", "fr-FR", "ar-EG", "hi-IN", "ja-JP", "ko-KR", "th-TH", "fa-IR"}) {
        for (auto t : instants) {
            std::string text = formatDateTime(t, locale);
            EXPECT_EQ(parseDateTime(text, locale), t) << locale << " " << text;
        }
    }
    EXPECT_EQ(formatDateTime(*fromLocal({1, 1, 1, 0, 0, 0}), "en-US"), "1/1/0001 12:00:00 AM");
}

TEST_F(DatesTest, UnreadableTextIsReportedNotGuessed) {
    const std::pair<const char*, const char*> cases[] = {
        {"", "en-US"},
        {"not a date", "en-US"},
        {"12/23/2026", "en-US"}, // no time
        {"12/23/2026 4:05:09 AM and more", "en-US"},
        {"13/23/2026 4:05:09 AM", "en-US"}, // month 13
        {"2/30/2026 4:05:09 AM", "en-US"},  // February 30
        {"12/23/2026 4:65:09 AM", "en-US"},
        {"23.12.2026 04:05:09", "en-US"}, // another locale's form
        {"12/23/2026 4:05:09 AM", "de-DE"},
    };
    for (const auto& [text, locale] : cases) EXPECT_EQ(parseDateTime(text, locale), std::nullopt) << text;
}

TEST_F(DatesTest, IsoFormCarriesTheOffset) {
    EXPECT_EQ(formatIso8601(utc(2026, 12, 23, 4, 5, 9)), "2026-12-23T05:05:09+01:00");
    EXPECT_EQ(formatIso8601(utc(2026, 7, 1, 4, 5, 9)), "2026-07-01T06:05:09+02:00");
    // West of UTC and not a whole hour: 04:05:09 less 3:30 is 00:35:09.
    ASSERT_TRUE(setLocalTimeZone("America/St_Johns"));
    EXPECT_EQ(formatIso8601(utc(2026, 12, 23, 4, 5, 9)), "2026-12-23T00:35:09-03:30");
    ASSERT_TRUE(setLocalTimeZone("UTC"));
    EXPECT_EQ(formatIso8601(utc(2026, 12, 23, 4, 5, 9)), "2026-12-23T04:05:09Z");

    // The last text in the next list has no offset and is read as local time, so the zone must be
    // Berlin again: 05:05:09 there is 04:05:09 UTC.
    ASSERT_TRUE(setLocalTimeZone("Europe/Berlin"));
    const sys_seconds t = utc(2026, 12, 23, 4, 5, 9);
    for (const char* text : {"2026-12-23T05:05:09+01:00", "2026-12-23T04:05:09Z", "2026-12-23T05:05:09+0100",
                             "2026-12-23T06:05:09+02", "2026-12-22T23:05:09-05:00", "2026-12-23T05:05:09"})
        EXPECT_EQ(parseIso8601(text), t) << text;
    for (const char* text :
         {"", "garbage", "2026-02-30T00:00:00Z", "2026-12-23 05:05:09Z", "2026-12-23T05:05:09+1",
          "2026-12-23T05:05Z", "2026-12-23T05:05:09+01:00x", "2026-12-23T24:00:00Z"})
        EXPECT_EQ(parseIso8601(text), std::nullopt) << text;
    // Berlin's offset in year 1 is +00:53:28; an offset cut to minutes would miss by 28 seconds.
    auto zero = *fromLocal({1, 1, 1, 0, 0, 0});
    EXPECT_EQ(parseIso8601(formatIso8601(zero)), zero); // local mean time: an offset with seconds
}

TEST_F(DatesTest, LocalFieldsFollowTheTimeZone) {
    EXPECT_EQ(toLocal(utc(2026, 12, 31, 23, 30, 0)), (LocalDateTime{2027, 1, 1, 0, 30, 0}));
    EXPECT_EQ(fromLocal({2027, 1, 1, 0, 30, 0}), utc(2026, 12, 31, 23, 30, 0));
    // 02:30 does not exist on this day. It is taken with the winter offset of one hour, which
    // gives 01:30 UTC, or 03:30 in summer time.
    EXPECT_EQ(fromLocal({2026, 3, 29, 2, 30, 0}), utc(2026, 3, 29, 1, 30, 0)); // skipped by summer time
    for (LocalDateTime bad : {LocalDateTime{2026, 13, 1}, LocalDateTime{2026, 2, 29},
                              LocalDateTime{2026, 0, 1}, LocalDateTime{2026, 1, 1, 24},
                              LocalDateTime{2026, 1, 1, 0, 60}, LocalDateTime{2026, 1, 1, 0, 0, -1}})
        EXPECT_EQ(fromLocal(bad), std::nullopt) << bad.year << "-" << bad.month << "-" << bad.day;
    EXPECT_TRUE(fromLocal({2028, 2, 29}));
    // A refused name must leave the zone in force unchanged.
    EXPECT_FALSE(setLocalTimeZone("Not/AZone"));
    EXPECT_EQ(localTimeZone(), "Europe/Berlin");
}

TEST_F(DatesTest, TheWallClockCanBeFixedAndMoved) {
    const sys_seconds t = utc(2026, 12, 23, 4, 5, 9);
    WallClock::set(t);
    EXPECT_EQ(WallClock::now(), t);
    WallClock::advance(seconds(1500));
    EXPECT_EQ(WallClock::now(), t + seconds(1500));
    WallClock::useSystem();
    // The two clock reads may fall on either side of a second's change, so a difference of one is
    // allowed.
    EXPECT_LE(abs((WallClock::now() - time_point_cast<seconds>(system_clock::now())).count()), 1);
}

} // namespace
