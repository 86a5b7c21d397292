// The numeric editor: key filtering by trial conversion of the text the key
// would make, the range and display-format setters, and the display value.
#include "editors/CurrencyEdit.h"

#include "editors/ExEdtr.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Utf8.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Messages.h"

#include <cmath>

namespace {

// The smallest positive double and the largest magnitude the editor takes.
constexpr double SmallestValue = 5.0e-324;
constexpr double LargestValue = 1.7e308;

// Builds a copy of S with every occurrence of C dropped, so grouping separators never reach the
// float conversion: "1,234.5" without ',' becomes "1234.5".
std::string WithoutChar(const std::string& S, char C) {
    std::string out;
    for (char c : S)
        if (c != C) out += c;
    return out;
}

} // namespace

// Returns the single shared class descriptor made by the editor class template; the constructor
// uses it as its default Class argument.
const TcvInplaceEditClass& TcvInplaceCurrencyEdit::StaticClass() {
    return TcvEditorClass<TcvInplaceCurrencyEdit, TcvTextEditClassOps>::Instance();
}

TcvInplaceCurrencyEdit::TcvInplaceCurrencyEdit(TComponent* AOwner, const TcvInplaceEditClass& Class)
    : TcvInplaceMaskEdit(AOwner, Class) {
    SetControlStyle(ControlStyle() - csSetCaption);
    // Because this runs in the constructor, the call resolves to this class's
    // GetDefaultDisplayFormat and not to a descendant's override.
    FDisplayFormat = GetDefaultDisplayFormat();
}

bool TcvInplaceCurrencyEdit::TextToValue(const std::string& S, double& Value) {
    double number = 0.0;
    const bool converted = TryStrToFloat(WithoutChar(S, FormatSettings.ThousandSeparator), number);
    const double magnitude = std::fabs(number);
    // Zero is tested on its own because its magnitude lies below SmallestValue. "0" converts to
    // 0.0, fails the range test and is still accepted.
    if (converted && (number == 0.0 || (magnitude >= SmallestValue && magnitude <= LargestValue))) {
        Value = number;
        return true;
    }
    // On failure Value is zeroed, so callers that ignore the result, such as GetViewValue, still
    // read 0.
    Value = 0.0;
    return false;
}

void TcvInplaceCurrencyEdit::SetDisplayFormat(const std::string& Value) {
    // The stored flag is set before the change. It marks the format as chosen by the user, so
    // ApplyDefinitionProperties and a settings change leave it alone.
    SetStoredValues(StoredValues() | cvsvDisplayFormat);
    InternalSetDisplayFormat(Value);
}

void TcvInplaceCurrencyEdit::SetMaxValue(double Value) {
    // Marks the maximum as assigned, so ApplyDefinitionProperties no longer takes it from the
    // definition.
    SetStoredValues(StoredValues() | cvsvMaxValue);
    InternalSetMaxValue(Value);
}

void TcvInplaceCurrencyEdit::SetMinValue(double Value) {
    // Marks the minimum as assigned, so ApplyDefinitionProperties no longer takes it from the
    // definition.
    SetStoredValues(StoredValues() | cvsvMinValue);
    InternalSetMinValue(Value);
}

void TcvInplaceCurrencyEdit::SetMinMaxValues(double AMin, double AMax) {
    SetStoredValues(StoredValues() | cvsvMinValue | cvsvMaxValue);
    InternalSetMinMaxValues(AMin, AMax);
}

void TcvInplaceCurrencyEdit::SetNullable(bool Value) {
    FNullable = Value;
    // There is no equality check, so each call repaints; the null string's display depends on this
    // flag.
    Invalidate();
}

void TcvInplaceCurrencyEdit::SetNullString(const std::string& Value) {
    // An equal string returns before any repaint.
    if (FNullString == Value) return;
    FNullString = Value;
    Invalidate();
}

double TcvInplaceCurrencyEdit::GetValue() {
    const std::string text = GetText();
    // An empty text reads as 0, not as MinValue.
    if (text.empty()) return 0.0;
    double value = 0.0;
    // A text that does not convert falls back to the minimum. With limits 10..100, "abc" reads as
    // 10.
    return TextToValue(text, value) ? value : FMinValue;
}

void TcvInplaceCurrencyEdit::SetValue(double Value) {
    // Equal limits switch clamping off; the defaults 0 and 0 do this. With limits 10..100, 150
    // becomes 100 and 5 becomes 10.
    if (FMaxValue != FMinValue) {
        if (Value < FMinValue)
            Value = FMinValue;
        else if (Value > FMaxValue)
            Value = FMaxValue;
    }
    // Written in general format with 15 significant digits, so 1234.5 becomes "1234.5" with no
    // grouping.
    const std::string text = FloatToStrF(Value, ffGeneral, 15, 0);
    const bool modified = GetModified();
    // The guard restores the modified flag when the scope ends, even if SetText throws. Rewriting
    // the text, as clamping does, therefore never counts as a user change.
    TScopeGuard keep([&] { SetModified(modified); });
    if (text != GetText()) SetText(text);
}

bool TcvInplaceCurrencyEdit::IsValidNumberChar(char32_t Key) {
    const char decimal = FormatSettings.DecimalSeparator;
    // Only signs, digits, either exponent letter, the decimal separator and, while enabled, the
    // thousand separator pass this first test.
    const bool allowed = Key == U'+' || Key == U'-' || (Key >= U'0' && Key <= U'9') || Key == U'E' || Key == U'e' ||
                         Key == static_cast<unsigned char>(decimal) ||
                         (FUseThousandSeparator && Key == static_cast<unsigned char>(FormatSettings.ThousandSeparator));
    if (!allowed) return false;
    const std::string text = Text();
    // The selection is given in characters, so it is turned into byte offsets into the UTF-8 text
    // before the string is cut.
    const size_t start = Utf8ByteOffset(text, static_cast<size_t>(GetSelStart()));
    const size_t stop = Utf8ByteOffset(text, static_cast<size_t>(GetSelStart() + GetSelLength()));
    // The candidate is the text with the selection removed. For "12.5" with "2" selected, it is
    // "1.5" before the key goes in.
    std::string candidate = text.substr(0, start) + text.substr(stop);
    // A lone minus on an empty candidate is let through, because "-" alone would fail conversion
    // and no negative number could be started.
    if (Key == U'-' && candidate.empty()) return true;
    candidate.insert(start, 1, static_cast<char>(Key));
    if (const size_t point = candidate.find(decimal); point != std::string::npos) {
        // The decimals end at the exponent, whichever case its letter has.
        const size_t exponent = candidate.find_first_of("Ee", point + 1);
        // Decimals are counted from the first separator to the exponent or the end. With "1.23e5"
        // the exponent is at 4, so 4-1-1 = 2 decimals.
        const size_t decimals = exponent != std::string::npos ? exponent - point - 1 : candidate.size() - point - 1;
        // A negative DecimalPlaces counts as 0. With 2 places, typing "4" after "1.23" makes three
        // decimals and is refused.
        if (decimals > static_cast<size_t>(std::max(FDecimalPlaces, 0))) return false;
    }
    double value = 0.0;
    // The final test is a trial conversion. A key that leaves, say, "1.2." is refused even though
    // the decimal count passes.
    return TextToValue(candidate, value);
}

void TcvInplaceCurrencyEdit::InternalSetDisplayFormat(const std::string& Value) {
    // An unchanged format returns before any repaint.
    if (FDisplayFormat == Value) return;
    FDisplayFormat = Value;
    Invalidate();
}

void TcvInplaceCurrencyEdit::InternalSetMaxValue(double Value) {
    // A maximum below the minimum is raised to it. With minimum 10, setting 5 stores 10.
    if (Value < FMinValue) Value = FMinValue;
    if (Value == FMaxValue) return;
    FMaxValue = Value;
    // The current value is read and written back so that the text is clamped to the new range.
    SetValue(GetValue());
}

void TcvInplaceCurrencyEdit::InternalSetMinValue(double Value) {
    // A minimum above the maximum is lowered to it, then the text is re-clamped as in
    // InternalSetMaxValue.
    if (Value > FMaxValue) Value = FMaxValue;
    if (Value == FMinValue) return;
    FMinValue = Value;
    SetValue(GetValue());
}

void TcvInplaceCurrencyEdit::InternalSetMinMaxValues(double AMin, double AMax) {
    // A reversed pair is collapsed onto AMax. Both limits are then stored and the value is
    // re-applied with no equality check.
    if (AMin > AMax) AMin = AMax;
    FMinValue = AMin;
    FMaxValue = AMax;
    SetValue(GetValue());
}

std::string TcvInplaceCurrencyEdit::GetDefaultDisplayFormat() {
    const std::string format = DataDefinition() ? DataDefinition()->GetDisplayFormat() : std::string();
    // An empty format from the definition, or no definition at all, falls back to the library's
    // default currency format.
    return format.empty() ? cvExEdtr::DefaultCurrencyDisplayFormat() : format;
}

double TcvInplaceCurrencyEdit::GetDefaultMaxValue() {
    // With no definition both defaults are 0, so the limits are equal and no clamping takes place.
    return DataDefinition() ? DataDefinition()->GetMaxValue() : 0.0;
}

double TcvInplaceCurrencyEdit::GetDefaultMinValue() {
    return DataDefinition() ? DataDefinition()->GetMinValue() : 0.0;
}

void TcvInplaceCurrencyEdit::ApplyDefinitionProperties() {
    // The base class is applied first, then only the values the user has not assigned are
    // refreshed from the definition.
    TcvInplaceMaskEdit::ApplyDefinitionProperties();
    const Word stored = StoredValues();
    if (!(stored & cvsvDisplayFormat)) InternalSetDisplayFormat(GetDefaultDisplayFormat());
    if (!(stored & (cvsvMaxValue | cvsvMinValue))) {
        // When neither limit is stored, both are set together so the old range cannot clamp them.
        // For old 0..10 and new 20..30, setting the minimum alone first would clamp 20 to 10.
        InternalSetMinMaxValues(GetDefaultMinValue(), GetDefaultMaxValue());
        return;
    }
    // When one limit is stored, only the other is read from the definition, and it is clamped
    // against the stored one.
    if (!(stored & cvsvMaxValue)) InternalSetMaxValue(GetDefaultMaxValue());
    if (!(stored & cvsvMinValue)) InternalSetMinValue(GetDefaultMinValue());
}

void TcvInplaceCurrencyEdit::GetViewValue(Variant& Value, bool FromDefinition) {
    if (FDisplayFormat.empty()) {
        TcvInplaceMaskEdit::GetViewValue(Value, FromDefinition);
        return;
    }
    double number = 0.0;
    if (FromDefinition && DataDefinition()) {
        // A definition with no current record shows an empty string, not a formatted 0.
        if (!DataDefinition()->HasRecord()) {
            Value = std::string();
            return;
        }
        const Variant stored = DataDefinition()->GetValue();
        // Null, unassigned and a value whose text is empty all count as no value.
        const bool empty = stored.IsNull() || stored.IsEmpty() || VarToStr(stored).empty();
        // Without Nullable, an empty value falls through with number still 0 and is shown
        // formatted as 0.
        if (empty && FNullable) {
            Value = FNullString;
            return;
        }
        if (!empty) {
            try {
                number = stored.AsFloat();
            } catch (const Exception&) {
                // A value that is no number shows as 0.
            }
        }
    } else {
        Variant shown;
        // Without the definition, the base class's view of the edit text is taken and converted.
        TcvInplaceMaskEdit::GetViewValue(shown, false);
        const std::string text = VarToStr(shown);
        if (text.empty() && FNullable) {
            Value = FNullString;
            return;
        }
        // The result is ignored on purpose: a failed conversion leaves number at 0 through
        // TextToValue.
        TextToValue(text, number);
    }
    // With format "#,##0.00" and 1234.5, the result is "1,234.50" under the usual separators.
    Value = FormatFloat(FDisplayFormat, number);
}

Variant TcvInplaceCurrencyEdit::GetEditValue() {
    // An empty text on a nullable editor reports Null instead of whatever the base class makes of
    // an empty text.
    if (FNullable && GetText().empty()) return Null();
    return TcvInplaceMaskEdit::GetEditValue();
}

void TcvInplaceCurrencyEdit::SetEditValue(const Variant& Value) {
    // Without Nullable, no value is the number 0, as the display shows it:
    // an empty text would show nothing while the editor has the focus. With
    // no record shown there is no number to show.
    const bool none = Value.IsNull() || Value.IsEmpty();
    // noRecord can only be true when a definition exists.
    const bool noRecord = DataDefinition() && !DataDefinition()->HasRecord();
    TcvInplaceMaskEdit::SetEditValue(none && !FNullable && !noRecord ? Variant(0) : Value);
}

bool TcvInplaceCurrencyEdit::PaintsDisplayValue() {
    // A display format alone is enough to make the editor paint its display value.
    return TcvInplaceMaskEdit::PaintsDisplayValue() || !FDisplayFormat.empty();
}

void TcvInplaceCurrencyEdit::RestoreDefaults() {
    TcvInplaceMaskEdit::RestoreDefaults();
    // The internal setters are used, so restoring the defaults does not mark the format or the
    // limits as assigned.
    InternalSetDisplayFormat(GetDefaultDisplayFormat());
    InternalSetMinMaxValues(GetDefaultMinValue(), GetDefaultMaxValue());
}

void TcvInplaceCurrencyEdit::ValidateEdit() {
    TcvInplaceMaskEdit::ValidateEdit();
    // An unmodified text is left as it is and is not clamped.
    if (!GetModified()) return;
    // A nullable editor keeps an empty text, which GetValue would otherwise turn into 0.
    if (FNullable && GetText().empty()) return;
    // Reading and writing back clamps the value and rewrites it in general format, keeping the
    // modified flag; "1,234.50" becomes "1234.5".
    SetValue(GetValue());
}

void TcvInplaceCurrencyEdit::KeyPress(char32_t& Key) {
    const auto thousand = static_cast<unsigned char>(FormatSettings.ThousandSeparator);
    // A typed comma or period becomes the decimal separator, unless it is the thousand separator
    // while that is in use. With ',' as decimal and '.' as thousand, '.' is kept only while
    // UseThousandSeparator is on.
    if (!(FUseThousandSeparator && Key == thousand) && (Key == U',' || Key == U'.'))
        Key = static_cast<unsigned char>(FormatSettings.DecimalSeparator);
    // Control characters below 0x20, such as backspace, skip the number check.
    if (Key >= 0x20 && !IsValidNumberChar(Key)) {
        Key = 0;
        MessageBeep(0);
    }
    // The base class sees only keys that were not cancelled.
    if (Key != 0) TcvInplaceMaskEdit::KeyPress(Key);
}

void TcvInplaceCurrencyEdit::WndProc(TMessage& Message) {
    switch (Message.Msg) {
    case WM_PASTE: {
        // On a read-only editor the paste is dropped before the base class sees it.
        if (!IsEditable()) return;
        const std::string before = Text();
        TcvInplaceMaskEdit::WndProc(Message);
        double value = 0.0;
        // The whole new text is checked by plain conversion; the decimal-place limit of the key
        // filter is not applied here.
        if (!TryStrToFloat(Text(), value)) {
            // A paste that leaves no number is taken back.
            SetText(before);
            SelectAllText();
        }
        return;
    }
    // A system settings change is passed on first. Then, unless the user assigned a format, the
    // format settings are re-read and the default format is taken again.
    case CM_WININICHANGE:
        TcvInplaceMaskEdit::WndProc(Message);
        if (!(StoredValues() & cvsvDisplayFormat)) {
            GetFormatSettings();
            InternalSetDisplayFormat(GetDefaultDisplayFormat());
        }
        return;
    default:
        break;
    }
    // Every other message goes to the base class unchanged.
    TcvInplaceMaskEdit::WndProc(Message);
}
