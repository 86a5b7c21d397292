// String and number routines. Numbers are converted with std::from_chars and
// std::to_chars, never printf or strtod: Qt sets the C locale from the
// environment, which would change the decimal point under us.
#include "platform/rtl/SysUtils.h"

#include <QCollator>
#include <QLocale>
#include <QString>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

#include "platform/rtl/CodePage.h"
#include "platform/rtl/Utf8.h"

// The parsing and formatting routines below read their decimal separator, thousand separator and
// currency layout from this global, so changing it changes how later calls read and write numbers.
TFormatSettings FormatSettings;
TFormatSettings RegionalSettings;

// Replaces all of FormatSettings with the copy held in RegionalSettings, discarding any field
// changed since.
void GetFormatSettings() {
    FormatSettings = RegionalSettings;
}

void Abort() {
    throw EAbort();
}

// ---- Strings ----------------------------------------------------------------

static bool IsBlank(char c) {
    // The byte is read unsigned, so every control character and the space count as blank, while
    // UTF-8 lead and continuation bytes (0x80 and up) never do.
    return static_cast<unsigned char>(c) <= ' ';
}

// Skips blank bytes from both ends and copies the rest; for example "  a b\t" gives "a b". An
// all-blank or empty input gives an empty string.
std::string Trim(std::string_view S) {
    size_t b = 0, e = S.size();
    while (b < e && IsBlank(S[b]))
        ++b;
    while (e > b && IsBlank(S[e - 1]))
        --e;
    return std::string(S.substr(b, e - b));
}

std::string TrimLeft(std::string_view S) {
    size_t b = 0;
    while (b < S.size() && IsBlank(S[b]))
        ++b;
    return std::string(S.substr(b));
}

std::string TrimRight(std::string_view S) {
    size_t e = S.size();
    while (e > 0 && IsBlank(S[e - 1]))
        --e;
    return std::string(S.substr(0, e));
}

static char AsciiUpper(char c) {
    return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c;
}
static char AsciiLower(char c) {
    return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
}

// Maps only the ASCII letters a to z; every other byte, including multi-byte UTF-8 sequences,
// passes through unchanged, so the result has the same length as S.
std::string UpperCase(std::string_view S) {
    std::string r(S);
    for (char& c : r)
        c = AsciiUpper(c);
    return r;
}

std::string LowerCase(std::string_view S) {
    std::string r(S);
    for (char& c : r)
        c = AsciiLower(c);
    return r;
}

static int Sign(int v) {
    return (v > 0) - (v < 0);
}

// Byte-wise comparison reduced to -1, 0 or 1, so callers can test the sign or compare with these
// three values directly.
int CompareStr(std::string_view S1, std::string_view S2) {
    return Sign(S1.compare(S2));
}

// Compares byte by byte after folding ASCII letters to upper case, so "abc" equals "ABC". When one
// string is a prefix of the other, the shorter sorts first: "ab" < "abc".
int CompareText(std::string_view S1, std::string_view S2) {
    const size_t n = std::min(S1.size(), S2.size());
    for (size_t i = 0; i < n; ++i) {
        const auto a = static_cast<unsigned char>(AsciiUpper(S1[i]));
        const auto b = static_cast<unsigned char>(AsciiUpper(S2[i]));
        if (a != b) return a < b ? -1 : 1;
    }
    return S1.size() == S2.size() ? 0 : (S1.size() < S2.size() ? -1 : 1);
}

bool SameText(std::string_view S1, std::string_view S2) {
    return CompareText(S1, S2) == 0;
}

static QString ToQString(std::string_view S) {
    return QString::fromUtf8(S.data(), qsizetype(S.size()));
}

static std::string FromQString(const QString& S) {
    const QByteArray bytes = S.toUtf8();
    return std::string(bytes.constData(), size_t(bytes.size()));
}

// Goes through QString so non-ASCII letters change case too, unlike UpperCase; the result can
// differ from S in byte length.
std::string AnsiUpperCase(std::string_view S) {
    return FromQString(ToQString(S).toUpper());
}
std::string AnsiLowerCase(std::string_view S) {
    return FromQString(ToQString(S).toLower());
}

// One collator per thread and case mode: QCollator is not safe to share.
static const QCollator& Collator(bool CaseSensitive) {
    // Each thread builds its two collators once, on first use, with a Chinese (China) locale, so
    // ordering follows that locale's collation whatever the system locale is.
    static thread_local QCollator sensitive = [] {
        QCollator c(QLocale(QLocale::Chinese, QLocale::China));
        c.setCaseSensitivity(Qt::CaseSensitive);
        return c;
    }();
    static thread_local QCollator insensitive = [] {
        QCollator c(QLocale(QLocale::Chinese, QLocale::China));
        c.setCaseSensitivity(Qt::CaseInsensitive);
        return c;
    }();
    return CaseSensitive ? sensitive : insensitive;
}

static bool IsAscii(std::string_view S) {
    for (char c : S)
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    return true;
}

static bool IsDigits(std::string_view S) {
    return !S.empty() && std::all_of(S.begin(), S.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Digit texts (keys, record numbers) collate in byte order: sorting many of
// them need not convert each pair for the collator.
static bool CompareDigits(std::string_view S1, std::string_view S2, int& Result) {
    // Only when both texts are non-empty and all digits. Byte order equals numeric order just for
    // equal lengths: "0123" < "0200", but "9" sorts after "10" because '9' > '1'.
    if (!IsDigits(S1) || !IsDigits(S2)) return false;
    Result = Sign(S1.compare(S2));
    return true;
}

// Case-sensitive locale order. Identical texts return at once, and pure digit texts skip the
// collator.
int AnsiCompareStr(std::string_view S1, std::string_view S2) {
    if (S1 == S2) return 0;
    if (int r; CompareDigits(S1, S2, r)) return r;
    const int r = Sign(Collator(true).compare(ToQString(S1), ToQString(S2)));
    // The collator can call distinct texts equal; the byte comparison breaks that tie, so this
    // returns 0 only for identical texts.
    return r != 0 ? r : CompareStr(S1, S2);
}

// The fast path needs equal length and all-ASCII texts, because only then does the ASCII fold in
// CompareText decide equality without the collator.
int AnsiCompareText(std::string_view S1, std::string_view S2) {
    if (S1.size() == S2.size() && IsAscii(S1) && IsAscii(S2) && CompareText(S1, S2) == 0) return 0;
    if (int r; CompareDigits(S1, S2, r)) return r;
    const int r = Sign(Collator(false).compare(ToQString(S1), ToQString(S2)));
    // A collator tie is broken by comparing the Unicode lower-case forms, so texts differing only
    // in case still return 0, as a case-insensitive comparison must.
    return r != 0 ? r : CompareStr(AnsiLowerCase(S1), AnsiLowerCase(S2));
}

bool AnsiSameText(std::string_view S1, std::string_view S2) {
    return AnsiCompareText(S1, S2) == 0;
}

// Wraps S in Quote and doubles each Quote inside it; with '\'' the text O'Neil becomes 'O''Neil'.
std::string AnsiQuotedStr(std::string_view S, char Quote) {
    std::string r;
    r.reserve(S.size() + 2);
    r += Quote;
    for (char c : S) {
        r += c;
        if (c == Quote) r += Quote;
    }
    r += Quote;
    return r;
}

std::string QuotedStr(std::string_view S) {
    return AnsiQuotedStr(S, '\'');
}

// Expects Pos on an opening Quote; otherwise it returns empty and leaves Pos alone. A doubled
// quote yields one quote; Pos ends just past the closing quote, or at the end of S when none is
// found.
std::string AnsiExtractQuotedStr(std::string_view S, size_t& Pos, char Quote) {
    std::string r;
    if (Pos >= S.size() || S[Pos] != Quote) return r;
    ++Pos;
    while (Pos < S.size()) {
        if (S[Pos] == Quote) {
            if (Pos + 1 < S.size() && S[Pos + 1] == Quote) {
                r += Quote;
                Pos += 2;
                continue;
            }
            ++Pos;
            break;
        }
        r += S[Pos++];
    }
    return r;
}

// For example 'a''b' gives a'b, while 'ab'c, a lone quote and text not starting with Quote come
// back unchanged.
std::string AnsiDequotedStr(std::string_view S, char Quote) {
    size_t pos = 0;
    if (S.empty() || S[0] != Quote) return std::string(S);
    std::string r = AnsiExtractQuotedStr(S, pos, Quote);
    // Text after the closing quote means it was not one quoted string.
    if (pos != S.size() || S.size() < 2 || S.back() != Quote) return std::string(S);
    return r;
}

// An empty OldPattern would match everywhere, so S is returned as it is. Matches never overlap:
// the search resumes after each replaced match, and without rfReplaceAll only the first is
// replaced.
std::string StringReplace(std::string_view S, std::string_view OldPattern, std::string_view NewPattern,
                          TReplaceFlags Flags) {
    if (OldPattern.empty()) return std::string(S);
    const bool ignoreCase = Flags.Contains(rfIgnoreCase);
    // LowerCase folds ASCII only and keeps the byte length, so offsets found in the folded copies
    // index the original S directly; non-ASCII letters match only in the same case.
    const std::string haystack = ignoreCase ? LowerCase(S) : std::string(S);
    const std::string needle = ignoreCase ? LowerCase(OldPattern) : std::string(OldPattern);
    std::string r;
    size_t from = 0;
    while (true) {
        const size_t at = haystack.find(needle, from);
        if (at == std::string::npos) break;
        r.append(S.substr(from, at - from));
        r.append(NewPattern);
        from = at + needle.size();
        if (!Flags.Contains(rfReplaceAll)) break;
    }
    r.append(S.substr(from));
    return r;
}

// Accepts ASCII letters and '_' first, then letters, '_' or digits; "_a1" passes, "1a" and "" do
// not.
bool IsValidIdent(std::string_view Ident) {
    if (Ident.empty()) return false;
    auto alpha = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; };
    if (!alpha(Ident[0])) return false;
    for (char c : Ident)
        if (!alpha(c) && !(c >= '0' && c <= '9')) return false;
    return true;
}

// ---- Integers -----------------------------------------------------------------

std::string IntToStr(Int64 Value) {
    return std::to_string(Value);
}

// The value is reinterpreted as unsigned 64-bit, so -1 gives sixteen F digits. Digits is a minimum
// width filled with leading zeros; longer results are never cut.
std::string IntToHex(Int64 Value, int Digits) {
    char buf[32];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, static_cast<uint64_t>(Value), 16);
    std::string r = UpperCase(std::string_view(buf, size_t(end - buf)));
    if (int(r.size()) < Digits) r.insert(0, size_t(Digits) - r.size(), '0');
    return r;
}

// Accepts optional blanks around one optional sign and decimal digits; "12a", "" and a value
// outside the Int64 range all return false and leave Value untouched.
bool TryStrToInt64(std::string_view S, Int64& Value) {
    const std::string t = Trim(S);
    if (t.empty()) return false;
    const char* first = t.data();
    const char* last = t.data() + t.size();
    // from_chars accepts '-' but not '+', so a leading '+' is stepped over here; "+-5" is then
    // refused, as from_chars would otherwise read it as -5.
    if (*first == '+') {
        ++first;
        if (first == last || *first == '-') return false;
    }
    Int64 v = 0;
    auto [ptr, ec] = std::from_chars(first, last, v, 10);
    // An out-of-range ec rejects overflow, and ptr != last rejects trailing characters, such as
    // the space in "1 2".
    if (ec != std::errc() || ptr != last) return false;
    Value = v;
    return true;
}

// Parses as Int64 first so that, for example, "3000000000" is refused for being outside Integer
// instead of wrapping.
bool TryStrToInt(std::string_view S, Integer& Value) {
    Int64 v = 0;
    if (!TryStrToInt64(S, v) || v < std::numeric_limits<Integer>::min() || v > std::numeric_limits<Integer>::max())
        return false;
    Value = Integer(v);
    return true;
}

static std::string InvalidInteger(std::string_view S) {
    return "'" + std::string(S) + "' is not a valid integer value";
}

Integer StrToInt(std::string_view S) {
    Integer v = 0;
    if (!TryStrToInt(S, v)) throw EConvertError(InvalidInteger(S));
    return v;
}

Integer StrToIntDef(std::string_view S, Integer Default) {
    Integer v = 0;
    return TryStrToInt(S, v) ? v : Default;
}

Int64 StrToInt64(std::string_view S) {
    Int64 v = 0;
    if (!TryStrToInt64(S, v)) throw EConvertError(InvalidInteger(S));
    return v;
}

Int64 StrToInt64Def(std::string_view S, Int64 Default) {
    Int64 v = 0;
    return TryStrToInt64(S, v) ? v : Default;
}

// ---- Floating values ------------------------------------------------------------

bool TryStrToFloat(std::string_view S, double& Value) {
    // Accepts [sign] digits [separator digits] [e|E [sign] digits] with surrounding blanks, where
    // the separator is FormatSettings.DecimalSeparator. With ',' as separator, "1,5" is rebuilt as
    // "1.5" for from_chars.
    const std::string t = Trim(S);
    // Check the grammar ourselves and hand from_chars a plain C number.
    std::string c;
    size_t i = 0;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) {
        if (t[i] == '-') c += '-';
        ++i;
    }
    size_t digits = 0;
    while (i < t.size() && t[i] >= '0' && t[i] <= '9')
        c += t[i++], ++digits;
    // Only the configured separator is accepted; with ',' configured, "1.5" fails at the check
    // that the whole text was consumed.
    if (i < t.size() && t[i] == FormatSettings.DecimalSeparator) {
        c += '.';
        ++i;
        while (i < t.size() && t[i] >= '0' && t[i] <= '9')
            c += t[i++], ++digits;
    }
    // Digits on either side of the point count, so ".5" and "5." are accepted but ".", "-" and
    // "e5" are not.
    if (digits == 0) return false;
    bool negativeExponent = false;
    if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
        c += 'e';
        ++i;
        if (i < t.size() && (t[i] == '+' || t[i] == '-')) {
            negativeExponent = t[i] == '-';
            if (negativeExponent) c += '-';
            ++i;
        }
        size_t expDigits = 0;
        while (i < t.size() && t[i] >= '0' && t[i] <= '9')
            c += t[i++], ++expDigits;
        if (expDigits == 0) return false;
    }
    if (i != t.size()) return false;
    double v = 0;
    auto [ptr, ec] = std::from_chars(c.data(), c.data() + c.size(), v, std::chars_format::general);
    // from_chars reports both overflow and underflow as out of range; the exponent's sign tells
    // them apart, so "1e400" and "-1e400" fail while "1e-400" reads as 0.
    if (ec == std::errc::result_out_of_range) {
        if (!negativeExponent) return false;
        v = 0; // too small to hold: zero, as the framework reads it
    } else if (ec != std::errc() || ptr != c.data() + c.size()) {
        return false;
    }
    Value = v;
    return true;
}

double StrToFloat(std::string_view S) {
    double v = 0;
    if (!TryStrToFloat(S, v)) throw EConvertError("'" + std::string(S) + "' is not a valid floating point value");
    return v;
}

double StrToFloatDef(std::string_view S, double Default) {
    double v = 0;
    return TryStrToFloat(S, v) ? v : Default;
}

// Rounds half to even: 2.5 gives 2, 3.5 gives 4, and -2.5 gives -2. NaN, infinities and values
// outside the Int64 range raise EConvertError.
Int64 Round(double Value) {
    if (!std::isfinite(Value) || Value >= 9223372036854775808.0 || Value < -9223372036854775808.0)
        throw EConvertError("Invalid floating point operation");
    double r = std::floor(Value);
    const double diff = Value - r;
    // For -2.5 the floor is -3, the difference is 0.5 and fmod(-3, 2) is -1, which is non-zero, so
    // r becomes -2, the even neighbour.
    if (diff > 0.5 || (diff == 0.5 && std::fmod(r, 2.0) != 0)) r += 1;
    if (r >= 9223372036854775808.0) throw EConvertError("Invalid floating point operation");
    return Int64(r);
}

namespace {

// A decimal number 0.Digits x 10^Exponent, as the formatting routines see it.
// Zero has no digits.
struct TDecimal {
    bool Negative = false;
    std::string Digits;
    int Exponent = 0;
    bool IsZero() const { return Digits.empty(); }
};

// At most Precision significant digits, correctly rounded from the binary value.
TDecimal ToDecimal(double Value, int Precision) {
    // For 123.45 at precision 15, to_chars writes 1.23450000000000e+02; the digits become "12345"
    // once trailing zeros go, and Exponent becomes 3, giving 0.12345 x 10^3.
    TDecimal d;
    d.Negative = std::signbit(Value);
    if (Value == 0) return d;
    char buf[64];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, std::fabs(Value), std::chars_format::scientific,
                                   std::clamp(Precision, 1, 17) - 1);
    std::string_view text(buf, size_t(end - buf));
    const size_t e = text.find('e');
    for (char c : text.substr(0, e))
        if (c != '.') d.Digits += c;
    int exponent = 0;
    const std::string_view expText = text.substr(e + 1);
    std::from_chars(expText.data() + (expText[0] == '+' ? 1 : 0), expText.data() + expText.size(), exponent);
    // Scientific notation has one digit before the point, while TDecimal keeps all digits after
    // it, hence the extra 1.
    d.Exponent = exponent + 1;
    while (!d.Digits.empty() && d.Digits.back() == '0')
        d.Digits.pop_back();
    return d;
}

// Keeps Keep leading digits, rounding half away from zero on the decimal digits.
void RoundDigits(TDecimal& d, int Keep) {
    // A negative Keep means the value is below half a unit of the kept place, so it becomes zero.
    // For example "995" with Keep 2 rounds up, carries through both nines, becomes "1" and
    // Exponent grows by one.
    if (Keep < 0) {
        d.Digits.clear();
        return;
    }
    if (int(d.Digits.size()) <= Keep) return;
    const bool up = d.Digits[size_t(Keep)] >= '5';
    d.Digits.resize(size_t(Keep));
    if (up) {
        int i = Keep - 1;
        while (i >= 0 && d.Digits[size_t(i)] == '9')
            d.Digits[size_t(i--)] = '0';
        // Every kept digit was a 9, or Keep was 0, so the carry makes a new leading 1. For 0.6 at
        // no decimals, Keep is 0, the digits become "1" and Exponent becomes 1.
        if (i < 0) {
            d.Digits.insert(d.Digits.begin(), '1');
            ++d.Exponent;
        } else {
            ++d.Digits[size_t(i)];
        }
    }
    while (!d.Digits.empty() && d.Digits.back() == '0')
        d.Digits.pop_back();
}

// Rounds to Decimals places after the point.
void RoundDecimals(TDecimal& d, int Decimals) {
    // Keep counts digits up to the wanted place: 0.125 ("125", Exponent 0) to 2 places keeps 2
    // digits and gives "13"; 0.004 ("4", Exponent -2) keeps 0 digits and becomes zero.
    if (d.IsZero()) return;
    RoundDigits(d, d.Exponent + Decimals);
}

// Positions outside the stored digits read as '0', which lets callers pad on both sides without
// bounds checks.
char DigitAt(const TDecimal& d, int Index) {
    return Index >= 0 && Index < int(d.Digits.size()) ? d.Digits[size_t(Index)] : '0';
}

// Writes at least one digit, so values below 1 show "0". With 7 integer digits the separator
// follows the 1st and 4th digits, giving 1,234,567 when Thousands is ','.
std::string IntegerPart(const TDecimal& d, char Thousands) {
    std::string r;
    const int count = std::max(d.Exponent, 1);
    for (int i = 0; i < count; ++i) {
        r += d.Exponent <= 0 ? '0' : DigitAt(d, i);
        const int remaining = count - 1 - i;
        if (Thousands && remaining > 0 && remaining % 3 == 0) r += Thousands;
    }
    return r;
}

// Fraction digits start at index Exponent: 0.00123 (digits "123", Exponent -2) at 5 decimals reads
// indexes -2 to 2 and gives "0.00123".
std::string FixedText(const TDecimal& d, int Decimals, char Thousands) {
    std::string r = IntegerPart(d, Thousands);
    if (Decimals > 0) {
        r += FormatSettings.DecimalSeparator;
        for (int i = 0; i < Decimals; ++i)
            r += DigitAt(d, d.Exponent + i);
    }
    return r;
}

// The sign is written only when negative unless AlwaysSign is set, and digits are zero-padded to
// MinDigits: (-5, false, 0) gives "E-5" and (3, true, 2) gives "E+03".
std::string ExponentText(int Exponent, bool AlwaysSign, int MinDigits, char Letter = 'E') {
    std::string r(1, Letter);
    if (Exponent < 0)
        r += '-';
    else if (AlwaysSign)
        r += '+';
    std::string digits = std::to_string(std::abs(Exponent));
    if (int(digits.size()) < MinDigits) digits.insert(0, size_t(MinDigits) - digits.size(), '0');
    return r + digits;
}

std::string SpecialValue(double Value) {
    if (std::isnan(Value)) return "NAN";
    return Value < 0 ? "-INF" : "INF";
}

// Zero, including negative zero, prints as "0". Otherwise the digits appear as they are, without
// trailing zeros.
std::string GeneralText(double Value, int Precision, int Digits) {
    Precision = std::clamp(Precision, 1, 15);
    TDecimal d = ToDecimal(Value, Precision);
    if (d.IsZero()) return "0";
    std::string r = d.Negative ? "-" : "";
    // Scientific form is used when the integer part needs more digits than Precision or the value
    // is below 0.001: 0.0001 (Exponent -3) prints as "0.0001" but 0.00001 prints as "1E-5".
    if (d.Exponent > Precision || d.Exponent < -3) {
        r += d.Digits[0];
        if (d.Digits.size() > 1) r += FormatSettings.DecimalSeparator + d.Digits.substr(1);
        return r + ExponentText(d.Exponent - 1, false, std::clamp(Digits, 0, 4));
    }
    const int decimals = std::max(0, int(d.Digits.size()) - d.Exponent);
    return r + FixedText(d, decimals, 0);
}

// Always shows Precision significant digits: 1500 at precision 4 with 2 exponent digits gives
// "1.500E+03", and zero gives "0.000E+00".
std::string ExponentFormText(double Value, int Precision, int Digits) {
    Precision = std::clamp(Precision, 1, 15);
    TDecimal d = ToDecimal(Value, Precision);
    std::string r = d.Negative && !d.IsZero() ? "-" : "";
    r += DigitAt(d, 0);
    r += FormatSettings.DecimalSeparator;
    for (int i = 1; i < Precision; ++i)
        r += DigitAt(d, i);
    return r + ExponentText(d.IsZero() ? 0 : d.Exponent - 1, true, std::clamp(Digits, 0, 4));
}

// CurrencyFormat and NegCurrFormat choose where the currency string, the sign or parentheses and a
// space go; values not matched by a case fall to the default layout.
std::string CurrencyText(const std::string& Amount, bool Negative) {
    const std::string& c = FormatSettings.CurrencyString;
    if (!Negative) {
        switch (FormatSettings.CurrencyFormat) {
        case 1:
            return Amount + c;
        case 2:
            return c + " " + Amount;
        case 3:
            return Amount + " " + c;
        default:
            return c + Amount;
        }
    }
    // With currency string "$" and amount "1.00", layout 0 gives "($1.00)" and layout 8 gives
    // "-1.00 $".
    switch (FormatSettings.NegCurrFormat) {
    case 0:
        return "(" + c + Amount + ")";
    case 1:
        return "-" + c + Amount;
    case 3:
        return c + Amount + "-";
    case 4:
        return "(" + Amount + c + ")";
    case 5:
        return "-" + Amount + c;
    case 6:
        return Amount + "-" + c;
    case 7:
        return Amount + c + "-";
    case 8:
        return "-" + Amount + " " + c;
    case 9:
        return "-" + c + " " + Amount;
    case 10:
        return Amount + " " + c + "-";
    case 11:
        return c + " " + Amount + "-";
    case 12:
        return c + " -" + Amount;
    case 13:
        return Amount + "- " + c;
    case 14:
        return "(" + c + " " + Amount + ")";
    case 15:
        return "(" + Amount + " " + c + ")";
    default:
        return c + "-" + Amount;
    }
}

} // namespace

// Infinities and NaN become "INF", "-INF" or "NAN" in every format. ffGeneral and ffExponent go
// straight to their writers; the other formats, ffFixed among them, share the fixed-point path
// below.
std::string FloatToStrF(double Value, TFloatFormat Format, int Precision, int Digits) {
    if (!std::isfinite(Value)) return SpecialValue(Value);
    switch (Format) {
    case ffGeneral:
        return GeneralText(Value, Precision, Digits);
    case ffExponent:
        return ExponentFormText(Value, Precision, Digits);
    default:
        break;
    }
    Precision = std::clamp(Precision, 1, 15);
    Digits = std::clamp(Digits, 0, 18);
    TDecimal d = ToDecimal(Value, Precision);
    // When the integer part has more digits than Precision, fixed notation would show digits that
    // were never computed, so the general form is used instead; 1e20 at precision 15 prints as
    // "1E20".
    if (d.Exponent > Precision) return GeneralText(Value, Precision, 0);
    RoundDecimals(d, Digits);
    // The sign is decided after rounding, so -0.001 at 2 decimals prints "0.00" instead of
    // "-0.00".
    const bool negative = d.Negative && !d.IsZero();
    const char thousands = Format == ffFixed ? 0 : FormatSettings.ThousandSeparator;
    const std::string amount = FixedText(d, Digits, thousands);
    if (Format == ffCurrency) return CurrencyText(amount, negative);
    return negative ? "-" + amount : amount;
}

std::string FloatToStr(double Value) {
    return FloatToStrF(Value, ffGeneral, 15, 0);
}

// ---- FormatFloat ------------------------------------------------------------------

namespace {

// One section of a FormatFloat format, split into what the digits need.
struct TFloatSection {
    std::string_view Text;
    int IntPlaceholders = 0;  // 0 and # before the point (or the exponent)
    int IntZeros = 0;         // digits always shown before the point
    int FracPlaceholders = 0; // 0 and # after the point
    int FracZeros = 0;        // digits always shown after the point
    bool Thousands = false;
    bool Scientific = false;
    bool ExponentAlwaysSigned = false;
    int ExponentDigits = 0;
};

// Splits at unquoted ';'.
std::vector<std::string_view> SplitSections(std::string_view Format) {
    // A ';' inside single or double quotes stays part of its section. "#,##0.00;(#,##0.00);Zero"
    // gives three sections, and a format without ';' gives one.
    std::vector<std::string_view> sections;
    size_t start = 0;
    char quote = 0;
    for (size_t i = 0; i < Format.size(); ++i) {
        const char c = Format[i];
        if (quote) {
            if (c == quote) quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == ';') {
            sections.push_back(Format.substr(start, i - start));
            start = i + 1;
        }
    }
    sections.push_back(Format.substr(start));
    return sections;
}

bool IsExponentAt(std::string_view S, size_t i) {
    return (S[i] == 'E' || S[i] == 'e') && i + 1 < S.size() && (S[i + 1] == '+' || S[i + 1] == '-');
}

// For "#0.0#" this finds 2 integer placeholders with IntZeros 1, and 2 fraction placeholders with
// FracZeros 1. Scanning stops after the exponent's zeros, so later placeholders are not counted.
TFloatSection ScanSection(std::string_view Text) {
    TFloatSection s;
    s.Text = Text;
    bool afterPoint = false;
    int firstIntZero = -1;
    int lastFracZero = 0;
    char quote = 0;
    for (size_t i = 0; i < Text.size(); ++i) {
        const char c = Text[i];
        if (quote) {
            if (c == quote) quote = 0;
            continue;
        }
        if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '0' || c == '#') {
            if (afterPoint) {
                ++s.FracPlaceholders;
                if (c == '0') lastFracZero = s.FracPlaceholders;
            } else {
                if (c == '0' && firstIntZero < 0) firstIntZero = s.IntPlaceholders;
                ++s.IntPlaceholders;
            }
        } else if (c == '.') {
            afterPoint = true;
        } else if (c == ',') {
            s.Thousands = true;
        } else if (IsExponentAt(Text, i)) {
            s.Scientific = true;
            s.ExponentAlwaysSigned = Text[i + 1] == '+';
            i += 2;
            while (i < Text.size() && Text[i] == '0')
                ++s.ExponentDigits, ++i;
            break;
        }
    }
    // Every integer placeholder from the first '0' on forces a digit, even a '#' after it;
    // fraction zeros are counted up to the last '0'.
    s.IntZeros = firstIntZero < 0 ? 0 : s.IntPlaceholders - firstIntZero;
    s.FracZeros = lastFracZero;
    s.ExponentDigits = std::min(s.ExponentDigits, 4);
    return s;
}

// Lays the digits of d (already rounded) into the section's placeholders.
std::string ApplySection(const TFloatSection& s, const TDecimal& d, int Exponent, bool Negative) {
    // The integer digits: those of the value, at least IntZeros of them.
    std::string intDigits;
    for (int i = 0; i < d.Exponent; ++i)
        intDigits += DigitAt(d, i);
    if (int(intDigits.size()) < s.IntZeros) intDigits.insert(0, size_t(s.IntZeros) - intDigits.size(), '0');
    // The fraction digits: up to FracPlaceholders, at least FracZeros.
    std::string fracDigits;
    for (int i = 0; i < s.FracPlaceholders; ++i)
        fracDigits += DigitAt(d, d.Exponent + i);
    // Trailing fraction zeros are dropped except the first FracZeros, so 1.5 with "0.0#" shows
    // "1.5" and 1 shows "1.0".
    while (int(fracDigits.size()) > s.FracZeros && fracDigits.back() == '0')
        fracDigits.pop_back();

    std::string r = Negative ? "-" : "";
    const int intCount = int(intDigits.size());
    int intPlaceholder = 0; // placeholders before the point seen so far
    int fracPlaceholder = 0;
    int intEmitted = 0;
    bool afterPoint = false;
    // upTo is the number of integer placeholders reached. Digits come out while more remain than
    // placeholders are left, so extra digits all appear at the first placeholder: 1234 with "0"
    // gives "1234".
    auto emitInteger = [&](int upTo) {
        // Emits integer digits while more remain than placeholders left.
        while (intEmitted < intCount && intCount - intEmitted > s.IntPlaceholders - upTo) {
            r += intDigits[size_t(intEmitted++)];
            const int remaining = intCount - intEmitted;
            if (s.Thousands && remaining > 0 && remaining % 3 == 0) r += FormatSettings.ThousandSeparator;
        }
    };
    const std::string_view t = s.Text;
    for (size_t i = 0; i < t.size(); ++i) {
        const char c = t[i];
        if (c == '"' || c == '\'') {
            // The quoted text is copied without its quotes; a quote that is never closed takes the
            // rest of the section.
            const size_t close = t.find(c, i + 1);
            const size_t end = close == std::string_view::npos ? t.size() : close;
            r.append(t.substr(i + 1, end - i - 1));
            i = end;
        } else if (c == '0' || c == '#') {
            if (!afterPoint) {
                ++intPlaceholder;
                emitInteger(intPlaceholder);
            } else {
                if (fracPlaceholder < int(fracDigits.size())) r += fracDigits[size_t(fracPlaceholder)];
                ++fracPlaceholder;
            }
        } else if (c == '.') {
            if (!afterPoint) {
                emitInteger(s.IntPlaceholders);
                afterPoint = true;
                // With no fraction digits left, the separator is left out too, so 2 with "0.##"
                // prints "2", not "2.".
                if (!fracDigits.empty()) r += FormatSettings.DecimalSeparator;
            }
        } else if (c == ',') {
            // Switches grouping on; the comma itself is not shown.
        } else if (IsExponentAt(t, i)) {
            emitInteger(s.IntPlaceholders);
            // The letter keeps its case from the format. Then the loop steps past the sign and the
            // exponent's zeros, which the exponent text has already written.
            r += ExponentText(Exponent, s.ExponentAlwaysSigned, s.ExponentDigits, c);
            i += 1;
            while (i + 1 < t.size() && t[i + 1] == '0')
                ++i;
        } else {
            r += c;
        }
    }
    emitInteger(s.IntPlaceholders);
    return r;
}

} // namespace

// An empty format falls back to FloatToStr. Up to three sections apply, for positive, negative and
// zero values.
std::string FormatFloat(std::string_view Format, double Value) {
    if (Format.empty()) return FloatToStr(Value);
    if (!std::isfinite(Value)) return SpecialValue(Value);
    const std::vector<std::string_view> sections = SplitSections(Format);

    auto render = [&](std::string_view text, bool negative, bool signInText) -> std::pair<std::string, bool> {
        const TFloatSection s = ScanSection(text);
        // Beyond 18 integer digits a fixed picture means nothing: the general form shows the value.
        if (!s.Scientific && std::fabs(Value) >= 1e18) return {FloatToStr(Value), false};
        // Fifteen significant digits are taken once; the branch below then rounds them to the
        // section's placeholders.
        TDecimal d = ToDecimal(Value, 15);
        int exponent = 0;
        // The value is shifted so that the integer placeholders hold the leading digits: 12345
        // with "0.00E+00" keeps 1 integer digit, exponent 4, and rounds to 3 digits, giving
        // "1.23E+04".
        if (s.Scientific) {
            if (!d.IsZero()) {
                const int intDigits = std::max(s.IntPlaceholders, 1);
                exponent = d.Exponent - intDigits;
                d.Exponent = intDigits;
                RoundDigits(d, intDigits + s.FracPlaceholders);
                if (d.Exponent > intDigits) { // 9.99 rounded up to 10.0
                    d.Exponent = intDigits;
                    ++exponent;
                }
            }
        } else {
            RoundDecimals(d, s.FracPlaceholders);
        }
        const bool zero = d.IsZero();
        return {ApplySection(s, d, exponent, negative && !signInText && !zero), zero};
    };

    const bool negative = Value < 0;
    std::string_view section = sections[0];
    bool signInText = false;
    // A negative value uses a non-empty second section, and that section's own text shows the
    // sign, so no '-' is added.
    if (negative && sections.size() > 1 && !sections[1].empty()) {
        section = sections[1];
        signInText = true;
    }
    auto [text, roundedToZero] = render(section, negative, signInText);
    // A value that is zero or rounds to zero uses a non-empty third section. Without one, a
    // negative value is shown with the first section and no sign, so -0.001 with "0.00;(0.00)"
    // gives "0.00".
    if (roundedToZero || Value == 0) {
        if (sections.size() > 2 && !sections[2].empty()) return render(sections[2], false, false).first;
        if (negative) return render(sections[0], false, false).first;
    }
    return text;
}

// ---- Currency ---------------------------------------------------------------------

std::string CurrToStr(Int64 ScaledValue) {
    // The magnitude is negated in unsigned arithmetic, so the most negative Int64 is handled too.
    const bool negative = ScaledValue < 0;
    const uint64_t magnitude = negative ? 0 - static_cast<uint64_t>(ScaledValue) : static_cast<uint64_t>(ScaledValue);
    std::string r = negative ? "-" : "";
    r += std::to_string(magnitude / CurrencyScale);
    std::string fraction = std::to_string(magnitude % CurrencyScale);
    // The remainder is padded to four digits and then loses its trailing zeros; with a scale of
    // 10000, -12500 gives "-1.25" and 30000 gives "3".
    fraction.insert(0, 4 - fraction.size(), '0');
    while (!fraction.empty() && fraction.back() == '0')
        fraction.pop_back();
    if (!fraction.empty()) r += FormatSettings.DecimalSeparator + fraction;
    return r;
}

// Scales by CurrencyScale and rounds half to even through Round.
Int64 DoubleToCurr(double Value) {
    const double scaled = Value * CurrencyScale;
    // Below 1e13, rounding through 15 significant digits moves a value by
    // less than 0.01: one within a quarter of an integer is that integer,
    // which spares the text below to nearly every amount a table holds.
    const double nearest = std::round(scaled);
    // Example: 1.25 scales to exactly 12500 and returns here. The 1.00005 case lies 0.4999 from
    // 10000, too far, so it takes the decimal route.
    if (std::fabs(scaled) < 1e13 && std::fabs(scaled - nearest) <= 0.25) return Int64(nearest);
    // Correct the binary error (1.00005 * 10000 = 10000.499999...) before
    // rounding half to even, by rounding through 15 significant digits.
    TDecimal d = ToDecimal(scaled, 15);
    std::string text = d.Negative ? "-" : "";
    text += d.IsZero() ? "0" : "0." + d.Digits + "e" + std::to_string(d.Exponent);
    double corrected = 0;
    std::from_chars(text.data(), text.data() + text.size(), corrected);
    return Round(corrected);
}

bool TryStrToCurr(std::string_view S, Int64& ScaledValue) {
    double v = 0;
    // Bounds the amount before scaling; Round still raises EConvertError if the scaled value
    // leaves the Int64 range.
    if (!TryStrToFloat(S, v) || std::fabs(v) >= 922337203685477.0) return false;
    ScaledValue = DoubleToCurr(v);
    return true;
}

Int64 StrToCurr(std::string_view S) {
    Int64 v = 0;
    if (!TryStrToCurr(S, v)) throw EConvertError("'" + std::string(S) + "' is not a valid floating point value");
    return v;
}

// ---- Format ----------------------------------------------------------------------

std::string FormatArgs(std::string_view Format, const std::vector<TFormatArg>& Args) {
    // Copies the text and replaces each % specifier with the next argument, or with the argument
    // its index names. A wrong argument kind, an unknown type or a '%' at the end raises invalid;
    // too few arguments raise missing.
    const auto invalid = [&]() {
        return EConvertError("Format '" + std::string(Format) + "' invalid or incompatible with argument");
    };
    const auto missing = [&]() { return EConvertError("No argument for format '" + std::string(Format) + "'"); };
    std::string r;
    size_t argIndex = 0;
    size_t i = 0;
    auto readNumber = [&](int& value) -> bool {
        // A '*' takes the width or precision from the next argument, which must be an integer, so
        // "%*d" uses two arguments.
        if (i < Format.size() && Format[i] == '*') {
            ++i;
            if (argIndex >= Args.size()) throw missing();
            if (Args[argIndex].Kind() != TFormatArg::fkInteger) throw invalid();
            value = int(Args[argIndex++].AsInteger());
            return true;
        }
        bool any = false;
        value = 0;
        while (i < Format.size() && Format[i] >= '0' && Format[i] <= '9') {
            value = value * 10 + (Format[i++] - '0');
            any = true;
        }
        return any;
    };
    while (i < Format.size()) {
        const char c = Format[i++];
        if (c != '%') {
            r += c;
            continue;
        }
        if (i >= Format.size()) throw invalid();
        if (Format[i] == '%') {
            r += '%';
            ++i;
            continue;
        }
        // [index:][-][width][.precision]type
        int number = 0;
        const size_t specStart = i;
        bool left = false;
        int width = -1;
        int precision = -1;
        while (i < Format.size() && Format[i] >= '0' && Format[i] <= '9')
            number = number * 10 + (Format[i++] - '0');
        // Digits followed by ':' set the argument index, and later specifiers go on from there:
        // "%1:s %0:s %s" uses arguments 1, 0 and then 1. Without ':', the digits are read again as
        // a width.
        if (i > specStart && i < Format.size() && Format[i] == ':') {
            argIndex = size_t(number);
            ++i;
        } else {
            i = specStart;
        }
        if (i < Format.size() && Format[i] == '-') {
            left = true;
            ++i;
        }
        if (readNumber(number)) width = number;
        if (i < Format.size() && Format[i] == '.') {
            ++i;
            if (readNumber(number))
                precision = number;
            else
                precision = 0;
        }
        if (i >= Format.size()) throw invalid();
        // The type letter is folded to lower case, so "%D" and "%d" are the same.
        const char type = char(std::tolower(static_cast<unsigned char>(Format[i++])));
        if (argIndex >= Args.size()) throw missing();
        const TFormatArg& arg = Args[argIndex++];
        std::string text;
        auto asFloat = [&]() -> double {
            if (arg.Kind() == TFormatArg::fkFloat) return arg.AsFloat();
            if (arg.Kind() == TFormatArg::fkInteger) return double(arg.AsInteger());
            throw invalid();
        };
        switch (type) {
        case 'd':
        case 'u':
        case 'x': {
            if (arg.Kind() != TFormatArg::fkInteger) throw invalid();
            Int64 v = arg.AsInteger();
            uint64_t magnitude;
            bool negative = false;
            if (type == 'd') {
                negative = v < 0;
                magnitude = negative ? 0 - static_cast<uint64_t>(v) : static_cast<uint64_t>(v);
            } else {
                // Unless the argument is wide, 'u' and 'x' read only its low 32 bits, so -1
                // formats with "%x" as "FFFFFFFF".
                magnitude = arg.Wide() ? static_cast<uint64_t>(v) : static_cast<uint64_t>(static_cast<uint32_t>(v));
            }
            char buf[32];
            auto [end, ec] = std::to_chars(buf, buf + sizeof buf, magnitude, type == 'x' ? 16 : 10);
            text.assign(buf, end);
            if (type == 'x') text = UpperCase(text);
            // For integers the precision is a minimum digit count, placed before the sign: -5 with
            // "%.3d" gives "-005".
            if (precision > int(text.size())) text.insert(0, size_t(precision) - text.size(), '0');
            if (negative) text.insert(0, "-");
            break;
        }
        case 'e':
            text = FloatToStrF(asFloat(), ffExponent, precision < 0 ? 15 : precision, 3);
            break;
        case 'f':
            // 'f' and 'n' default to 2 decimals and 'm' to FormatSettings.CurrencyDecimals; "%.f"
            // gives precision 0, since a '.' with no number sets 0.
            text = FloatToStrF(asFloat(), ffFixed, 15, precision < 0 ? 2 : precision);
            break;
        case 'g':
            text = FloatToStrF(asFloat(), ffGeneral, precision < 0 ? 15 : precision, 0);
            break;
        case 'n':
            text = FloatToStrF(asFloat(), ffNumber, 15, precision < 0 ? 2 : precision);
            break;
        case 'm':
            text = FloatToStrF(asFloat(), ffCurrency, 15, precision < 0 ? FormatSettings.CurrencyDecimals : precision);
            break;
        case 's':
            if (arg.Kind() != TFormatArg::fkString) throw invalid();
            // A precision on 's' limits the string through Utf8Copy, passing the precision as the
            // count.
            text = precision >= 0 ? Utf8Copy(arg.AsString(), 0, size_t(precision)) : arg.AsString();
            break;
        case 'p': {
            if (arg.Kind() != TFormatArg::fkPointer) throw invalid();
            text = IntToHex(Int64(reinterpret_cast<uintptr_t>(arg.AsPointer())), int(sizeof(void*) * 2));
            break;
        }
        default:
            throw invalid();
        }
        // Padding compares the width with GbkByteLength of the text rather than its UTF-8 byte
        // count; a '-' pads on the right, otherwise spaces go on the left.
        const int columns = int(GbkByteLength(text));
        if (width > columns) {
            if (left)
                text.append(size_t(width - columns), ' ');
            else
                text.insert(0, size_t(width - columns), ' ');
        }
        r += text;
    }
    return r;
}
