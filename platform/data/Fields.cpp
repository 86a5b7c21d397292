// The field classes: each converts values into its own type when they are
// set and formats them for display and editing. Values live in the dataset's
// records; a field only knows its column.
#include <algorithm>

#include "platform/data/DB.h"

namespace {

// An empty field reads Null; a record without the value Unassigned.
bool IsBlank(const Variant& Value) {
    // Both Null and Unassigned mean no value. Each GetText override returns empty text for them,
    // and the As* getters return their zero.
    return Value.IsNull() || Value.IsEmpty();
}

} // namespace

TField::TField(TComponent* AOwner) : TComponent(AOwner) {}

TField::TField(TComponent* AOwner, TFieldType DataType) : TComponent(AOwner), FDataType(DataType) {}

// Leaves the dataset's field list and drops the lookup dataset's free notification. Neither then
// keeps a pointer to this field once it is gone.
TField::~TField() {
    if (FDataSet) FDataSet->RemoveField(this);
    if (FLookupDataSet) FLookupDataSet->RemoveFreeNotification(this);
}

// Setting the same dataset again returns before the open check, so it is allowed even while open.
// FDataSet is not assigned here; the change of owner rests on RemoveField and AddField. A field
// can move only while both the old and the new dataset are closed.
void TField::SetDataSet(TDataSet* Value) {
    if (Value == FDataSet) return;
    if ((FDataSet && FDataSet->Active()) || (Value && Value->Active()))
        throw EDatabaseError("Cannot perform this operation on an open dataset");
    if (FDataSet) FDataSet->RemoveField(this);
    if (Value) Value->AddField(this);
}

void TField::SetFieldName(const std::string& Value) {
    // Renaming is refused while the dataset is open. While closed, nothing is raised, since no
    // layout is shown.
    if (FDataSet && FDataSet->Active()) throw EDatabaseError("Cannot perform this operation on an open dataset");
    FFieldName = Value;
}

// Only an open dataset is told of a layout change. Property setters on a closed dataset just store
// their value.
void TField::PropertyChanged() {
    if (FDataSet && FDataSet->Active()) FDataSet->DataEvent(deLayoutChange);
}

void TField::SetDisplayLabel(const std::string& Value) {
    // A label equal to the field name is stored empty. For a field "Price", setting the label
    // "Price" stores "", so the label is not kept apart from the name.
    FDisplayLabel = Value == FFieldName ? std::string() : Value;
    PropertyChanged();
}

void TField::SetVisible(bool Value) {
    if (Value == FVisible) return;
    FVisible = Value;
    PropertyChanged();
}

Integer TField::Index() const {
    if (!FDataSet) return -1;
    const auto& fields = FDataSet->Fields();
    // The position in the dataset's field list. If the field were not in the list, find returns
    // end and the result would be the list's count.
    return Integer(std::find(fields.begin(), fields.end(), this) - fields.begin());
}

void TField::SetIndex(Integer Value) {
    // Without a dataset there is no order to change, so this does nothing.
    if (FDataSet) FDataSet->MoveField(this, Value);
}

bool TField::CanModify() const {
    // Every condition must hold. The field is not read-only, its kind is fkData, it has a field
    // number of zero or more, and it has a dataset that allows changes.
    return !FReadOnly && FFieldKind == fkData && FFieldNo >= 0 && FDataSet && FDataSet->CanModify();
}

void TField::SetAlignment(TAlignment Value) {
    if (Value == FAlignment) return;
    FAlignment = Value;
    PropertyChanged();
}

Integer TField::DisplayWidth() const {
    // A positive explicit width wins. Otherwise the width comes from the type. A string of size 20
    // gives 20, and size 0 gives 10. Smallint gives 6, the length of "-32768". Integer gives 11,
    // the length of "-2147483648". Boolean gives 5, the length of "False".
    if (FDisplayWidth > 0) return FDisplayWidth;
    switch (FDataType) {
    case ftString:
    case ftFixedChar:
    case ftWideString:
        return FSize > 0 ? FSize : 10;
    case ftSmallint:
        return 6;
    case ftInteger:
    case ftAutoInc:
        return 11;
    case ftBoolean:
        return 5;
    case ftDateTime:
        return 18;
    default:
        return 10;
    }
}

void TField::SetDisplayWidth(Integer Value) {
    if (Value == FDisplayWidth) return;
    FDisplayWidth = Value;
    PropertyChanged();
}

bool TField::IsValidChar(char32_t) const {
    // The base field accepts every character; the numeric fields narrow this.
    return true;
}

void TField::DoGetText(std::string& Text, bool DisplayText) const {
    // A handler replaces the formatting wholly, and GetText is then never called. The const_cast
    // exists because the handler takes a non-const field.
    if (OnGetText)
        OnGetText(const_cast<TField*>(this), Text, DisplayText);
    else
        Text = GetText(Value(), DisplayText);
}

std::string TField::DisplayText() const {
    std::string s;
    DoGetText(s, true);
    return s;
}

std::string TField::Text() const {
    std::string s;
    DoGetText(s, false);
    return s;
}

void TField::SetText(const std::string& Value) {
    // A handler replaces SetAsString, and with it the parsing and conversion, unless the handler
    // calls them itself.
    if (OnSetText)
        OnSetText(this, Value);
    else
        SetAsString(Value);
}

std::string TField::GetText(const Variant& Value, bool) const {
    // The base ignores DisplayText, so display and edit text are the same.
    return Value.AsString();
}

Variant TField::ConvertValue(const Variant& Value) const {
    // The base stores what it is given. Overrides convert the value to their type and throw when
    // it does not fit.
    return Value;
}

void TField::DoValidate() {
    Fire(OnValidate, this);
}

void TField::DoChange() {
    Fire(OnChange, this);
}

TDataSet& TField::BoundDataSet() const {
    // Value, AppendPackedValue and SetValue all go through this, so an unbound field throws rather
    // than reading nothing.
    if (!FDataSet) throw EDatabaseError("Field '" + DisplayName() + "' has no dataset");
    return *FDataSet;
}

Variant TField::Value() const {
    const TDataSet& dataSet = BoundDataSet();
    // The value is read from the dataset's active buffer, that is, the current record.
    return dataSet.FieldValueOf(this, dataSet.ActiveBuffer());
}

void TField::AppendPackedValue(std::string& Packed) const {
    const TDataSet& dataSet = BoundDataSet();
    dataSet.AppendPackedFieldValue(this, dataSet.ActiveBuffer(), Packed);
}

void TField::SetValue(const Variant& Value) {
    // Null and Unassigned skip ConvertValue and are stored as Null, so they meet no parsing or
    // range check. Any other value is converted first, so a conversion error throws before
    // anything is stored.
    BoundDataSet().SetFieldValue(this, Value.IsNull() || Value.IsEmpty() ? Null() : ConvertValue(Value));
}

bool TField::IsNull() const {
    return IsBlank(Value());
}

void TField::Clear() {
    SetValue(Null());
}

std::string TField::AsString() const {
    return Value().AsString();
}
void TField::SetAsString(const std::string& Value) {
    SetValue(Variant(Value));
}

// Null reads as zero, as the framework's fields do.
Integer TField::AsInteger() const {
    return IsNull() ? 0 : Value().AsInteger();
}
void TField::SetAsInteger(Integer Value) {
    SetValue(Variant(Value));
}
double TField::AsFloat() const {
    return IsNull() ? 0.0 : Value().AsFloat();
}
void TField::SetAsFloat(double Value) {
    SetValue(Variant(Value));
}
Int64 TField::AsCurrency() const {
    return IsNull() ? 0 : Value().AsCurrency();
}
void TField::SetAsCurrency(Int64 Value) {
    SetValue(Variant::FromCurrency(Value));
}
TDateTime TField::AsDateTime() const {
    return IsNull() ? 0.0 : Value().AsDateTime();
}
void TField::SetAsDateTime(TDateTime Value) {
    SetValue(Variant::FromDateTime(Value));
}
bool TField::AsBoolean() const {
    return IsNull() ? false : Value().AsBoolean();
}
void TField::SetAsBoolean(bool Value) {
    SetValue(Variant(Value));
}

void TField::FocusControl() {
    if (!FDataSet || !FDataSet->Active()) return;
    TField* field = this;
    // The event is given the address of a local pointer to this field. Nothing happens while the
    // dataset is closed.
    FDataSet->DataEvent(deFocusControl, &field);
}

void TField::SetLookupDataSet(TDataSet* Value) {
    // Notifications are paired: the old dataset's is removed before the new one's is asked for.
    // Notification can then clear the pointer when the lookup dataset is destroyed.
    if (Value == FLookupDataSet) return;
    if (FLookupDataSet) FLookupDataSet->RemoveFreeNotification(this);
    FLookupDataSet = Value;
    if (Value) Value->FreeNotification(this);
}

void TField::Notification(TComponent* AComponent, TOperation Operation) {
    TComponent::Notification(AComponent, Operation);
    // Clears the pointer when the lookup dataset is removed, so the field never keeps a pointer to
    // a freed dataset.
    if (Operation == opRemove && AComponent == FLookupDataSet) FLookupDataSet = nullptr;
}

// ---- TStringField -----------------------------------------------------------

TStringField::TStringField(TComponent* AOwner) : TField(AOwner, ftString) {
    // With size 20, DisplayWidth gives 20 unless a width is set.
    SetSize(20);
}

std::string TStringField::AsString() const {
    return Value().AsString();
}

void TStringField::SetAsString(const std::string& Value) {
    SetValue(Variant(Value));
}

Variant TStringField::ConvertValue(const Variant& Value) const {
    // Any value is stored as its string form; for example, the integer 5 becomes "5".
    return Variant(Value.AsString());
}

// ---- TNumericField ----------------------------------------------------------

TNumericField::TNumericField(TComponent* AOwner, TFieldType DataType) : TField(AOwner, DataType) {
    // Numbers are right-justified by default.
    SetAlignment(taRightJustify);
}

void TNumericField::SetDisplayFormat(const std::string& Value) {
    FDisplayFormat = Value;
    PropertyChanged();
}

void TNumericField::SetEditFormat(const std::string& Value) {
    FEditFormat = Value;
    PropertyChanged();
}

const std::string& TNumericField::FormatFor(bool DisplayText) const {
    // Display text always uses the display format. Edit text uses the edit format, or the display
    // format when the edit format is empty. With display "#,##0.00" and no edit format, editing
    // also shows "#,##0.00".
    return DisplayText || FEditFormat.empty() ? FDisplayFormat : FEditFormat;
}

namespace {

bool IsDigitOrSign(char32_t Ch) {
    // Only ASCII digits and the two signs pass. Where a sign stands is not checked here.
    return (Ch >= U'0' && Ch <= U'9') || Ch == U'+' || Ch == U'-';
}

[[noreturn]] void RangeError(const TField* Field, const std::string& Value, const std::string& Low,
                             const std::string& High) {
    // Always throws. The message gives the rejected value and the allowed bounds as text.
    throw EDatabaseError(Value + " is not a valid value for field '" + Field->DisplayName() +
                         "'. The allowed range is " + Low + " to " + High);
}

void CheckFloatRange(const TField* Field, double Value, double Min, double Max) {
    // A Min and Max that are both zero mean no range. With Min 0 and Max 100, a value of 150
    // throws; with 0 and 0, any value passes.
    if ((Min != 0 || Max != 0) && (Value < Min || Value > Max))
        RangeError(Field, FloatToStr(Value), FloatToStr(Min), FloatToStr(Max));
}

} // namespace

// ---- TIntegerField ----------------------------------------------------------

TIntegerField::TIntegerField(TComponent* AOwner) : TIntegerField(AOwner, ftInteger, INT32_MIN, INT32_MAX) {}

TIntegerField::TIntegerField(TComponent* AOwner, TFieldType DataType, Integer Low, Integer High)
    : TNumericField(AOwner, DataType), FLow(Low), FHigh(High) {}

bool TIntegerField::IsValidChar(char32_t Ch) const {
    return IsDigitOrSign(Ch);
}

std::string TIntegerField::AsString() const {
    // One read of the record: the grid asks this of every record it loads.
    const Variant value = Value();
    // A blank value gives empty text rather than "0".
    return IsBlank(value) ? std::string() : IntToStr(value.AsInteger());
}

void TIntegerField::SetAsString(const std::string& Value) {
    // Text of only spaces clears the field. Other text is parsed here, then passes through
    // SetValue and ConvertValue for the range check.
    if (Trim(Value).empty())
        Clear();
    else
        SetValue(Variant(StrToInt(Value)));
}

std::string TIntegerField::GetText(const Variant& Value, bool DisplayText) const {
    if (IsBlank(Value)) return std::string();
    const std::string& format = FormatFor(DisplayText);
    // Without a format, the integer is written plainly. With one, it is formatted as a number,
    // e.g. "#,##0" on 12345 gives "12,345".
    return format.empty() ? IntToStr(Value.AsInteger()) : FormatFloat(format, Value.AsInteger());
}

bool TIntegerField::Holds(Int64 Value) const {
    // Both the type's limits and any set range must hold. A smallint with MinValue 10 and MaxValue
    // 100 holds only 10 to 100; with both zero, it holds -32768 to 32767.
    if (Value < FLow || Value > FHigh) return false;
    return (FMinValue == 0 && FMaxValue == 0) || (Value >= FMinValue && Value <= FMaxValue);
}

Variant TIntegerField::ConvertValue(const Variant& Value) const {
    // Text is parsed as Int64, so a number past the Integer range still reaches Holds and is
    // reported, not wrapped.
    Int64 v = Value.VarType() == varString ? StrToInt64(Value.AsString()) : Value.AsInt64();
    if (!Holds(v)) {
        // The error names the narrower of the two ranges. A smallint with MinValue 1 and MaxValue
        // 100000 gets low max(-32768, 1) = 1 and high min(32767, 100000) = 32767.
        Integer low = FLow, high = FHigh;
        if (FMinValue != 0 || FMaxValue != 0) {
            low = std::max(low, FMinValue);
            high = std::min(high, FMaxValue);
        }
        RangeError(this, IntToStr(v), IntToStr(low), IntToStr(high));
    }
    // Holds has kept v within FLow to FHigh, both Integer, so the cast keeps the value.
    return Stored(Integer(v));
}

TSmallintField::TSmallintField(TComponent* AOwner) : TIntegerField(AOwner, ftSmallint, INT16_MIN, INT16_MAX) {}

// ---- TFloatField ------------------------------------------------------------

TFloatField::TFloatField(TComponent* AOwner) : TFloatField(AOwner, ftFloat) {}

TFloatField::TFloatField(TComponent* AOwner, TFieldType DataType) : TNumericField(AOwner, DataType) {}

void TFloatField::SetCurrency(bool Value) {
    FCurrency = Value;
    PropertyChanged();
}

void TFloatField::SetPrecision(Integer Value) {
    // Precision stays within 2 to 15: 1 becomes 2 and 20 becomes 15.
    FPrecision = std::clamp(Value, 2, 15);
    PropertyChanged();
}

bool TFloatField::IsValidChar(char32_t Ch) const {
    // The decimal separator is taken from the current format settings, and E or e allows an
    // exponent.
    return IsDigitOrSign(Ch) || Ch == char32_t(FormatSettings.DecimalSeparator) || Ch == U'E' || Ch == U'e';
}

std::string TFloatField::AsString() const {
    // General format with FPrecision significant digits.
    return IsNull() ? std::string() : FloatToStrF(AsFloat(), ffGeneral, FPrecision, 0);
}

void TFloatField::SetAsString(const std::string& Value) {
    if (Trim(Value).empty())
        Clear();
    else
        SetValue(Variant(StrToFloat(Value)));
}

std::string TFloatField::GetText(const Variant& Value, bool DisplayText) const {
    if (IsBlank(Value)) return std::string();
    const double number = Value.AsFloat();
    const std::string& format = FormatFor(DisplayText);
    // An explicit format wins. Next, a currency field shows the currency form on display and a
    // fixed form for editing. Otherwise general format applies.
    if (!format.empty()) return FormatFloat(format, number);
    if (FCurrency)
        return FloatToStrF(number, DisplayText ? ffCurrency : ffFixed, FPrecision, FormatSettings.CurrencyDecimals);
    return FloatToStrF(number, ffGeneral, FPrecision, 0);
}

Variant TFloatField::ConvertValue(const Variant& Value) const {
    double v = Value.VarType() == varString ? StrToFloat(Value.AsString()) : Value.AsFloat();
    // Only the MinValue and MaxValue range is checked. A double has no type limit here.
    CheckFloatRange(this, v, FMinValue, FMaxValue);
    return Variant(v);
}

TCurrencyField::TCurrencyField(TComponent* AOwner) : TFloatField(AOwner, ftCurrency) {
    // Differs from a float field only in the currency flag, which shapes GetText.
    SetCurrency(true);
}

// ---- TBCDField --------------------------------------------------------------

TBCDField::TBCDField(TComponent* AOwner) : TNumericField(AOwner, ftBCD) {
    // Size takes the digits after the point: IntegerDigits subtracts it from the precision.
    SetSize(4);
}

void TBCDField::SetCurrency(bool Value) {
    FCurrency = Value;
    PropertyChanged();
}

bool TBCDField::IsValidChar(char32_t Ch) const {
    return IsDigitOrSign(Ch) || Ch == char32_t(FormatSettings.DecimalSeparator);
}

std::string TBCDField::AsString() const {
    return IsNull() ? std::string() : CurrToStr(AsCurrency());
}

void TBCDField::SetAsString(const std::string& Value) {
    if (Trim(Value).empty())
        Clear();
    else
        SetValue(Variant::FromCurrency(StrToCurr(Value)));
}

// An explicit format and the currency form both go through a double. The plain case writes the
// exact currency amount with CurrToStr.
std::string TBCDField::GetText(const Variant& Value, bool DisplayText) const {
    if (IsBlank(Value)) return std::string();
    const std::string& format = FormatFor(DisplayText);
    const Int64 amount = Value.AsCurrency();
    double v = CurrToDouble(amount);
    if (!format.empty()) return FormatFloat(format, v);
    if (FCurrency)
        return FloatToStrF(v, DisplayText ? ffCurrency : ffFixed, FPrecision, FormatSettings.CurrencyDecimals);
    return CurrToStr(amount);
}

Integer TBCDField::IntegerDigits() const {
    // At least one digit before the point. Precision 10 with size 4 gives 6, and precision 3 with
    // size 4 gives 1.
    return std::max(1, FPrecision - Size());
}

Int64 TBCDField::LargestAmount() const {
    // Currency holds at most 15 digits before its point.
    if (IntegerDigits() >= 15) return INT64_MAX;
    // Currency keeps its amount scaled by 10000, so the bound starts at one unit. With 6 integer
    // digits it reaches 10000·10^6 − 1 = 9999999999, i.e. 999999.9999.
    Int64 bound = 10000;
    for (Integer i = 0; i < IntegerDigits(); ++i)
        bound *= 10;
    return bound - 1;
}

bool TBCDField::Holds(Int64 Amount) const {
    // The limit is symmetric, and the MinValue and MaxValue range counts only when either one is
    // non-zero.
    if (Amount > LargestAmount() || Amount < -LargestAmount()) return false;
    const double v = CurrToDouble(Amount);
    return (FMinValue == 0 && FMaxValue == 0) || (v >= FMinValue && v <= FMaxValue);
}

Variant TBCDField::ConvertValue(const Variant& Value) const {
    Int64 v = Value.VarType() == varString ? StrToCurr(Value.AsString()) : Value.AsCurrency();
    if (!Holds(v)) {
        // If the set range is what was broken, CheckFloatRange throws with that range first.
        // Otherwise the error gives the digit limit, e.g. -999999.9999 to 999999.9999 for 6
        // integer digits.
        CheckFloatRange(this, CurrToDouble(v), FMinValue, FMaxValue);
        RangeError(this, CurrToStr(v), CurrToStr(-LargestAmount()), CurrToStr(LargestAmount()));
    }
    return Variant::FromCurrency(v);
}

// ---- TBooleanField ----------------------------------------------------------

TBooleanField::TBooleanField(TComponent* AOwner) : TField(AOwner, ftBoolean) {}

std::string TBooleanField::DisplayValues() const {
    // The inverse of SetDisplayValues: true text, semicolon, false text.
    return FTrueText + ";" + FFalseText;
}

void TBooleanField::SetDisplayValues(const std::string& Value) {
    // Splits at the first semicolon. "Yes;No" gives Yes and No. "Y" gives true text "Y" and empty
    // false text. "" and ";" leave both empty, so the defaults True and False are used.
    size_t semicolon = Value.find(';');
    FTrueText = Value.substr(0, semicolon);
    FFalseText = semicolon == std::string::npos ? std::string() : Value.substr(semicolon + 1);
    if (FTrueText.empty() && FFalseText.empty()) {
        FTrueText = "True";
        FFalseText = "False";
    }
    PropertyChanged();
}

std::string TBooleanField::AsString() const {
    // The edit text, i.e. the true or false display value, or empty when blank.
    return GetText(Value(), false);
}

std::string TBooleanField::GetText(const Variant& Value, bool) const {
    if (IsBlank(Value)) return std::string();
    return Value.AsBoolean() ? FTrueText : FFalseText;
}

void TBooleanField::SetAsString(const std::string& Value) {
    // Only exactly empty text clears. Spaces go on to ConvertValue, where they match no display
    // value.
    if (Value.empty())
        Clear();
    else
        SetValue(Variant(Value));
}

// A text matches a display value when it starts it, without case.
Variant TBooleanField::ConvertValue(const Variant& Value) const {
    // Typed text must start a display value, ignoring case, and be no longer than it. The false
    // text is tested first, so with "On;Off" the text "o" reads false. With "Yes;No", "yesss"
    // matches nothing and throws.
    if (Value.VarType() != varString) return Variant(Value.AsBoolean());
    std::string s = Value.AsString();
    auto starts = [&s](const std::string& Text) {
        return !s.empty() && s.size() <= Text.size() && AnsiSameText(s, Text.substr(0, s.size()));
    };
    if (starts(FFalseText)) return Variant(false);
    if (starts(FTrueText)) return Variant(true);
    throw EConvertError("'" + s + "' is not a valid boolean value for field '" + DisplayName() + "'");
}

// ---- TDateTimeField ---------------------------------------------------------

TDateTimeField::TDateTimeField(TComponent* AOwner) : TField(AOwner, ftDateTime) {}

void TDateTimeField::SetDisplayFormat(const std::string& Value) {
    FDisplayFormat = Value;
    PropertyChanged();
}

std::string TDateTimeField::AsString() const {
    // Ignores the display format and writes the default date-time form.
    return IsNull() ? std::string() : DateTimeToStr(AsDateTime());
}

void TDateTimeField::SetAsString(const std::string& Value) {
    // Text of only spaces clears the field. Other text is kept as text for ConvertValue to parse.
    if (Trim(Value).empty())
        Clear();
    else
        SetValue(Variant(Value));
}

std::string TDateTimeField::GetText(const Variant& Value, bool DisplayText) const {
    if (IsBlank(Value)) return std::string();
    const TDateTime moment = Value.AsDateTime();
    // The display format is applied only to display text. Edit text always takes the default form.
    if (DisplayText && !FDisplayFormat.empty()) return FormatDateTime(FDisplayFormat, moment);
    return DateTimeToStr(moment);
}

Variant TDateTimeField::ConvertValue(const Variant& Value) const {
    if (Value.VarType() != varString) return Variant::FromDateTime(Value.AsDateTime());
    TDateTime d;
    std::string s = Trim(Value.AsString());
    // The trimmed text is tried as a date and time, then as a date alone. If both fail, it throws.
    if (TryStrToDateTime(s, d) || TryStrToDate(s, d)) return Variant::FromDateTime(d);
    throw EConvertError("'" + s + "' is not a valid date and time");
}

// ---- TBlobField and descendants --------------------------------------------

TBlobField::TBlobField(TComponent* AOwner) : TBlobField(AOwner, ftBlob) {}

TBlobField::TBlobField(TComponent* AOwner, TFieldType DataType) : TField(AOwner, DataType) {}

std::string TBlobField::AsString() const {
    return Value().AsString();
}

void TBlobField::SetAsString(const std::string& Value) {
    SetValue(Variant(Value));
}

std::string TBlobField::GetText(const Variant& Value, bool) const {
    // The content is never shown, only its kind. A blank memo reads "(Memo)", and one with a value
    // reads "(MEMO)".
    std::string kind = DataType() == ftMemo ? "Memo" : DataType() == ftGraphic ? "Graphic" : "Blob";
    return "(" + (IsBlank(Value) ? kind : UpperCase(kind)) + ")";
}

Variant TBlobField::ConvertValue(const Variant& Value) const {
    // Every value is stored in its string form.
    return Variant(Value.AsString());
}

TMemoField::TMemoField(TComponent* AOwner) : TBlobField(AOwner, ftMemo) {}

TGraphicField::TGraphicField(TComponent* AOwner) : TBlobField(AOwner, ftGraphic) {}

TField* CreateFieldOfType(TComponent* AOwner, TFieldType DataType) {
    // Types without a case, among them ftString, ftFixedChar, ftWideString and ftAutoInc, all get
    // a TStringField.
    switch (DataType) {
    case ftSmallint:
        return new TSmallintField(AOwner);
    case ftInteger:
        return new TIntegerField(AOwner);
    case ftFloat:
        return new TFloatField(AOwner);
    case ftCurrency:
        return new TCurrencyField(AOwner);
    case ftBCD:
        return new TBCDField(AOwner);
    case ftBoolean:
        return new TBooleanField(AOwner);
    case ftDateTime:
        return new TDateTimeField(AOwner);
    case ftBlob:
        return new TBlobField(AOwner);
    case ftMemo:
        return new TMemoField(AOwner);
    case ftGraphic:
        return new TGraphicField(AOwner);
    default:
        return new TStringField(AOwner);
    }
}
