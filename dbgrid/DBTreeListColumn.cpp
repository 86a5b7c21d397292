// The data-aware column and the mask column: field binding, defaults from
// the field, the node's value records, the filter hooks and the summary
// settings. Field reads follow the data link's active record, so a caller
// reading a row other than the current one sets it first.
#include "dbgrid/DBTreeListColumn.h"

#include "dbgrid/DBTreeListControl.h"
#include "editors/StandaloneEdit.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/EditMask.h"
#include "platform/ui/Gdi.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/Painting.h"

#include <algorithm>
#include <utility>

// Returns the descriptor that TcvEditorClass::Instance gives for the filter edit over standalone
// text-edit operations; GetFilterEditClass hands it to CreateFilterEdit, which builds each filter
// editor from it.
const TcvInplaceEditClass& TCustomcvFilterEdit::StaticClass() {
    return TcvEditorClass<TCustomcvFilterEdit, TcvStandaloneEditClass<TcvTextEditClassOps>>::Instance();
}

// The mask column's GetEditorClass returns this descriptor, so its cells are edited with the mask
// edit over plain text-edit operations.
const TcvInplaceEditClass& TcvInplaceDBTreeListMaskEdit::StaticClass() {
    return TcvEditorClass<TcvInplaceDBTreeListMaskEdit, TcvTextEditClassOps>::Instance();
}

namespace {

// The width of a column without a control.
constexpr int DefaultColumnWidth = 64;

// Callers use this to hold off field lookups and control notifications while the component is
// still being streamed in.
bool IsLoading(const TComponent* Component) {
    return Component->ComponentState().Contains(csLoading);
}

// Text width and overhang of Text in Font on the screen.
struct TTextMeasure {
    int Width = 0;
    int Overhang = 0;
};

// Measures on the screen DC with Font selected into it; the old object goes back in before the
// guard releases the DC.
TTextMeasure MeasureText(TFont* Font, const std::string& Text) {
    HDC dc = GetDC(nullptr);
    // The guard releases the DC on every exit, including a throw from a measuring call.
    const auto release = TScopeGuard([dc] { ReleaseDC(nullptr, dc); });
    HGDIOBJ old = SelectObject(dc, Font->Handle());
    SIZE size{};
    GetTextExtentPoint32(dc, Text.c_str(), int(Text.size()), &size);
    TEXTMETRIC metrics{};
    GetTextMetrics(dc, &metrics);
    SelectObject(dc, old);
    return {int(size.cx), int(metrics.tmOverhang)};
}

// What a text measure depends on in a font.
struct TFontDescription {
    std::string Name;
    Integer Height = 0;
    TFontStyles Style;
    TFontCharset Charset = 0;
    TFontPitch Pitch = fpDefault;

    // Copies the font's properties rather than keeping a pointer, so a font changed after the
    // measure no longer matches.
    explicit TFontDescription(const TFont* Font)
        : Name(Font->Name()), Height(Font->Height()), Style(Font->Style()), Charset(Font->Charset()),
          Pitch(Font->Pitch()) {}
    // Compared in place: the width is asked for at every scroll-bar update.
    bool Describes(const TFont* Font) const {
        return Name == Font->Name() && Height == Font->Height() && Style == Font->Style() &&
               Charset == Font->Charset() && Pitch == Font->Pitch();
    }
};

} // namespace

// The last width GetDefaultWidth computed, with every input it was computed from; a later call
// reuses Width only when all inputs still match.
struct TcvDBTreeListColumn::TMeasuredWidth {
    const TCustomcvTreeListControl* Control = nullptr;
    std::string Caption;
    TFontDescription HeaderFont;
    TFontDescription CellFont;
    int DisplayWidth = 0;
    int Width = 0;

    // The cheap identity and integer checks come before the string and font comparisons.
    bool Measures(const TCustomcvTreeListControl* AControl, const std::string& ACaption, const TFont* ACellFont,
                  int ADisplayWidth) const {
        return Control == AControl && DisplayWidth == ADisplayWidth && Caption == ACaption &&
               HeaderFont.Describes(AControl->HeaderFont()) && CellFont.Describes(ACellFont);
    }
};

TcvDBTreeListColumn::TcvDBTreeListColumn(TComponent* AOwner) : TcvTreeListColumn(AOwner) {}

// A control that is itself being destroyed is left alone; otherwise the column leaves any group
// and passes its name with an empty new name to RenameSummaryColumn, both through RunGuarded.
TcvDBTreeListColumn::~TcvDBTreeListColumn() {
    TCustomcvDBTreeListControl* control = DBTreeList();
    if (!control || control->ComponentState().Contains(csDestroying)) return;
    // Leaving the groups regroups the grid, which reads the dataset.
    RunGuarded([&] {
        if (FGroupIndex >= 0) control->SetColumnGroupIndex(this, -1);
        control->RenameSummaryColumn(Name(), std::string());
    });
}

TCustomcvDBTreeListControl* TcvDBTreeListColumn::DBTreeList() const {
    // Null when the column sits in a tree list that is not data-aware; callers then skip all
    // dataset work.
    return dynamic_cast<TCustomcvDBTreeListControl*>(TreeList());
}

TDataSet* TcvDBTreeListColumn::DataSet() const {
    TCustomcvDBTreeListControl* control = DBTreeList();
    return control ? control->DataSet() : nullptr;
}

// Defaults from the field ---------------------------------------------------------------

TAlignment TcvDBTreeListColumn::GetDefaultAlignment() const {
    return FField ? FField->Alignment() : taLeftJustify;
}

std::string TcvDBTreeListColumn::GetDefaultCaption() const {
    return FField ? FField->DisplayLabel() : FFieldName;
}

// Only string fields limit length: an ftString field of Size 30 gives 30, any other type gives 0.
int TcvDBTreeListColumn::GetDefaultMaxLength() const {
    if (!FField) return 0;
    const TFieldType type = FField->DataType();
    return type == ftString || type == ftWideString ? FField->Size() : 0;
}

bool TcvDBTreeListColumn::GetDefaultReadOnly() const {
    return FField && FField->ReadOnly();
}

// A column in no control gets 64; one in a non-data-aware control also gets 64 and caches nothing.
// An empty caption with no field gives 0.
int TcvDBTreeListColumn::GetDefaultWidth() const {
    // The last measure is checked before the data-aware control is looked
    // up: a measure names the control it was taken in.
    TCustomcvTreeListControl* control = TreeList();
    if (!control) return DefaultColumnWidth;
    // The column's own font counts only when it was explicitly assigned; otherwise the control's
    // font sizes the cells.
    TFont* font = IsAssigned(cavFont) ? Font() : control->Font();
    std::string caption = Caption();
    const int displayWidth = FField ? FField->DisplayWidth() : -1;
    if (FMeasuredWidth && FMeasuredWidth->Measures(control, caption, font, displayWidth)) return FMeasuredWidth->Width;
    if (!DBTreeList()) return DefaultColumnWidth;
    TMeasuredWidth inputs{control, std::move(caption), TFontDescription(control->HeaderFont()),
                          TFontDescription(font), displayWidth};
    int width = 0;
    // The header needs the caption's width plus 6 pixels of margin.
    if (!inputs.Caption.empty()) width = MeasureText(control->HeaderFont(), inputs.Caption).Width + 6;
    if (FField) {
        const TTextMeasure digit = MeasureText(font, "0");
        // Room for DisplayWidth digits: a digit 7 wide with overhang 0 and DisplayWidth 10 gives
        // 7*10+0+4 = 74, which beats a caption needing 46.
        width = std::max(width, (digit.Width - digit.Overhang) * inputs.DisplayWidth + digit.Overhang + 4);
    }
    inputs.Width = width;
    // Replaces the previous measure; the next call with the same inputs returns 74 without
    // touching the DC.
    FMeasuredWidth = std::make_unique<TMeasuredWidth>(std::move(inputs));
    return width;
}

// Beyond the base defaults, grouping is allowed again and the summary group name is cleared.
void TcvDBTreeListColumn::RestoreDefaults() {
    TcvTreeListColumn::RestoreDefaults();
    FDisableGrouping = false;
    FSummaryGroupName.clear();
}

bool TcvDBTreeListColumn::HasCustomDrawCell() const {
    return TcvTreeListColumn::HasCustomDrawCell() || OnCustomDraw;
}

// The column's OnCustomDraw runs first; if it sets ADone the base drawing is skipped.
void TcvDBTreeListColumn::DoCustomDrawCell(TCanvas* ACanvas, const TRect& ARect, TcvTreeListNode* ANode, bool ASelected,
                                           bool AFocused, bool ANewItemRow, std::string& AText, TColor& AColor,
                                           TFont* AFont, TAlignment& AAlignment, bool& ADone) {
    Fire(OnCustomDraw, TreeList(), ACanvas, ARect, ANode, this, ASelected, AFocused, ANewItemRow, AText, AColor, AFont,
         AAlignment, ADone);
    if (ADone) return;
    TcvTreeListColumn::DoCustomDrawCell(ACanvas, ARect, ANode, ASelected, AFocused, ANewItemRow, AText, AColor, AFont,
                                        AAlignment, ADone);
}

// Node is ignored: the text is whatever the field shows for the current record, so the grid's
// GetNodeString points the active record at the node before calling this.
std::string TcvDBTreeListColumn::GetDisplayText(TcvTreeListNode* Node) const {
    (void)Node;
    return FField ? FField->DisplayText() : std::string();
}

// True when the field has no OnGetText, so the text can be rebuilt from a stored value and
// LoadNodeValue need not store it.
bool TcvDBTreeListColumn::TextFollowsValue() const {
    return FField && !FField->OnGetText;
}

// Formats a given value with the field's display rules instead of reading the current record.
std::string TcvDBTreeListColumn::GetStoredDisplayText(TcvTreeListNode* Node, const Variant& Value) const {
    (void)Node;
    return FField ? FField->DisplayTextOf(Value) : std::string();
}

// The data-aware control hears of the new index before the base class moves the column.
void TcvDBTreeListColumn::SetIndex(int Value) {
    if (TCustomcvDBTreeListControl* control = DBTreeList()) control->MoveColumnField(this, Value);
    TcvTreeListColumn::SetIndex(Value);
}

// While loading or outside a data-aware control this is a plain rename. Otherwise OnChange is held
// off during the base rename, summary items follow only a real change, and OnChange then fires
// exactly once.
void TcvDBTreeListColumn::SetName(const std::string& Value) {
    TCustomcvDBTreeListControl* control = DBTreeList();
    if (IsLoading(this) || !control) return TcvTreeListColumn::SetName(Value);
    const std::string old = Name();
    {
        // The change handler hears of the rename once, after the summary items.
        const TNotifyEvent onChange = std::exchange(OnChange, TNotifyEvent());
        // The handler is put back even if the base rename throws.
        const auto restore = TScopeGuard([&] { OnChange = onChange; });
        TcvTreeListColumn::SetName(Value);
    }
    if (Name() != old) control->RenameSummaryColumn(old, Name());
    Fire(OnChange, this);
}

// The update guard batches the copied settings into one refresh; the field name goes through
// SetFieldName so the field is looked up again in this column's dataset.
void TcvDBTreeListColumn::Assign(TPersistent* Source) {
    auto* source = dynamic_cast<TcvDBTreeListColumn*>(Source);
    TCustomcvDBTreeListControl* control = DBTreeList();
    if (!source || !control) return TcvTreeListColumn::Assign(Source);
    TUpdateGuard<TCustomcvTreeList> update(control);
    TcvTreeListColumn::Assign(Source);
    FDisableGrouping = source->FDisableGrouping;
    SetFieldName(source->FFieldName);
    FSummaryGroupName = source->FSummaryGroupName;
}

// Binding -----------------------------------------------------------------------------

void TcvDBTreeListColumn::SetFieldName(const std::string& Value) {
    // A grouped column whose new name is not in the active dataset is ungrouped first. A non-empty
    // name set while loading or without a dataset leaves FField as it was.
    TCustomcvDBTreeListControl* control = DBTreeList();
    TDataSet* dataSet = DataSet();
    const bool loading = !control || IsLoading(control);
    if (FGroupIndex >= 0 && control && control->GetDataLink()->Active() && !dataSet->FindField(Value))
        control->SetColumnGroupIndex(this, -1);
    if (Value.empty())
        FField = nullptr;
    else if (dataSet && !loading)
        FField = dataSet->FindField(Value);
    // Value may be FFieldName itself: re-binding passes the column's own name.
    const std::string old = FFieldName;
    FFieldName = Value;
    if (!control) return;
    // Changed is skipped inside an update, whose end refreshes anyway.
    if (!control->IsUpdating()) Changed(false);
    // The control is told only when the name actually changed outside loading.
    if (!loading && old != Value) control->ColumnFieldChanged(this);
}

// Disabling grouping on a grouped column takes it out of the grouping through the control; every
// other change only marks the column changed.
void TcvDBTreeListColumn::SetDisableGrouping(bool Value) {
    if (FDisableGrouping == Value) return;
    FDisableGrouping = Value;
    TCustomcvDBTreeListControl* control = DBTreeList();
    if (Value && FGroupIndex >= 0 && control)
        control->SetColumnGroupIndex(this, -1);
    else
        Changed(true);
}

// Indexes below -1 are ignored, and -1 is what the destructor uses to leave the groups. While
// loading or detached the index is only stored; otherwise the control regroups.
void TcvDBTreeListColumn::SetGroupIndex(int Value) {
    if (Value < -1) return;
    TCustomcvDBTreeListControl* control = DBTreeList();
    if (!control || IsLoading(control))
        FGroupIndex = Value;
    else
        control->SetColumnGroupIndex(this, Value);
}

// Stores the field's current value in the node's cell for this column; the display text is stored
// too only when it cannot be rebuilt from the value. A lookup field also stores its key field's
// value.
void TcvDBTreeListColumn::LoadNodeValue(TcvTreeListNode* Node) {
    if (!Node || !FField) return;
    // Only the data-aware control loads rows, and its nodes are all its own kind.
    auto* node = static_cast<TcvDBTreeListControlNode*>(Node);
    const int index = GetIndex();
    const bool keepsText = !TextFollowsValue();
    const std::string text = keepsText ? GetDisplayText(Node) : std::string();
    node->StoreCell(index, *FField, keepsText ? &text : nullptr);
    if (FField->Lookup())
        if (TField* key = FField->DataSet()->FindField(FField->KeyFields())) node->StoreKeyValue(index, key->Value());
}

// A node that is not a data-aware node yields Unassigned.
void TcvDBTreeListColumn::GetNodeValue(TcvTreeListNode* Node, Variant& Value) const {
    auto* node = dynamic_cast<TcvDBTreeListControlNode*>(Node);
    Value = node ? node->StoredValue(GetIndex()) : Variant();
}

std::string TcvDBTreeListColumn::GetNodeDisplayText(TcvTreeListNode* Node) const {
    Variant value;
    GetNodeValue(Node, value);
    return GetValueText(value);
}

std::string TcvDBTreeListColumn::GetValueText(const Variant& Value) const {
    return Value.AsString();
}

// Filter hooks -------------------------------------------------------------------------

TcvInplaceEdit* TcvDBTreeListColumn::CreateFilterEdit(TComponent* Owner) {
    // The filter editor is created from GetFilterEditClass and then set up by InitFilterEdit.
    TcvInplaceEdit* editor = GetFilterEditClass().CreateEditor(Owner);
    InitFilterEdit(editor);
    return editor;
}

const TcvInplaceEditClass& TcvDBTreeListColumn::GetFilterEditClass() const {
    return TCustomcvFilterEdit::StaticClass();
}

// The filter value is the editor's raw text, used as both value and display text.
void TcvDBTreeListColumn::GetFilterEditValue(TcvInplaceEdit* Editor, Variant& Value, std::string& DisplayText) {
    DisplayText = Editor->Text();
    Value = DisplayText;
}

void TcvDBTreeListColumn::SetFilterEditValue(TcvInplaceEdit* Editor, const Variant& Value) {
    Editor->SetText(GetValueText(Value));
}

// No field gives varEmpty; any type not listed falls to varString, which makes the grid sort the
// column by its display text.
TVarType TcvDBTreeListColumn::GetFilterValueType() const {
    if (!FField) return varEmpty;
    switch (FField->DataType()) {
    case ftSmallint:
        return varSmallint;
    case ftInteger:
    case ftWord:
    case ftAutoInc:
        return varInteger;
    case ftFloat:
        return varDouble;
    case ftCurrency:
    case ftBCD:
        return varCurrency;
    case ftDate:
    case ftTime:
    case ftDateTime:
        return varDate;
    default:
        return varString;
    }
}

// A string is compared with the field's Text; any other value is compared with the field's Value
// through VarCompare.
bool TcvDBTreeListColumn::IsValueCurrent(const Variant& Value) const {
    if (!FField) return false;
    if (Value.VarType() == varString) return Value.AsString() == FField->Text();
    return VarCompare(Value, FField->Value()) == 0;
}

// After the normal editor setup, the filter editor is made writable even for a read-only column,
// and a text editor loses any OnChange and OnValidate handlers.
void TcvDBTreeListColumn::InitFilterEdit(TcvInplaceEdit* Editor) {
    InitEditor(Editor);
    Editor->SetReadOnly(false);
    if (dynamic_cast<TcvInplaceTextEdit*>(Editor)) {
        Editor->OnChange = nullptr;
        Editor->OnValidate = nullptr;
    }
}

// Without a bound field or an active data link no key is accepted.
bool TcvDBTreeListColumn::IsValidEditChar(char32_t Key) const {
    TCustomcvDBTreeListControl* control = DBTreeList();
    return control && control->GetDataLink()->Active() && FField && FField->IsValidChar(Key);
}

// With All set the control gets null instead of this column; nothing is sent while loading or
// while the link is inactive.
void TcvDBTreeListColumn::NotifyFieldChanged(bool All) {
    TCustomcvDBTreeListControl* control = DBTreeList();
    if (!control || IsLoading(control) || !control->GetDataLink()->Active()) return;
    control->ColumnFieldChanged(All ? nullptr : this);
}

// Summaries ---------------------------------------------------------------------------

void TcvDBTreeListColumn::SetSummaryType(TcvSummaryType Value) {
    // Dropping the summary also drops sorting by it, keeping SortBySummary false whenever the type
    // is cstNone.
    if (FSummaryType == Value) return;
    FSummaryType = Value;
    if (Value == cstNone) FSortBySummary = false;
    Changed(false);
}

// Sorting by summary can only be switched on while a summary type is set.
void TcvDBTreeListColumn::SetSortBySummary(bool Value) {
    FSortBySummary = Value && FSummaryType != cstNone;
}

void TcvDBTreeListColumn::SetSummaryFooterType(TcvSummaryType Value) {
    if (FSummaryFooterType == Value) return;
    FSummaryFooterType = Value;
    Changed(false);
}

// Empty until a footer type is chosen and a footer value has been assigned; date and time field
// types reach the formatter so those values format as dates, except for a count.
std::string TcvDBTreeListColumn::GetSummaryFooterText() const {
    if (FSummaryFooterType == cstNone || !FFooterAssigned) return std::string();
    TFieldType type = ftUnknown;
    if (FSummaryFooterType != cstCount && FFooterField) {
        const TFieldType fieldType = FFooterField->DataType();
        if (fieldType == ftDate || fieldType == ftTime || fieldType == ftDateTime) type = fieldType;
    }
    return cvDBCtrl::FormatSummaryValue(FSummaryFooterType, FSummaryFooterFormat, type, true, FFooterValue);
}

// The footer reads its own field name when one is set, otherwise the column's field.
void TcvDBTreeListColumn::BindFooterField() {
    TDataSet* dataSet = DataSet();
    FFooterField =
        dataSet ? dataSet->FindField(FSummaryFooterField.empty() ? FFieldName : FSummaryFooterField) : nullptr;
}

// The mask column -----------------------------------------------------------------------

std::string TcvDBTreeListMaskColumn::EditMask() const {
    // An explicitly set mask wins over the field's.
    if (FEditMaskAssigned) return FEditMask;
    return Field() ? Field()->EditMask() : std::string();
}

void TcvDBTreeListMaskColumn::SetEditMask(const std::string& Value) {
    // Setting the same mask still marks it assigned, so a later field mask no longer replaces it.
    if (FEditMask == Value && FEditMaskAssigned) return;
    FEditMask = Value;
    FEditMaskAssigned = true;
}

bool TcvDBTreeListMaskColumn::IsEditMaskStored() const {
    // Streamed only when set explicitly and different from the field's mask, or when there is no
    // field.
    return FEditMaskAssigned && (!Field() || FEditMask != Field()->EditMask());
}

void TcvDBTreeListMaskColumn::Assign(TPersistent* Source) {
    TcvDBTreeListColumn::Assign(Source);
    if (auto* source = dynamic_cast<TcvDBTreeListMaskColumn*>(Source)) {
        SetEditMask(source->EditMask());
        FIgnoreMaskBlank = source->FIgnoreMaskBlank;
    }
}

void TcvDBTreeListMaskColumn::RestoreDefaults() {
    TcvDBTreeListColumn::RestoreDefaults();
    FEditMaskAssigned = false;
    // The column takes the field's current mask, or an empty mask without a field.
    SetEditMask(Field() ? Field()->EditMask() : std::string());
    FIgnoreMaskBlank = false;
}

const TcvInplaceEditClass& TcvDBTreeListMaskColumn::GetEditorClass() const {
    return TcvInplaceDBTreeListMaskEdit::StaticClass();
}

// Both the mask and the blank setting go only to mask editors; other editors get the plain column
// setup.
void TcvDBTreeListMaskColumn::InitEditor(TcvInplaceEdit* Editor) {
    // The mask goes in first: a masked editor takes the mask's length as its
    // MaxLength, which the column's own MaxLength then replaces.
    if (auto* mask = dynamic_cast<TcvInplaceMaskEdit*>(Editor)) {
        mask->SetEditMask(EditMask());
        mask->SetIgnoreMaskBlank(FIgnoreMaskBlank);
    }
    TcvDBTreeListColumn::InitEditor(Editor);
}

// With a field, the editor starts from the field's edit Text, and Value takes the text as the
// editor holds it.
void TcvDBTreeListMaskColumn::InitEditValue(TcvTreeListNode* Node, TcvInplaceEdit* Editor, Variant& Value) {
    if (!Field()) return TcvDBTreeListColumn::InitEditValue(Node, Editor, Value);
    Editor->SetText(Field()->Text());
    Value = Editor->Text();
}

// The text goes back through the field's SetText so the field parses it; Value is left as it was.
void TcvDBTreeListMaskColumn::ApplyEditorValue(TcvTreeListNode* Node, TcvInplaceEdit* Editor, Variant& Value) {
    if (!Field()) return TcvDBTreeListColumn::ApplyEditorValue(Node, Editor, Value);
    Field()->SetText(Editor->Text());
}

// A string is first formatted through the column's mask, then compared with the field's Text;
// other values use the plain comparison.
bool TcvDBTreeListMaskColumn::IsValueCurrent(const Variant& Value) const {
    if (!Field() || Value.VarType() != varString) return TcvDBTreeListColumn::IsValueCurrent(Value);
    return FormatMaskText(ParseEditMask(EditMask()), Value.AsString()) == Field()->Text();
}
