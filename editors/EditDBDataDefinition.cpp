// The field-backed data definitions and their data link. The link passes
// the dataset's notifications to the editor through the definition's
// call-backs; the definition answers the editor from the resolved field.
#include "editors/EditDBDataDefinition.h"

#include "editors/DBEdtr.h"
#include "editors/LookupEdit.h"

#include "platform/rtl/SysUtils.h"
#include "platform/ui/ActnList.h"

// ---- TcvEditDataLink --------------------------------------------------------

void TcvEditDataLink::SetFieldName(const std::string& Value) {
    // An unchanged name does nothing, so the notifications below are not replayed.
    if (FFieldName == Value) return;
    FFieldName = Value;
    UpdateField();
    // An inactive link has nothing to report, though the field was already re-resolved, which
    // clears it.
    if (!Active()) return;
    // The activation, editing and record notifications are replayed so the editor re-reads
    // everything for the new field. RecordChanged(nullptr) also fires the layout change.
    ActiveChanged();
    EditingChanged();
    RecordChanged(nullptr);
}

void TcvEditDataLink::UpdateField() {
    // The field is cleared first, so an inactive link or an empty name leaves it null.
    FField = nullptr;
    if (Active() && !FFieldName.empty()) FField = DataSet()->FieldByName(FFieldName);
}

void TcvEditDataLink::ActiveChanged() {
    // The field is resolved before the call-back, so the handler sees the field for the new state.
    UpdateField();
    Fire(FDefinition->OnActiveChange);
}

void TcvEditDataLink::EditingChanged() {
    // Leaving edit mode drops the modified flag, so a later UpdateData writes nothing.
    if (!Editing()) FModified = false;
}

void TcvEditDataLink::FocusControl(TField*& Value) {
    // Only a request for this link's own field, with a handler assigned, is passed on.
    if (!Value || Value != FField || !FDefinition->OnFocusControl) return;
    bool handled = false;
    FDefinition->OnFocusControl(handled);
    // A handled request clears Value, telling the caller that focus has been taken care of.
    if (handled) Value = nullptr;
}

void TcvEditDataLink::LayoutChanged() {
    UpdateField();
    Fire(FDefinition->OnLayoutChange);
    FModified = false;
}

void TcvEditDataLink::RecordChanged(TField* Value) {
    // A change to another field is ignored; a null field means the whole record changed.
    if (Value && Value != FField) return;
    if (!Value) Fire(FDefinition->OnLayoutChange);
    Fire(FDefinition->OnDataChange);
    // The flag is cleared after the handlers run, since the editor now shows the dataset's value.
    FModified = false;
}

void TcvEditDataLink::UpdateData() {
    if (!FModified) return;
    // A refused or failing write leaves the flag set: the next post tries again.
    if (FField) Fire(FDefinition->OnUpdateData);
    // The flag is cleared only once the call-back has returned.
    FModified = false;
}

// ---- TcvEditDBNotification --------------------------------------------------

void TcvEditDBNotification::Notification(TComponent* AComponent, TOperation Operation) {
    TComponent::Notification(AComponent, Operation);
    // When our own data source is freed, the definition detaches from it so the link drops its
    // pointer.
    if (Operation == opRemove && AComponent == FDefinition->DataSource()) FDefinition->SetDataSource(nullptr);
}

// ---- TcvEditDBDataDefinition ------------------------------------------------

TcvEditDBDataDefinition::TcvEditDBDataDefinition()
    : FDataLink(std::make_unique<TcvEditDataLink>(this)), FNotification(std::make_unique<TcvEditDBNotification>(this)) {
}

TcvEditDBDataDefinition::~TcvEditDBDataDefinition() {
    FNotification.reset();
    FDataLink.reset();
}

void TcvEditDBDataDefinition::SetDataSource(TDataSource* Value) {
    FDataLink->SetDataSource(Value);
    // Registering for free notification is what makes Notification above run when the source is
    // destroyed. A null source registers nothing.
    if (Value) Value->FreeNotification(FNotification.get());
}

void TcvEditDBDataDefinition::Assign(TPersistent* Source) {
    // Copying from another field-backed definition takes only the data source and field name; any
    // other source goes to the base class.
    if (auto* source = dynamic_cast<TcvEditDBDataDefinition*>(Source)) {
        SetDataSource(source->DataSource());
        SetDataField(source->DataField());
        return;
    }
    TcvEditDataDefinition::Assign(Source);
}

bool TcvEditDBDataDefinition::BeginEdit() {
    TField* field = GetField();
    if (!field) return false;
    // A field that cannot be modified may still be edited when it is a lookup whose key field can
    // be modified.
    if (!field->CanModify() && !(field->Lookup() && cvDBEdtr::CanModifyLookupKey(field))) return false;
    FDataLink->Edit();
    // Modified is set only if the dataset really entered edit mode, and the result reports whether
    // it did.
    if (FDataLink->Editing()) FDataLink->SetModified(true);
    return FDataLink->Editing();
}

TAlignment TcvEditDBDataDefinition::GetAlignment() {
    TField* field = GetField();
    return field ? field->Alignment() : TcvEditDataDefinition::GetAlignment();
}

std::string TcvEditDBDataDefinition::GetDisplayFormat() {
    TField* field = GetField();
    if (!field) return {};
    // Numeric fields give their own display format; for any other field, the text of the current
    // value is returned.
    if (auto* numeric = dynamic_cast<TNumericField*>(field)) return numeric->DisplayFormat();
    return VarToStr(GetValue());
}

Variant TcvEditDBDataDefinition::GetDisplayValue() {
    TField* field = GetField();
    return field ? Variant(field->DisplayText()) : TcvEditDataDefinition::GetDisplayValue();
}

int TcvEditDBDataDefinition::GetMaxLength() {
    TField* field = GetField();
    if (!field) return TcvEditDataDefinition::GetMaxLength();
    const TFieldType type = field->DataType();
    // Only string fields give a length, the field's Size; ftString of size 30 gives 30, and every
    // other type gives 0.
    return type == ftString || type == ftWideString ? field->Size() : 0;
}

std::string TcvEditDBDataDefinition::GetEditMask() {
    TField* field = GetField();
    return field ? field->EditMask() : TcvEditDataDefinition::GetEditMask();
}

Variant TcvEditDBDataDefinition::GetValue() {
    TField* field = GetField();
    if (!field) return TcvEditDataDefinition::GetValue();
    // Boolean fields answer with their text form rather than a boolean variant.
    if (field->DataType() == ftBoolean) return field->AsString();
    return field->Value();
}

bool TcvEditDBDataDefinition::HasRecord() {
    TField* field = GetField();
    TDataSet* dataSet = field ? field->DataSet() : nullptr;
    // A record counts as present when the dataset is active and either inserting or not empty, so
    // an empty table in insert state counts.
    return dataSet && dataSet->Active() && (dataSet->State() == dsInsert || !dataSet->IsEmpty());
}

namespace {

// The field's upper (Max) or lower limit; a float field's as its precision
// writes and reads it back.
double FieldLimit(TField* Field, bool Max) {
    if (auto* integer = dynamic_cast<TIntegerField*>(Field)) return Max ? integer->MaxValue() : integer->MinValue();
    if (auto* floating = dynamic_cast<TFloatField*>(Field)) {
        const double limit = Max ? floating->MaxValue() : floating->MinValue();
        // The float limit is written at the field's precision and read back. With precision 4, a
        // limit of 1/3 becomes 0.3333.
        return StrToFloat(FloatToStrF(limit, ffGeneral, floating->Precision(), 0));
    }
    if (auto* bcd = dynamic_cast<TBCDField*>(Field)) return Max ? bcd->MaxValue() : bcd->MinValue();
    // Fields of other types give 0 for both limits, which the currency editor treats as no limits.
    return 0.0;
}

} // namespace

double TcvEditDBDataDefinition::GetMaxValue() {
    return FieldLimit(GetField(), true);
}

double TcvEditDBDataDefinition::GetMinValue() {
    return FieldLimit(GetField(), false);
}

bool TcvEditDBDataDefinition::GetRequired() {
    TField* field = GetField();
    return field ? field->Required() : TcvEditDataDefinition::GetRequired();
}

bool TcvEditDBDataDefinition::IsEditable() {
    // Editing needs a resolved field that is not read-only.
    return GetField() && !GetReadOnly();
}

bool TcvEditDBDataDefinition::IsFloat() {
    TField* field = GetField();
    if (!field) return false;
    const TFieldType type = field->DataType();
    return type == ftFloat || type == ftCurrency || type == ftBCD;
}

bool TcvEditDBDataDefinition::GetReadOnly() {
    TField* field = GetField();
    if (!field) return TcvEditDataDefinition::GetReadOnly();
    // A field is read-only when it cannot be modified or when the link itself is read-only.
    return !field->CanModify() || FDataLink->ReadOnly();
}

bool TcvEditDBDataDefinition::IsValidChar(char32_t Key) {
    TField* field = GetField();
    return field ? field->IsValidChar(Key) : TcvEditDataDefinition::IsValidChar(Key);
}

void TcvEditDBDataDefinition::SetValue(const Variant& Value) {
    TField* field = GetField();
    if (!field) return;
    // String variants go through SetText, which parses them as typed input; any other variant is
    // assigned as a value.
    if (Value.VarType() == varString)
        field->SetText(Value.AsString());
    else
        field->SetValue(Value);
}

void TcvEditDBDataDefinition::UpdateData() {
    // UpdateRecord makes the link's UpdateData run, which writes only when the modified flag is
    // set.
    if (GetField()) FDataLink->UpdateRecord();
}

bool TcvEditDBDataDefinition::ExecuteAction(TBasicAction* Action) {
    // Actions run against the definition's data source.
    return ExecuteActionOn(Action, DataSource());
}

bool TcvEditDBDataDefinition::UpdateAction(TBasicAction* Action) {
    return UpdateActionOn(Action, DataSource());
}

// ---- descendants ------------------------------------------------------------

void TcvMemoEditDBDataDefinition::SetValue(const Variant& Value) {
    TField* field = GetField();
    // Memo strings are stored through SetAsString rather than SetText, so the text is not parsed;
    // any other value goes to the base class.
    if (field && Value.VarType() == varString)
        field->SetAsString(Value.AsString());
    else
        TcvEditDBDataDefinition::SetValue(Value);
}

bool TcvCurrencyEditDBDataDefinition::IsValidChar(char32_t Key) {
    // The decimal separator is always accepted, ahead of the field's own character test.
    return Key == char32_t(FormatSettings.DecimalSeparator) || TcvEditDBDataDefinition::IsValidChar(Key);
}

TAlignment TcvDBLookupEditDBDataDefinition::GetAlignment() {
    // When a lookup editor is attached, its alignment takes precedence over the field's.
    return FEditor ? FEditor->Alignment() : TcvEditDBDataDefinition::GetAlignment();
}

Variant TcvDBLookupEditDBDataDefinition::GetValue() {
    // Without a field the answer is an empty Variant, not the base definition's value.
    return GetField() ? TcvEditDBDataDefinition::GetValue() : Variant();
}
