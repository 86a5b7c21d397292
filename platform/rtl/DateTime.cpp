// Dates as day serials from 1899-12-30 on the proleptic Gregorian calendar,
// times as the fraction of a day rounded to milliseconds. The clock is a
// replaceable function so tests can fix "now".
#include "platform/rtl/DateTime.h"

#include <chrono>
#include <cmath>
#include <ctime>
#include <mutex>

namespace {

// Milliseconds in a day; SplitDateTime and DecodeTime count whole milliseconds against it.
constexpr Int64 MSecsPerDayInt = 86400000;
// Days from 1970-01-01 to 1899-12-30.
constexpr Int64 UnixDateDelta = 25569;

// Days since 1970-01-01 of a civil date (any year).
Int64 DaysFromCivil(Int64 y, unsigned m, unsigned d) {
    // Jan and Feb count as months 11 and 12 of the year before, so a leap day falls at the end of
    // its shifted year. Traced for 1970-01-01: y=1969, era=4, yoe=369, doy=306, doe=135080, and
    // 4*146097+135080-719468 = 0.
    y -= m <= 2;
    // Rounds the 400-year era down for negative years, so yoe stays within 0..399.
    const Int64 era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = unsigned(y - era * 400);
    // Day of the shifted year counted from March 1: m=3 gives (153*0+2)/5 = 0, so March 1 is day
    // 0.
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + Int64(doe) - 719468;
}

// Inverse of DaysFromCivil: splits a day count since 1970-01-01 into year, month (1..12) and day
// (1..31).
void CivilFromDays(Int64 z, Int64& y, unsigned& m, unsigned& d) {
    z += 719468;
    const Int64 era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = unsigned(z - era * 146097);
    // The divisions remove the leap days inside the era before dividing by 365, keeping yoe within
    // 0..399 even on the last day of a 400-year cycle.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    y = Int64(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // Month index from March: 0 is March, 10 is January, 11 is February.
    const unsigned mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    m = mp < 10 ? mp + 3 : mp - 9;
    // January and February, shifted back to months 1 and 2, belong to the next civil year.
    y += m <= 2;
}

// Splits a TDateTime into a day serial and milliseconds of the day, rounding
// the whole value to milliseconds first (so 23:59:59.9999 is the next day).
void SplitDateTime(TDateTime Value, Int64& Day, Int64& MSecs) {
    // Day is truncated toward zero and the time of day is taken as a magnitude, so negative values
    // keep their fraction as a positive time: -1.25 gives total -108000000, Day -1, MSecs 21600000
    // (06:00).
    const Int64 total = Int64(std::llround(Value * MSecsPerDayInt));
    Day = total / MSecsPerDayInt;
    MSecs = std::llabs(total % MSecsPerDayInt);
}

// Guards Clock; an empty Clock makes Now fall back to SystemNow.
std::mutex ClockMutex;
TClockFunction Clock;

} // namespace

// Gregorian rule: 2000 is a leap year, 1900 is not.
bool IsLeapYear(Word Year) {
    return Year % 4 == 0 && (Year % 100 != 0 || Year % 400 == 0);
}

Word DaysInAMonth(Word Year, Word Month) {
    static const Word days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Returns 0 for a month outside 1..12, so TryEncodeDate fails for any day.
    if (Month < 1 || Month > 12) return 0;
    return Month == 2 && IsLeapYear(Year) ? 29 : days[Month - 1];
}

bool TryEncodeDate(Word Year, Word Month, Word Day, TDateTime& Date) {
    if (Year < 1 || Year > 9999 || Month < 1 || Month > 12 || Day < 1 || Day > DaysInAMonth(Year, Month)) return false;
    // 1970-01-01 becomes 0 + 25569; the result is always a whole number.
    Date = TDateTime(DaysFromCivil(Year, Month, Day) + UnixDateDelta);
    return true;
}

TDateTime EncodeDate(Word Year, Word Month, Word Day) {
    TDateTime d = 0;
    if (!TryEncodeDate(Year, Month, Day, d)) throw EConvertError("Invalid argument to date encode");
    return d;
}

bool TryEncodeTime(Word Hour, Word Min, Word Sec, Word MSec, TDateTime& Time) {
    if (Hour >= 24 || Min >= 60 || Sec >= 60 || MSec >= 1000) return false;
    // The millisecond total fits in int: at most 86399999 for 23:59:59.999.
    Time = double(((Hour * 60 + Min) * 60 + Sec) * 1000 + MSec) / MSecsPerDayInt;
    return true;
}

TDateTime EncodeTime(Word Hour, Word Min, Word Sec, Word MSec) {
    TDateTime t = 0;
    if (!TryEncodeTime(Hour, Min, Sec, MSec, t)) throw EConvertError("Invalid argument to time encode");
    return t;
}

void DecodeDate(TDateTime Date, Word& Year, Word& Month, Word& Day) {
    Int64 day = 0, msecs = 0;
    SplitDateTime(Date, day, msecs);
    Int64 y = 0;
    unsigned m = 0, d = 0;
    // The day serial is shifted back to days since 1970-01-01 for CivilFromDays.
    CivilFromDays(day - UnixDateDelta, y, m, d);
    // Out-of-range years give all-zero parts rather than a wrapped Word value.
    if (y < 1 || y > 9999) {
        Year = Month = Day = 0;
        return;
    }
    Year = Word(y);
    Month = Word(m);
    Day = Word(d);
}

void DecodeTime(TDateTime Time, Word& Hour, Word& Min, Word& Sec, Word& MSec) {
    Int64 day = 0, msecs = 0;
    SplitDateTime(Time, day, msecs);
    // Uses the same rounding as DecodeDate, so a value that rounds up to the next day decodes as
    // 00:00:00.000 of that day.
    MSec = Word(msecs % 1000);
    Sec = Word(msecs / 1000 % 60);
    Min = Word(msecs / 60000 % 60);
    Hour = Word(msecs / 3600000);
}

void DecodeDateTime(TDateTime Value, Word& Year, Word& Month, Word& Day, Word& Hour, Word& Min, Word& Sec, Word& MSec) {
    DecodeDate(Value, Year, Month, Day);
    DecodeTime(Value, Hour, Min, Sec, MSec);
}

bool IsDateInRange(TDateTime Value) {
    // 0001-01-01 and 9999-12-31 as day serials.
    constexpr Int64 FirstDay = -693593;
    constexpr Int64 LastDay = 2958465;
    // Compared as doubles first: NaN and far-off values never reach the split.
    if (!(Value > FirstDay - 1 && Value < LastDay + 1)) return false;
    Int64 day = 0, msecs = 0;
    SplitDateTime(Value, day, msecs);
    return day >= FirstDay && day <= LastDay;
}

Word DayOfWeek(TDateTime Date) {
    Int64 day = 0, msecs = 0;
    SplitDateTime(Date, day, msecs);
    // Day 0 (1899-12-30) was a Saturday.
    return Word(((day % 7 + 7) % 7 + 6) % 7 + 1);
}

// ---- Clock ----------------------------------------------------------------------

TDateTime SystemNow() {
    using namespace std::chrono;
    const auto now = system_clock::now();
    const std::time_t seconds = system_clock::to_time_t(now);
    // Milliseconds within the current second, added to the whole seconds held by to_time_t.
    const auto ms = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm local{};
    localtime_r(&seconds, &local);
    // A leap second (tm_sec 60) is capped at 59 so EncodeTime does not throw.
    return EncodeDate(Word(local.tm_year + 1900), Word(local.tm_mon + 1), Word(local.tm_mday)) +
           EncodeTime(Word(local.tm_hour), Word(local.tm_min), Word(std::min(local.tm_sec, 59)), Word(ms));
}

// Passing an empty function restores the system clock.
void SetClock(TClockFunction NewClock) {
    std::lock_guard lock(ClockMutex);
    Clock = std::move(NewClock);
}

TDateTime Now() {
    TClockFunction clock;
    {
        std::lock_guard lock(ClockMutex);
        // The clock is copied under the lock and called outside it, so a clock function may itself
        // call Now or SetClock without deadlocking on the non-recursive mutex.
        clock = Clock;
    }
    return clock ? clock() : SystemNow();
}

// The day is the integer part and the time of day the absolute fraction,
// also before 1899-12-30.
TDateTime Date() {
    // Truncation toward zero matches SplitDateTime: -1.25 gives day -1.
    return std::trunc(Now());
}

TDateTime Time() {
    const TDateTime now = Now();
    // The absolute fraction, so -1.25 gives 0.25 (06:00), as for dates after day 0.
    return std::fabs(now - std::trunc(now));
}

// Saves the current clock for the destructor to restore; nested scopes must end in reverse order
// of creation for each to restore its predecessor.
TClockScope::TClockScope(TClockFunction NewClock) {
    std::lock_guard lock(ClockMutex);
    FPrevious = std::move(Clock);
    Clock = std::move(NewClock);
}

TClockScope::TClockScope(TDateTime FixedNow) : TClockScope([FixedNow] { return FixedNow; }) {}

TClockScope::~TClockScope() {
    std::lock_guard lock(ClockMutex);
    Clock = std::move(FPrevious);
}

// ---- Formatting -------------------------------------------------------------------

namespace {

// Pads with leading zeros to MinDigits and never truncates: Number(5, 2) is "05", Number(2024, 2)
// stays "2024".
std::string Number(int Value, int MinDigits) {
    std::string s = std::to_string(Value);
    if (int(s.size()) < MinDigits) s.insert(0, size_t(MinDigits) - s.size(), '0');
    return s;
}

// ASCII only; other bytes are returned unchanged.
char Upper(char c) {
    return (c >= 'a' && c <= 'z') ? char(c - 32) : c;
}

// Requires Pos <= S.size(), since the unsigned subtraction would otherwise wrap.
bool StartsWithNoCase(std::string_view S, size_t Pos, std::string_view Prefix) {
    if (S.size() - Pos < Prefix.size()) return false;
    for (size_t i = 0; i < Prefix.size(); ++i)
        if (Upper(S[Pos + i]) != Upper(Prefix[i])) return false;
    return true;
}

// Looks only from From to the end, so an am/pm marker anywhere after an hour token switches that
// hour to 12-hour form.
bool HasAmPm(std::string_view Format, size_t From) {
    for (size_t i = From; i < Format.size(); ++i)
        if (StartsWithNoCase(Format, i, "am/pm") || StartsWithNoCase(Format, i, "a/p") ||
            StartsWithNoCase(Format, i, "ampm"))
            return true;
    return false;
}

// Depth limits nesting: a format named by a token is expanded at most two levels deep, so settings
// formats that name each other cannot recurse forever.
void AppendFormat(std::string& r, std::string_view Format, TDateTime Value, int Depth) {
    Word year, month, day, hour, minute, second, msec;
    DecodeDateTime(Value, year, month, day, hour, minute, second, msec);
    const TFormatSettings& fs = FormatSettings;
    // Remembers the previous letter so that m following h reads as minutes; punctuation between
    // them, as in "h:mm", keeps the H.
    char lastLetter = 0;
    size_t i = 0;
    // Consumes the whole run of one letter, in either case, starting at i, and returns its length.
    auto count = [&](char letter) {
        size_t n = 1;
        while (i + n < Format.size() && Upper(Format[i + n]) == letter)
            ++n;
        i += n;
        return int(n);
    };
    auto nested = [&](const std::string& Inner) {
        if (Depth < 2) AppendFormat(r, Inner, Value, Depth + 1);
    };
    while (i < Format.size()) {
        const char c = Format[i];
        char token = Upper(c);
        if (token >= 'A' && token <= 'Z') {
            if (token == 'M' && lastLetter == 'H') token = 'N';
            lastLetter = token;
        }
        switch (token) {
        case '"':
        case '\'': {
            // A quote starts literal text up to the matching quote; without one the rest of the
            // format is literal.
            const size_t close = Format.find(c, i + 1);
            const size_t end = close == std::string_view::npos ? Format.size() : close;
            r.append(Format.substr(i + 1, end - i - 1));
            i = end + 1;
            break;
        }
        case 'Y': {
            const int n = count('Y');
            // y and yy give the last two digits; three or more y give four digits.
            r += n <= 2 ? Number(year % 100, 2) : Number(year, 4);
            break;
        }
        case 'M': {
            const int n = count('M');
            // m and mm give the number, mmm short and mmmm or more long names; month 0 from an
            // out-of-range date prints no name.
            if (n <= 2)
                r += Number(month, n);
            else if (month >= 1)
                r += n == 3 ? fs.ShortMonthNames[month - 1] : fs.LongMonthNames[month - 1];
            break;
        }
        case 'D': {
            const int n = count('D');
            // Zero-based with Sunday first, matching the day-name arrays.
            const int dow = DayOfWeek(Value) - 1;
            switch (n) {
            case 1:
            case 2:
                r += Number(day, n);
                break;
            case 3:
                r += fs.ShortDayNames[dow];
                break;
            case 4:
                r += fs.LongDayNames[dow];
                break;
            // ddddd expands ShortDateFormat, six or more d expand LongDateFormat.
            case 5:
                nested(fs.ShortDateFormat);
                break;
            default:
                nested(fs.LongDateFormat);
                break;
            }
            break;
        }
        case 'H': {
            const size_t start = i;
            const int n = count('H');
            int h = hour;
            // From start, so the search covers this h run and everything after it: 0 and 12 both
            // print as 12.
            if (HasAmPm(Format, start)) {
                h %= 12;
                if (h == 0) h = 12;
            }
            r += Number(h, std::min(n, 2));
            break;
        }
        case 'N':
            // Upper(c), not 'N', because a minute token reached from 'm' after 'h' must count a
            // run of m's.
            r += Number(minute, std::min(count(Upper(c)), 2));
            break;
        case 'S':
            r += Number(second, std::min(count('S'), 2));
            break;
        case 'Z':
            // z prints the milliseconds unpadded, any longer run pads to three digits.
            r += Number(msec, count('Z') == 1 ? 1 : 3);
            break;
        case 'T':
            // t expands ShortTimeFormat, tt or more LongTimeFormat.
            nested(count('T') == 1 ? fs.ShortTimeFormat : fs.LongTimeFormat);
            break;
        case 'C': {
            // c consumes one letter only, so "cc" prints the full value twice.
            ++i;
            nested(fs.ShortDateFormat);
            // The time part is skipped at exactly midnight; milliseconds are not considered.
            if (hour != 0 || minute != 0 || second != 0) {
                r += ' ';
                nested(fs.LongTimeFormat);
            }
            break;
        }
        case 'A': {
            const bool pm = hour >= 12;
            if (StartsWithNoCase(Format, i, "am/pm")) {
                // Prints the format's own letters, so the case written in the format is kept:
                // "AM/PM" gives "AM" or "PM".
                std::string s(pm ? Format.substr(i + 3, 2) : Format.substr(i, 2));
                r += s;
                i += 5;
            } else if (StartsWithNoCase(Format, i, "a/p")) {
                // a/p prints the first or the third character of the marker as written.
                r += pm ? Format[i + 2] : Format[i];
                i += 3;
            } else if (StartsWithNoCase(Format, i, "ampm")) {
                // ampm prints the settings strings instead of the format's text.
                r += pm ? fs.TimePMString : fs.TimeAMString;
                i += 4;
            } else {
                // Any other a is copied literally.
                r += c;
                ++i;
            }
            break;
        }
        // The slash and colon stand for the configured separators, not literal characters.
        case '/':
            r += fs.DateSeparator;
            ++i;
            break;
        case ':':
            r += fs.TimeSeparator;
            ++i;
            break;
        default:
            r += c;
            ++i;
            break;
        }
    }
}

} // namespace

std::string FormatDateTime(std::string_view Format, TDateTime DateTime) {
    std::string r;
    // An empty format means "c": the short date, plus the long time when not midnight.
    AppendFormat(r, Format.empty() ? std::string_view("c") : Format, DateTime, 0);
    return r;
}

std::string DateToStr(TDateTime Date) {
    return FormatDateTime(FormatSettings.ShortDateFormat, Date);
}
std::string TimeToStr(TDateTime Time) {
    return FormatDateTime(FormatSettings.LongTimeFormat, Time);
}
std::string DateTimeToStr(TDateTime DateTime) {
    return FormatDateTime("c", DateTime);
}

// ---- Parsing ------------------------------------------------------------------------

namespace {

struct TScanner {
    std::string_view S;
    size_t Pos = 0;

    void SkipBlanks() {
        // Everything at or below a space counts as blank, control characters included.
        while (Pos < S.size() && static_cast<unsigned char>(S[Pos]) <= ' ')
            ++Pos;
    }
    bool AtEnd() {
        SkipBlanks();
        return Pos >= S.size();
    }
    bool Number(int& Value, int& Digits) {
        SkipBlanks();
        Value = 0;
        Digits = 0;
        // At most four digits; a fifth digit makes the call fail, so "12345" is rejected. Digits
        // reports the count so ScanDate can tell a two-digit year.
        while (Pos < S.size() && S[Pos] >= '0' && S[Pos] <= '9' && Digits < 4) {
            Value = Value * 10 + (S[Pos++] - '0');
            ++Digits;
        }
        return Digits > 0 && !(Pos < S.size() && S[Pos] >= '0' && S[Pos] <= '9');
    }
    bool Char(char C) {
        SkipBlanks();
        if (Pos < S.size() && S[Pos] == C) {
            ++Pos;
            return true;
        }
        return false;
    }
    bool Text(std::string_view T) {
        SkipBlanks();
        // An empty text never matches, so an empty AM or PM setting cannot match everywhere.
        if (T.empty() || !StartsWithNoCase(S, Pos, T)) return false;
        Pos += T.size();
        return true;
    }
};

enum TDateOrder { doMDY, doDMY, doYMD };

// The first of D, Y or M in ShortDateFormat decides the order; with none of them, year-month-day
// is assumed.
TDateOrder DateOrder() {
    for (char c : FormatSettings.ShortDateFormat) {
        switch (Upper(c)) {
        case 'D':
            return doDMY;
        case 'Y':
            return doYMD;
        case 'M':
            return doMDY;
        default:
            break;
        }
    }
    return doYMD;
}

bool ScanDate(TScanner& s, TDateTime& Value) {
    int n1, n2, n3 = 0, l1, l2, l3 = 0;
    const char sep = FormatSettings.DateSeparator;
    if (!s.Number(n1, l1) || !s.Char(sep) || !s.Number(n2, l2)) return false;
    const bool threeParts = s.Char(sep);
    if (threeParts && !s.Number(n3, l3)) return false;
    Word thisYear, thisMonth, thisDay;
    // The current year supplies a missing year and anchors the two-digit year window.
    DecodeDate(Now(), thisYear, thisMonth, thisDay);
    int y, m, d, yearDigits;
    const TDateOrder order = DateOrder();
    if (!threeParts) {
        y = thisYear;
        yearDigits = 4;
        // With two parts only day-month order swaps them; month-day and year-month-day orders both
        // read month then day.
        if (order == doDMY)
            d = n1, m = n2;
        else
            m = n1, d = n2;
    } else {
        switch (order) {
        case doMDY:
            m = n1, d = n2, y = n3, yearDigits = l3;
            break;
        case doDMY:
            d = n1, m = n2, y = n3, yearDigits = l3;
            break;
        default:
            y = n1, m = n2, d = n3, yearDigits = l1;
            break;
        }
    }
    // Two digits or fewer place the year in the window: with this year 2024 and window 50,
    // centuryBase is 1974, so 30 becomes 2030 and 80 becomes 1980. A window of 0 adds the current
    // century. "0030" has four digits and stays year 30.
    if (yearDigits <= 2) {
        // The hundred years that start TwoDigitYearCenturyWindow years ago.
        const int centuryBase = thisYear - FormatSettings.TwoDigitYearCenturyWindow;
        y += centuryBase / 100 * 100;
        if (FormatSettings.TwoDigitYearCenturyWindow > 0 && y < centuryBase) y += 100;
    }
    return TryEncodeDate(Word(y), Word(m), Word(d), Value);
}

bool ScanTime(TScanner& s, TDateTime& Value) {
    int hour, minute = 0, second = 0, msec = 0, digits;
    if (!s.Number(hour, digits)) return false;
    // Minutes, seconds and milliseconds are each optional, but a separator must be followed by
    // digits.
    if (s.Char(FormatSettings.TimeSeparator)) {
        if (!s.Number(minute, digits)) return false;
        if (s.Char(FormatSettings.TimeSeparator)) {
            if (!s.Number(second, digits)) return false;
            if (s.Char(FormatSettings.DecimalSeparator) && !s.Number(msec, digits)) return false;
        }
    }
    int pm = -1;
    // Longer markers are tried before single letters so "PM" is not read as "P" with an M left
    // over for AtEnd to reject; Text ignores case.
    if (s.Text(FormatSettings.TimeAMString) || s.Text("AM") || s.Text("A"))
        pm = 0;
    else if (s.Text(FormatSettings.TimePMString) || s.Text("PM") || s.Text("P"))
        pm = 1;
    if (pm >= 0) {
        // A 12-hour time needs 1..12: 12 AM becomes 0, 12 PM stays 12, 1 PM becomes 13.
        if (hour < 1 || hour > 12) return false;
        hour = hour % 12 + (pm ? 12 : 0);
    }
    return TryEncodeTime(Word(hour), Word(minute), Word(second), Word(msec), Value);
}

} // namespace

bool TryStrToDate(std::string_view S, TDateTime& Value) {
    TScanner s{S};
    TDateTime d = 0;
    // The whole string must be read, trailing blanks aside; on failure Value is left unchanged.
    if (!ScanDate(s, d) || !s.AtEnd()) return false;
    Value = d;
    return true;
}

TDateTime StrToDate(std::string_view S) {
    TDateTime d = 0;
    if (!TryStrToDate(S, d)) throw EConvertError("'" + std::string(S) + "' is not a valid date");
    return d;
}

TDateTime StrToDateDef(std::string_view S, TDateTime Default) {
    TDateTime d = 0;
    return TryStrToDate(S, d) ? d : Default;
}

bool TryStrToTime(std::string_view S, TDateTime& Value) {
    TScanner s{S};
    TDateTime t = 0;
    if (!ScanTime(s, t) || !s.AtEnd()) return false;
    Value = t;
    return true;
}

TDateTime StrToTime(std::string_view S) {
    TDateTime t = 0;
    if (!TryStrToTime(S, t)) throw EConvertError("'" + std::string(S) + "' is not a valid time");
    return t;
}

bool TryStrToDateTime(std::string_view S, TDateTime& Value) {
    TScanner s{S};
    TDateTime d = 0, t = 0;
    if (!ScanDate(s, d)) {
        // A time alone is a valid date and time on day 0.
        return TryStrToTime(S, Value);
    }
    // The time after a date is optional.
    if (!s.AtEnd() && (!ScanTime(s, t) || !s.AtEnd())) return false;
    // Before day 0 the time is subtracted, matching the absolute fraction SplitDateTime decodes:
    // day -1 at 06:00 gives -1.25.
    Value = d >= 0 ? d + t : d - t;
    return true;
}

TDateTime StrToDateTime(std::string_view S) {
    TDateTime v = 0;
    if (!TryStrToDateTime(S, v)) throw EConvertError("'" + std::string(S) + "' is not a valid date and time");
    return v;
}
