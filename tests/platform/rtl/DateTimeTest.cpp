// Dates: encoding and decoding (invalid parts included), formatting and
// parsing under the settings record, and the injectable clock.
#include <gtest/gtest.h>

#include "platform/rtl/DateTime.h"

#include <cmath>

namespace {

// The fixture puts the global FormatSettings back to a default-constructed record after each test,
// so a test that changes the short date format or the separator (as DateToStrFollowsTheSettings
// does) cannot change what later tests format or parse.
class DateTimeTest : public ::testing::Test {
protected:
    void TearDown() override { FormatSettings = TFormatSettings(); }
};

// Each case is checked both ways: EncodeDate must give the serial, and DecodeDate of that serial
// must give back the same year, month and day. Day 0 is 1899-12-30, so 1900-01-01 is 2 and the day
// before day 0 is -1; the cases also pin the first and last days of the years 1 and 9999.
TEST_F(DateTimeTest, EncodeDateCountsDaysFrom18991230) {
    const struct {
        Word Y, M, D;
        double Serial;
    } cases[] = {{1899, 12, 30, 0},   {1900, 1, 1, 2},    {1899, 12, 29, -1},     {2000, 2, 29, 36585},
                 {2024, 3, 1, 45352}, {1, 1, 1, -693593}, {9999, 12, 31, 2958465}};
    for (const auto& c : cases) {
        EXPECT_EQ(EncodeDate(c.Y, c.M, c.D), c.Serial) << c.Y << "-" << c.M << "-" << c.D;
        Word y, m, d;
        DecodeDate(c.Serial, y, m, d);
        EXPECT_EQ(y, c.Y);
        EXPECT_EQ(m, c.M);
        EXPECT_EQ(d, c.D);
    }
}

// TryEncodeDate reports a bad date by returning false and must leave its output alone, which is
// why d starts at 123 and is checked after each call. The cases cover 29 February in 2023 and in
// 1900 (divisible by 100 but not by 400), a 31st in a 30-day month, month or day 0, month 13, and
// years 0 and 10000.
TEST_F(DateTimeTest, InvalidDatesAndTimesAreRefused) {
    const struct {
        Word Y, M, D;
    } bad[] = {{2023, 2, 29}, {1900, 2, 29}, {2024, 4, 31}, {2024, 13, 1},
               {2024, 0, 1},  {2024, 1, 0},  {0, 1, 1},     {10000, 1, 1}};
    for (const auto& c : bad) {
        TDateTime d = 123;
        EXPECT_FALSE(TryEncodeDate(c.Y, c.M, c.D, d)) << c.Y << "-" << c.M << "-" << c.D;
        EXPECT_EQ(d, 123);
    }
    // EncodeDate throws for the same input; the try/catch checks the exact message, which
    // EXPECT_THROW cannot.
    try {
        EncodeDate(2023, 2, 29);
        FAIL() << "no exception";
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message(), "Invalid argument to date encode");
    }
    EXPECT_THROW(EncodeTime(24, 0, 0, 0), EConvertError);
    EXPECT_THROW(EncodeTime(0, 60, 0, 0), EConvertError);
    // 2000 is divisible by 400 and so is a leap year; 2100 is divisible by 100 but not by 400, so
    // it is not.
    EXPECT_TRUE(IsLeapYear(2000));
    EXPECT_FALSE(IsLeapYear(2100));
    EXPECT_EQ(DaysInAMonth(2024, 2), 29);
    EXPECT_EQ(DaysInAMonth(2023, 2), 28);
}

TEST_F(DateTimeTest, TimeOfDayDecodesToMillisecondsAndNegativeDatesKeepTheirTime) {
    const TDateTime t = EncodeTime(13, 45, 30, 250);
    Word h, n, s, z;
    DecodeTime(t, h, n, s, z);
    EXPECT_EQ((std::vector<Word>{h, n, s, z}), (std::vector<Word>{13, 45, 30, 250}));
    // -1.25 is 1899-12-29 06:00: the day is the integer part, the time the absolute fraction.
    Word y, m, d;
    DecodeDateTime(-1.25, y, m, d, h, n, s, z);
    EXPECT_EQ((std::vector<Word>{y, m, d, h, n}), (std::vector<Word>{1899, 12, 29, 6, 0}));
    // A time a hair below midnight rounds into the next day, never to 24:00.
    DecodeDateTime(EncodeDate(2024, 1, 1) + 0.9999999999, y, m, d, h, n, s, z);
    // 0.9999999999 of a day falls short of midnight by about 0.0086 ms, under half a millisecond,
    // so rounding to milliseconds carries the whole moment into 2024-01-02 00:00:00.
    EXPECT_EQ((std::vector<Word>{y, m, d, h, n, s}), (std::vector<Word>{2024, 1, 2, 0, 0, 0}));
}

// The first day's last moment is first minus lastMoment, not plus, because a negative serial
// carries its time as the absolute fraction. A value that rounds into the next day counts as that
// day, so last + 0.9999999999 is out. The null date, -700000, lies below the first day's -693593;
// NaN and infinity are out as well.
TEST_F(DateTimeTest, OnlyDaysOfTheYears1To9999AreInRange) {
    const TDateTime first = EncodeDate(1, 1, 1), last = EncodeDate(9999, 12, 31);
    const TDateTime lastMoment = EncodeTime(23, 59, 59, 999);
    const struct {
        const char* Name;
        TDateTime Value;
        bool InRange;
    } cases[] = {
        {"the first day", first, true},
        {"the first day's last moment", first - lastMoment, true},
        {"the day before it", first - 1, false},
        {"the last day's last moment", last + lastMoment, true},
        {"a moment that rounds into the day after", last + 0.9999999999, false},
        {"the day after", last + 1, false},
        {"the null date", -700000.0, false},
        {"three million days on", EncodeDate(2024, 3, 13) + 3e6, false},
        {"not a number", std::nan(""), false},
        {"infinity", HUGE_VAL, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsDateInRange(c.Value), c.InRange) << c.Name;
}

// Sunday is 1 and Saturday is 7. Day 0 is a Saturday, so 1899-12-24, six days earlier, is a
// Sunday; this checks that negative serials still give 1 to 7.
TEST_F(DateTimeTest, DayOfWeekStartsOnSunday) {
    EXPECT_EQ(DayOfWeek(EncodeDate(1899, 12, 30)), 7); // Saturday
    EXPECT_EQ(DayOfWeek(EncodeDate(2024, 6, 2)), 1);   // Sunday
    EXPECT_EQ(DayOfWeek(EncodeDate(2024, 6, 5)), 4);   // Wednesday
    EXPECT_EQ(DayOfWeek(EncodeDate(1899, 12, 24)), 1); // before day 0
}

// One moment, 2024-03-05 14:07:09.045, goes through many formats under the default settings. "m"
// means minutes straight after an hour and the month elsewhere; "zzz" pads the 45 ms to 045; an
// am/pm marker turns 14 into 2; text in single or double quotes is copied as it stands; an empty
// format gives the same text as "c".
TEST_F(DateTimeTest, FormatDateTimeTable) {
    const TDateTime v = EncodeDate(2024, 3, 5) + EncodeTime(14, 7, 9, 45);
    const struct {
        const char* Format;
        const char* Text;
    } cases[] = {
        {"yyyy-MM-dd", "2024-03-05"},
        {"yy/m/d", "24-3-5"}, // '/' is the date separator
        {"hh:nn:ss.zzz", "14:07:09.045"},
        {"h:m", "14:7"}, // m after h means minutes
        {"hh:mm", "14:07"},
        {"mm", "03"},
        {"h:mm am/pm", "2:07 pm"},
        {"hh AMPM", "02 \xE4\xB8\x8B\xE5\x8D\x88"},
        {"h a/p", "2 p"},
        {"dddd", "\xE6\x98\x9F\xE6\x9C\x9F\xE4\xBA\x8C"},
        {"ddddd", "2024-03-05"},
        {"dddddd", "2024\xE5\xB9\xB4"
                   "3\xE6\x9C\x88"
                   "5\xE6\x97\xA5"},
        {"c", "2024-03-05 14:07:09"},
        {"t", "14:07"},
        {"yyyy'y'MM\"m\"", "2024y03m"},
        {"", "2024-03-05 14:07:09"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatDateTime(c.Format, v), c.Text) << c.Format;
    // DateTimeToStr leaves the time out when the time part is exactly zero.
    EXPECT_EQ(DateTimeToStr(EncodeDate(2024, 3, 5)), "2024-03-05") << "midnight shows no time";
    // In 12-hour form hour 0 shows as 12, so 00:05 becomes 12:05 AM.
    EXPECT_EQ(FormatDateTime("h:nn AM/PM", EncodeTime(0, 5, 0, 0)), "12:05 AM");
}

// The settings steer output and input alike: with "dd/mm/yyyy" and '.' as separator, the '/'
// stands for the separator, 5 March 2024 is written 05.03.2024, and StrToDate reads "5.3.2024"
// with single-digit parts.
TEST_F(DateTimeTest, DateToStrFollowsTheSettings) {
    const TDateTime v = EncodeDate(2024, 3, 5);
    EXPECT_EQ(DateToStr(v), "2024-03-05");
    FormatSettings.ShortDateFormat = "dd/mm/yyyy";
    FormatSettings.DateSeparator = '.';
    EXPECT_EQ(DateToStr(v), "05.03.2024");
    EXPECT_EQ(StrToDate("5.3.2024"), v);
}

// The fixed clock makes the missing year and the two-digit window depend on 2024, not on the real
// date. The cases put the window at 1974 through 2073, so 74 and 99 read as 19xx and 73 as 2073.
// The default separator is '-', so slashes fail, as do trailing text and an empty string.
TEST_F(DateTimeTest, StrToDateReadsTheShortDateOrder) {
    TClockScope clock(EncodeDate(2024, 6, 15));
    const struct {
        const char* Text;
        bool Valid;
        Word Y, M, D;
    } cases[] = {
        {"2024-03-05", true, 2024, 3, 5},
        {" 2024-3-5 ", true, 2024, 3, 5},
        {"3-5", true, 2024, 3, 5}, // no year: this year
        {"24-3-5", true, 2024, 3, 5},
        {"99-3-5", true, 1999, 3, 5}, // two digits: the century window
        {"74-3-5", true, 1974, 3, 5},
        {"73-3-5", true, 2073, 3, 5},
        {"75-3-5", true, 1975, 3, 5},
        {"2023-02-29", false, 0, 0, 0},
        {"2024/03/05", false, 0, 0, 0},
        {"2024-03-05x", false, 0, 0, 0},
        {"", false, 0, 0, 0},
        {"2024-13-01", false, 0, 0, 0},
    };
    // d is compared only when parsing should succeed; after a failure the test does not look at
    // it.
    for (const auto& c : cases) {
        TDateTime d = 0;
        EXPECT_EQ(TryStrToDate(c.Text, d), c.Valid) << c.Text;
        if (c.Valid) {
            EXPECT_EQ(d, EncodeDate(c.Y, c.M, c.D)) << c.Text;
        }
    }
    // StrToDate throws on text TryStrToDate refuses, quoting the text in the message.
    try {
        StrToDate("2023-02-29");
        FAIL() << "no exception";
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message(), "'2023-02-29' is not a valid date");
    }
}

// StrToDateTime takes a date with no time. StrToTime reads an AM/PM suffix, 12:00 AM being 0. The
// digits after the seconds' point count whole milliseconds, so ".5" gives 5 ms, not 500. Hour 25
// and trailing text after the date throw EConvertError.
TEST_F(DateTimeTest, StrToDateTimeAndStrToTime) {
    EXPECT_EQ(StrToDateTime("2024-03-05 14:07:09"), EncodeDate(2024, 3, 5) + EncodeTime(14, 7, 9, 0));
    EXPECT_EQ(StrToDateTime("2024-03-05"), EncodeDate(2024, 3, 5));
    EXPECT_EQ(StrToTime("2:30 PM"), EncodeTime(14, 30, 0, 0));
    EXPECT_EQ(StrToTime("12:00 AM"), 0);
    EXPECT_EQ(StrToTime("10:20:30.5"), EncodeTime(10, 20, 30, 5));
    EXPECT_THROW(StrToTime("25:00"), EConvertError);
    EXPECT_THROW(StrToDateTime("2024-03-05 x"), EConvertError);
    // The text written by DateTimeToStr reads back.
    const TDateTime v = EncodeDate(2030, 12, 31) + EncodeTime(23, 59, 58, 0);
    // The default DateTimeToStr output reads back to the exact same value, seconds included.
    EXPECT_EQ(StrToDateTime(DateTimeToStr(v)), v);
}

// Clock scopes nest: the inner scope, given a function instead of a fixed value, overrides the
// outer one until it ends, and each scope puts back what was there before. Time() is compared with
// a tolerance because it comes out of a fraction.
TEST_F(DateTimeTest, TheClockCanBeFixedAndIsRestored) {
    const TDateTime fixed = EncodeDate(2001, 2, 3) + EncodeTime(4, 5, 6, 0);
    {
        TClockScope clock(fixed);
        EXPECT_EQ(Now(), fixed);
        EXPECT_EQ(Date(), EncodeDate(2001, 2, 3));
        EXPECT_NEAR(Time(), EncodeTime(4, 5, 6, 0), 1e-9);
        {
            TClockScope inner([] { return 1.5; });
            EXPECT_EQ(Now(), 1.5);
        }
        EXPECT_EQ(Now(), fixed);
    }
    // Once the last scope ends Now() follows the system clock again, checked loosely as any date
    // after 2020.
    EXPECT_GT(Now(), EncodeDate(2020, 1, 1)) << "back on the system clock";
}

} // namespace
