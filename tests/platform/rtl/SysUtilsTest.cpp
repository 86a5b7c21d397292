// Conversions and formatting: the number tables the rest of the program shows
// and parses through.
#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

#include "platform/rtl/SysUtils.h"

namespace {

// Restores the global settings whatever a test changes.
class SysUtilsTest : public ::testing::Test {
protected:
    // Both global settings objects go back to fresh TFormatSettings values, so separators and day
    // names set by one test never reach the next.
    void TearDown() override {
        FormatSettings = TFormatSettings();
        RegionalSettings = TFormatSettings();
    }
};

TEST_F(SysUtilsTest, DayNamesAndWeekStartFollowAChineseDesktop) {
    // Slot 0 is Sunday's entry, as the next test's "Su" in slot 0 also shows.
    const std::string shortest[7] = {"日", "一", "二", "三", "四", "五", "六"};
    for (int day = 0; day < 7; ++day)
        EXPECT_EQ(FormatSettings.ShortestDayNames[day], shortest[day]) << day;
    EXPECT_EQ(FormatSettings.FirstDayOfWeek, 0) << "the week starts on Monday";
}

TEST_F(SysUtilsTest, GetFormatSettingsReadsTheRegionalSettingsAgain) {
    FormatSettings.DateSeparator = '.';
    // GetFormatSettings rebuilds FormatSettings from RegionalSettings: the regional changes
    // appear, and the direct DateSeparator change is overwritten by the regional '-'.
    RegionalSettings.FirstDayOfWeek = 6;
    RegionalSettings.ShortestDayNames[0] = "Su";
    GetFormatSettings();
    EXPECT_EQ(FormatSettings.DateSeparator, '-') << "what the program changed gives way";
    EXPECT_EQ(FormatSettings.FirstDayOfWeek, 6);
    EXPECT_EQ(FormatSettings.ShortestDayNames[0], "Su");
}

TEST_F(SysUtilsTest, FloatToStrShowsFifteenSignificantDigits) {
    const struct {
        double Value;
        const char* Text;
    } cases[] = {
        {0.1 + 0.2, "0.3"},
        {0, "0"},
        {-1.5, "-1.5"},
        {1.0 / 3, "0.333333333333333"},
        {123456789012345.0, "123456789012345"},
        {1234567890123456.0, "1.23456789012346E15"},
        {1e20, "1E20"},
        {0.0001, "0.0001"},
        {0.00001, "1E-5"},
        {1.5e-7, "1.5E-7"},
        {2.675, "2.675"},
        {100, "100"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FloatToStr(c.Value), c.Text) << c.Value;
    // Infinities and NaN give fixed words instead of digits.
    EXPECT_EQ(FloatToStr(INFINITY), "INF");
    EXPECT_EQ(FloatToStr(-INFINITY), "-INF");
    EXPECT_EQ(FloatToStr(NAN), "NAN");
}

TEST_F(SysUtilsTest, FloatToStrUsesTheDecimalSeparator) {
    // FloatToStr reads the separator from the global FormatSettings, which TearDown puts back.
    FormatSettings.DecimalSeparator = ',';
    EXPECT_EQ(FloatToStr(2.5), "2,5");
}

TEST_F(SysUtilsTest, FormatFloatTable) {
    // In these cases '0' always gives a digit, while '#' gives one only where needed, so 0 under
    // "#" is empty. A ',' in the integer part turns on grouping. E+ always signs the exponent,
    // while E- signs only negative exponents. Quoted text passes through, and a ';' inside quotes
    // does not split sections.
    const struct {
        const char* Format;
        double Value;
        const char* Text;
    } cases[] = {
        {"0.00", 2.675, "2.68"}, // decimal rounding of the 15-digit value
        {"0.00", 1.005, "1.01"},
        {"0.00", -0.5, "-0.50"},
        {"#.##", 0.5, ".5"},
        {"#.##", 3, "3"},
        {"0.##", 3.1, "3.1"},
        {"#,##0.00", 1234567.891, "1,234,567.89"},
        {"#,##0", -1234, "-1,234"},
        {"#,##0", 999.5, "1,000"},
        {"000", 7, "007"},
        {"0", 0.5, "1"},
        {"0", 2.5, "3"},
        {"#", 0, ""},
        {"0.00;(0.00)", -3.14159, "(3.14)"},
        {"0.00;(0.00);'zero'", 0, "zero"},
        {"0.00;(0.00);'zero'", -0.001, "zero"},
        {"0.00;;'none'", 0, "none"},
        {"0.00", -0.001, "0.00"},
        {"0.00E+00", 1234.5, "1.23E+03"},
        {"0.00E-00", 0.00012345, "1.23E-04"},
        {"0.00E-00", 1234.5, "1.23E03"},
        {"00.0E+0", 1234.5, "12.3E+2"},
        {"0.0e+00", 9.96, "1.0e+01"},
        {"'No. '0", 42, "No. 42"},
        {"\"\xC2\xA5\"#,##0.00", 1234.5,
         "\xC2\xA5"
         "1,234.50"},
        {"0.0 'kg'", 12.34, "12.3 kg"},
        {"0.00 \"a;b\"", 1, "1.00 a;b"},
        {"", 0.1 + 0.2, "0.3"},
        {"#,##0.00", 1e20, "1E20"},
        {"0.00E+00", 1e20, "1.00E+20"},
    };
    // Halves round away from zero (0.5 to 1, 2.5 to 3), unlike Round below. A value that rounds to
    // zero takes the zero section, or an unsigned 0.00 without one. 1e20 is too wide for
    // "#,##0.00" and falls back to exponent form.
    for (const auto& c : cases)
        EXPECT_EQ(FormatFloat(c.Format, c.Value), c.Text) << c.Format << " " << c.Value;
}

TEST_F(SysUtilsTest, FormatFloatUsesTheSeparatorsOfTheSettings) {
    FormatSettings.DecimalSeparator = ',';
    FormatSettings.ThousandSeparator = '.';
    // The format's ',' and '.' keep their roles, and FormatSettings supplies the characters shown:
    // 1234.5 gives 1.234,50.
    EXPECT_EQ(FormatFloat("#,##0.00", 1234.5), "1.234,50");
}

TEST_F(SysUtilsTest, StrToFloatIsStrictAndTrimmed) {
    // Blanks and tabs at either end are trimmed. A blank inside, a thousands separator, hex, inf,
    // nan or trailing letters all fail. An underflow such as 1e-400 gives 0, while an overflow
    // such as 1e999 fails.
    const struct {
        const char* Text;
        bool Valid;
        double Value;
    } cases[] = {
        {"1.5", true, 1.5},  {"  -2.25\t", true, -2.25}, {"+3", true, 3},     {".5", true, 0.5},   {"5.", true, 5},
        {"1e3", true, 1000}, {"1E-2", true, 0.01},       {"1e-400", true, 0}, {"", false, 0},      {" ", false, 0},
        {"1,000", false, 0}, {"1.2.3", false, 0},        {"abc", false, 0},   {"12abc", false, 0}, {"1e", false, 0},
        {"1e999", false, 0}, {"inf", false, 0},          {"nan", false, 0},   {"0x10", false, 0},  {"- 1", false, 0},
        {".", false, 0},     {"1 2", false, 0},
    };
    for (const auto& c : cases) {
        double v = -99;
        EXPECT_EQ(TryStrToFloat(c.Text, v), c.Valid) << "'" << c.Text << "'";
        if (c.Valid)
            EXPECT_DOUBLE_EQ(v, c.Value) << c.Text;
        else
            EXPECT_EQ(v, -99) << "a failed parse leaves the value alone";
    }
    try {
        StrToFloat("12abc");
        FAIL() << "no exception";
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message(), "'12abc' is not a valid floating point value");
    }
    // StrToFloatDef returns the default instead of raising.
    EXPECT_EQ(StrToFloatDef("x", 7.5), 7.5);
}

TEST_F(SysUtilsTest, StrToFloatReadsOnlyTheConfiguredDecimalSeparator) {
    FormatSettings.DecimalSeparator = ',';
    // With ',' configured, '.' is no longer a decimal point, so "2.5" is rejected.
    EXPECT_DOUBLE_EQ(StrToFloat("2,5"), 2.5);
    double v = 0;
    EXPECT_FALSE(TryStrToFloat("2.5", v));
}

TEST_F(SysUtilsTest, StrToIntIsDecimalAndTrimmed) {
    EXPECT_EQ(StrToInt(" 42 "), 42);
    // The range is that of a 32-bit Integer: -2147483648 parses, while 2147483648 fails in the
    // loop below.
    EXPECT_EQ(StrToInt("-2147483648"), -2147483648LL);
    EXPECT_EQ(StrToInt("+7"), 7);
    // Rejected: empty text, overflow, a fraction, $ and 0x prefixes, an inner blank and doubled
    // signs.
    for (const char* bad : {"", "2147483648", "1.0", "$10", "0x10", "12 3", "--1", "+-1"}) {
        Integer v = 0;
        EXPECT_FALSE(TryStrToInt(bad, v)) << bad;
    }
    EXPECT_EQ(StrToIntDef("x", -1), -1);
    // StrToInt64 reaches the 64-bit maximum.
    EXPECT_EQ(StrToInt64("9223372036854775807"), INT64_MAX);
    try {
        StrToInt("abc");
        FAIL() << "no exception";
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message(), "'abc' is not a valid integer value");
    }
}

TEST_F(SysUtilsTest, RoundGoesHalfToEven) {
    // Exact halves go to the even neighbour (0.5 to 0, 2.5 to 2, -1.5 to -2), and anything off a
    // half goes to the nearer integer. 4503599627370497 is 2^52 + 1, where a double still holds
    // every integer.
    const struct {
        double Value;
        Int64 Rounded;
    } cases[] = {{0.5, 0},   {1.5, 2},    {2.5, 2},    {-0.5, 0},  {-1.5, -2},
                 {-2.5, -2}, {2.4999, 2}, {2.5001, 3}, {-2.6, -3}, {4503599627370497.0, 4503599627370497LL}};
    for (const auto& c : cases)
        EXPECT_EQ(Round(c.Value), c.Rounded) << c.Value;
    // 1e19 lies beyond the Int64 maximum of about 9.22e18, and NaN has no integer, so both raise.
    EXPECT_THROW(Round(1e19), EConvertError);
    EXPECT_THROW(Round(NAN), EConvertError);
}

TEST_F(SysUtilsTest, FormatHandlesTheUsualSpecifiers) {
    EXPECT_EQ(Format("%s has %d rows", "KJJHSB", 3), "KJJHSB has 3 rows");
    EXPECT_EQ(Format("[%11d]", 42), "[         42]");
    EXPECT_EQ(Format("[%-5d]", 42), "[42   ]");
    // For %d a precision is a minimum digit count with the sign not counted: -7 with .4 gives
    // -0007.
    EXPECT_EQ(Format("%.4d", -7), "-0007");
    EXPECT_EQ(Format("%.2f", 2.675), "2.68");
    // %f with no precision shows two decimals.
    EXPECT_EQ(Format("%f", 1.0), "1.00");
    EXPECT_EQ(Format("%x", 255), "FF");
    // %x shows the 32-bit two's complement of -1, in upper case.
    EXPECT_EQ(Format("%x", -1), "FFFFFFFF");
    EXPECT_EQ(Format("%.4x", 10), "000A");
    EXPECT_EQ(Format("%n", 1234567.5), "1,234,567.50");
    // %e with no precision shows 15 significant digits and a signed three-digit exponent.
    EXPECT_EQ(Format("%e", 1234.5), "1.23450000000000E+003");
    EXPECT_EQ(Format("%g", 0.1 + 0.2), "0.3");
    EXPECT_EQ(Format("%m", -5.0), "\xC2\xA5-5.00");
    // %1:s and %0:s pick arguments by index, and the plain %s continues after the last index used:
    // after 0 comes 1, so "b".
    EXPECT_EQ(Format("%1:s %0:s %s", "a", "b"), "b a b");
    // * takes the width or precision from the argument list: width 4 for 7, then precision 1 for
    // 2.25, which shows as 2.3.
    EXPECT_EQ(Format("%*d|%.*f", 4, 7, 1, 2.25), "   7|2.3");
    EXPECT_EQ(Format("100%%"), "100%");
    // %.2s counts characters, not bytes, so two whole multibyte characters stay. For width, each
    // of these characters counts two columns, so two of them fill 4 and width 6 adds two blanks.
    EXPECT_EQ(Format("%.2s", "\xE4\xB8\xAD\xE6\x96\x87\xE5\xAD\x97"), "\xE4\xB8\xAD\xE6\x96\x87");
    // A Chinese character takes two columns, as on the original screen.
    EXPECT_EQ(Format("[%6s]", "\xE4\xB8\xAD\xE6\x96\x87"), "[  \xE4\xB8\xAD\xE6\x96\x87]");
}

TEST_F(SysUtilsTest, FormatRejectsArgumentsThatDoNotFit) {
    // Each mismatch raises EConvertError: a string for %d, a number for %s, too few arguments, an
    // unknown specifier, and a lone % at the end.
    EXPECT_THROW(Format("%d", "text"), EConvertError);
    EXPECT_THROW(Format("%s", 1), EConvertError);
    EXPECT_THROW(Format("%d %d", 1), EConvertError);
    EXPECT_THROW(Format("%q", 1), EConvertError);
    EXPECT_THROW(Format("50%"), EConvertError);
}

TEST_F(SysUtilsTest, TrimRemovesEveryControlCharacter) {
    // Trim strips bytes up to and including ' ' from both ends. 0x7F is above ' ' and stops the
    // right side, so the \x1F before it stays too.
    EXPECT_EQ(Trim("\t\r\n \x01 a b \x1F\x7F"), "a b \x1F\x7F");
    EXPECT_EQ(Trim(" \t\n"), "");
    EXPECT_EQ(TrimLeft("  a  "), "a  ");
    EXPECT_EQ(TrimRight("  a  "), "  a");
    // The bytes of a Chinese character are above ' ' and stay.
    EXPECT_EQ(Trim(" \xE4\xB8\xAD "), "\xE4\xB8\xAD");
}

TEST_F(SysUtilsTest, CaseMappingAndComparison) {
    // UpperCase maps only ASCII letters, while AnsiUpperCase also maps the two-byte letter at the
    // end.
    EXPECT_EQ(UpperCase("abc\xC3\xA9"), "ABC\xC3\xA9");
    EXPECT_EQ(AnsiUpperCase("abc\xC3\xA9"), "ABC\xC3\x89");
    EXPECT_EQ(AnsiLowerCase("\xEF\xBC\xA1"), "\xEF\xBD\x81"); // full-width A -> a
    // CompareText returns a plain -1 here. CompareStr uses case-sensitive byte order, where 'a'
    // (0x61) comes after 'B' (0x42), whereas AnsiCompareText puts a before B.
    EXPECT_EQ(CompareText("abc", "ABD"), -1);
    EXPECT_TRUE(SameText("Hello", "hELLO"));
    EXPECT_GT(CompareStr("a", "B"), 0);
    EXPECT_LT(AnsiCompareText("a", "B"), 0);
    EXPECT_EQ(AnsiCompareText("abc", "ABC"), 0);
    // AnsiCompareStr keeps case distinct where AnsiCompareText calls the texts equal.
    EXPECT_NE(AnsiCompareStr("abc", "ABC"), 0);
    // Chinese collation orders by pronunciation: an (安) before bei (北) before zhong (中).
    EXPECT_LT(AnsiCompareStr("\xE5\xAE\x89", "\xE5\x8C\x97"), 0);
    EXPECT_LT(AnsiCompareStr("\xE5\x8C\x97", "\xE4\xB8\xAD"), 0);
    EXPECT_GT(CompareStr("\xE5\xAE\x89", "\xE4\xB8\xAD"), 0) << "byte order differs from the collation";
    // Digit texts keep the collation's order: digit by digit, a prefix first.
    const struct {
        const char* S1;
        const char* S2;
        int Sign;
    } digitCases[] = {{"9", "10", 1}, {"10", "9", -1}, {"1", "10", -1}, {"007", "7", -1},
                      {"123", "123", 0}, {"10", "a", -1}, {"2", "10a", 1}};
    for (const auto& c : digitCases) {
        // Only the sign is compared, folded to -1, 0 or 1 by the two tests. 9 sorts after 10 and
        // 007 before 7, because '0' comes before '7', and digits come before letters.
        EXPECT_EQ((AnsiCompareText(c.S1, c.S2) > 0) - (AnsiCompareText(c.S1, c.S2) < 0), c.Sign) << c.S1 << " " << c.S2;
        EXPECT_EQ((AnsiCompareStr(c.S1, c.S2) > 0) - (AnsiCompareStr(c.S1, c.S2) < 0), c.Sign) << c.S1 << " " << c.S2;
    }
}

TEST_F(SysUtilsTest, QuotingAndReplacing) {
    // QuotedStr wraps the text in single quotes and doubles each quote inside. AnsiDequotedStr
    // undoes the doubling, and it returns text not starting with the quote as it is.
    EXPECT_EQ(QuotedStr("it's"), "'it''s'");
    EXPECT_EQ(AnsiDequotedStr("\"a\"\"b\"", '"'), "a\"b");
    EXPECT_EQ(AnsiDequotedStr("plain", '"'), "plain");
    EXPECT_EQ(StringReplace("a-b-c", "-", "+", {rfReplaceAll}), "a+b+c");
    // Without rfReplaceAll only the first match is replaced.
    EXPECT_EQ(StringReplace("a-b-c", "-", "+", {}), "a+b-c");
    EXPECT_EQ(StringReplace("Xx", "x", "y", {rfReplaceAll, rfIgnoreCase}), "yy");
}

TEST_F(SysUtilsTest, CurrencyKeepsFourDecimalsExactly) {
    // The integer is the amount times 10000: 123450 is 12.345 and 5 is 0.0005, with trailing zeros
    // dropped.
    EXPECT_EQ(CurrToStr(123450), "12.345");
    EXPECT_EQ(CurrToStr(-10000), "-1");
    EXPECT_EQ(CurrToStr(5), "0.0005");
    EXPECT_EQ(StrToCurr("12.345"), 123450);
    // 1.00005 lies halfway between 1.0000 and 1.0001 and goes to the even 10000; 1.00015 goes to
    // 10002.
    EXPECT_EQ(StrToCurr("1.00005"), 10000); // half to even at the fourth decimal
    EXPECT_EQ(StrToCurr("1.00015"), 10002);
    // Amounts of four decimals or fewer, a tie among them, and amounts of
    // eleven and twelve digits before the point.
    for (const auto& [value, scaled] : std::vector<std::pair<double, Int64>>{{123.45, 1234500},
                                                                             {-0.0001, -1},
                                                                             {0.00003, 0},
                                                                             {0.00007, 1},
                                                                             {-2.50025, -25002},
                                                                             {9999999999.9999, 99999999999999},
                                                                             {12345678901.2345, 123456789012345},
                                                                             {-98765432109.8765, -987654321098765}})
        EXPECT_EQ(DoubleToCurr(value), scaled) << value;
    EXPECT_THROW(StrToCurr("1,5"), EConvertError);
    // Every amount of four decimals comes back from its double, whatever
    // binary error the double holds; a half between two is rounded to even.
    for (Int64 amount = -300000; amount <= 300000; ++amount)
        ASSERT_EQ(DoubleToCurr(double(amount) / 10000), amount);
    for (const Int64 amount : {Int64(123456789012345), Int64(-922337203685477), Int64(9999999999)})
        EXPECT_EQ(DoubleToCurr(double(amount) / 10000), amount);
    // Halves go to even: 0.00005 to 0, -0.00015 to -2, 2.67505 to 26750 and 2.67515 to 26752.
    EXPECT_EQ(DoubleToCurr(0.00005), 0);
    EXPECT_EQ(DoubleToCurr(-0.00015), -2);
    EXPECT_EQ(DoubleToCurr(2.67505), 26750);
    EXPECT_EQ(DoubleToCurr(2.67515), 26752);
    // ffCurrency with two digits groups thousands and puts the currency text before the sign, as
    // %m does above.
    EXPECT_EQ(FloatToStrF(-1234.5, ffCurrency, 15, 2), "\xC2\xA5-1,234.50");
}

TEST_F(SysUtilsTest, AbortIsSilentEAbort) {
    try {
        // EAbort carries the same text in Message() and in what().
        Abort();
        FAIL() << "no exception";
    } catch (const EAbort& e) {
        EXPECT_EQ(e.Message(), "Operation aborted");
        EXPECT_STREQ(e.what(), "Operation aborted");
    }
}

} // namespace
