// The lookup editor and its list. The list dataset's cursor is the list's
// selection: searching, stepping and dropping down all move it, and the key
// of the record it lands on becomes the editor's value.
#include "editors/LookupEdit.h"

#include "editors/DBEdtr.h"
#include "editors/PopupControl.h"
#include "platform/data/DB.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Utf8.h"
#include "platform/ui/EditWindow.h"
#include "platform/ui/Focus.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Painting.h"
#include "platform/ui/Window.h"

#include <algorithm>

// ---- cvLookupList -------------------------------------------------------------

namespace cvLookupList {

// Shows, as text, the list record whose key is the editor's value, in one of two modes. In
// lookup-field mode a field of kind fkLookup supplies the list dataset, key and result fields, and
// the chosen key is written to the key field of the edited dataset. In list-source mode the list
// comes from FListLink with FKeyFieldName and FListFieldName, and the key is held in
// FLookupKeyValue. Typed characters run a prefix search, arrow keys step through the list, and
// TPopupDBLookupListBox is the dropped list with its own frame and shadow. FirstFieldName keeps
// the trimmed text before the first ';', so "Code; Name" gives "Code".
std::string FirstFieldName(const std::string& Names) {
    return Trim(Names.substr(0, Names.find(';')));
}

bool LocateByText(TDataSet* DataSet, const std::string& ListField, const std::string& Text) {
    try {
        // The match is case-insensitive and on a prefix, so "ber" finds "Berlin"; any Exception
        // from Locate counts as no match, and RunSearch then drops the character.
        return DataSet->Locate(ListField, Variant(Text), {loCaseInsensitive, loPartialKey});
    } catch (const Exception&) {
        return false;
    }
}

std::string TextForKey(TDataSet* DataSet, const std::string& KeyFields, const std::string& ListField,
                       const Variant& Key) {
    if (!DataSet || !DataSet->Active() || Key.IsNull() || Key.IsEmpty()) return {};
    // Locate moves the list dataset's cursor onto the key's record as a side effect; an inactive
    // set, a null or empty key, an unknown key or a missing list field all give empty text.
    if (!DataSet->Locate(KeyFields, Key, {})) return {};
    const TField* field = DataSet->FindField(ListField);
    return field ? field->DisplayText() : std::string();
}

// Steps Delta records from the current key's record; a key that is empty or not found restarts at
// the first record instead of stepping.
void StepFromKey(TDataSet* DataSet, const std::string& KeyFields, const Variant& Key, int Delta) {
    if (!Key.IsNull() && !Key.IsEmpty() && DataSet->Locate(KeyFields, Key, {}))
        DataSet->MoveBy(Delta);
    else
        DataSet->First();
}

} // namespace cvLookupList

// ---- TPopupDBLookupListBox ----------------------------------------------------

TPopupDBLookupListBox::TPopupDBLookupListBox(TComponent* AOwner) : TPopupDataList(AOwner) {}

void TPopupDBLookupListBox::SetBorderStyle(TcvPopupBorder Value) {
    if (FBorderStyle == Value) return;
    FBorderStyle = Value;
    // The frame and shadow are set up when the window is created, so a changed style needs a new
    // window.
    RecreateWnd();
    SetRowCount(RowCount()); // the height follows the frame
}

void TPopupDBLookupListBox::SetShadow(bool Value) {
    if (FShadow == Value) return;
    FShadow = Value;
    RecreateWnd();
    SetRowCount(RowCount());
}

// Height and width use this total: with a non-default style, the frame's width counts once per
// side, so a 1-pixel frame with a 4-pixel shadow gives 2*1+4 = 6.
int TPopupDBLookupListBox::GetBorderSize() {
    const int frame =
        FBorderStyle == pbDefault ? TPopupDataList::GetBorderSize() : 2 * cvCntner::PopupBorderWidth(FBorderStyle);
    return frame + (FShadow ? FShadowSize : 0);
}

void TPopupDBLookupListBox::CreateParams(TCreateParams& Params) {
    TPopupDataList::CreateParams(Params);
    // The frame is our own, painted in the non-client area.
    Params.Style &= ~WS_BORDER;
    // A tool window stays off the taskbar.
    Params.ExStyle |= WS_EX_TOOLWINDOW;
    // CS_SAVEBITS keeps the screen under the list, so hiding it restores that area without
    // repainting the windows below.
    Params.WindowClassStyle |= CS_SAVEBITS;
}

// Each handled message runs the default handling first and then adjusts it: the client area
// shrinks by the frame and shadow, the frame is painted over the default one, and the window
// region is reshaped to fit the shadow.
void TPopupDBLookupListBox::WndProc(TMessage& Message) {
    switch (Message.Msg) {
    case WM_NCCALCSIZE:
        TPopupDataList::WndProc(Message);
        cvCntner::DeflatePopupClient(Message, FBorderStyle, FShadow, FShadowSize);
        return;
    case WM_NCPAINT:
        TPopupDataList::WndProc(Message);
        cvCntner::DrawPopupFrame(FHandle, FBorderStyle, false, FShadowSize, FShadow);
        return;
    case WM_SIZE:
        TPopupDataList::WndProc(Message);
        cvCntner::SetPopupShadowRegion(FHandle, FShadow, FShadowSize);
        return;
    default:
        TPopupDataList::WndProc(Message);
        return;
    }
}

// ---- TcvListSourceLink ----------------------------------------------------------

void TcvListSourceLink::ActiveChanged() {
    // The list dataset was opened or closed, so the editor reloads its text for the held key.
    if (FEditor) FEditor->UpdateListFields();
}

void TcvListSourceLink::LayoutChanged() {
    TDataLink::LayoutChanged();
    if (FEditor) FEditor->UpdateListFields();
}

// A change in the list data goes to the editor, which may show a different text for the same key.
void TcvListSourceLink::DataSetChanged() {
    TDataLink::DataSetChanged();
    if (FEditor) FEditor->ListDataChanged();
}

// ---- TcvInplaceLookupEdit ---------------------------------------------------------

namespace {

constexpr const char* SPropDefByLookup = "Property already defined by lookup field";
constexpr const char* SCircularDataLink = "Circular datalinks are not allowed";

bool IsEmptyKey(const Variant& Key) {
    return Key.IsNull() || Key.IsEmpty();
}

} // namespace

const TcvInplaceEditClass& TcvInplaceLookupEdit::StaticClass() {
    return TcvEditorClass<TcvInplaceLookupEdit, TcvDropDownEditClassOps>::Instance();
}

// The popup and the internal source have no owner: the destructor deletes both.
TcvInplaceLookupEdit::TcvInplaceLookupEdit(TComponent* AOwner, const TcvInplaceEditClass& Class)
    : TcvInplaceDropDownEdit(AOwner, Class), FPopupList(new TPopupDBLookupListBox(nullptr)),
      FListLink(std::make_unique<TcvListSourceLink>(this)), FInternalSource(new TDataSource(nullptr)) {
    // Names are searched as typed, in Chinese too: the input method stays on
    // although the text control itself is read-only.
    SetImeMode(imOpen);
    // The list starts hidden and is shown only by DropDown.
    FPopupList->SetVisible(false);
    // A mouse-up in the list goes to PopupMouseUp, where a click chooses a row.
    FPopupList->OnMouseUp = [this](TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y) {
        PopupMouseUp(Sender, Button, Shift, X, Y);
    };
    SetPopup(FPopupList);
    // Typing while the list is open goes on searching.
    SetEditWhileDropped(true);
    // A standalone editor has no field bound yet, so its list is its own
    // until a data definition binds a lookup field.
    if (!IsInplace()) FLookupFieldMode = false;
}

TcvInplaceLookupEdit::~TcvInplaceLookupEdit() {
    // The link is cut from the editor first, so closing the source during teardown cannot call
    // back into a half-destroyed editor.
    FListLink->SetEditor(nullptr);
    FListLink->SetDataSource(nullptr);
    // The popup is detached from the editor before it is deleted.
    SetPopup(nullptr);
    delete FPopupList;
    delete FInternalSource;
}

// A data definition's field takes precedence over FLookupField.
TField* TcvInplaceLookupEdit::LookupField() {
    if (TcvEditDataDefinition* definition = DataDefinition()) return definition->GetField();
    return FLookupField;
}

TField* TcvInplaceLookupEdit::KeyField() {
    TField* field = LookupField();
    if (!field || !FLookupFieldMode) return field;
    // In lookup mode the key lives in the edited dataset, under the field's KeyFields; in
    // list-source mode the lookup field itself is the key.
    return field->DataSet() ? field->DataSet()->FindField(field->KeyFields()) : nullptr;
}

bool TcvInplaceLookupEdit::KeyFieldModifiable() {
    if (FLookupFieldMode) return cvDBEdtr::CanModifyLookupKey(LookupField());
    TField* key = KeyField();
    return key && key->CanModify();
}

TDataSet* TcvInplaceLookupEdit::ListDataSet() {
    if (!FLookupFieldMode) return FListLink->DataSet();
    TField* field = LookupField();
    return field ? field->LookupDataSet() : nullptr;
}

std::string TcvInplaceLookupEdit::ListKeyFields() {
    if (!FLookupFieldMode) return FKeyFieldName;
    TField* field = LookupField();
    return field ? field->LookupKeyFields() : std::string();
}

std::string TcvInplaceLookupEdit::ListTextField() {
    // In list-source mode the key field is shown when no list field is named; in lookup mode a
    // named list field overrides the field's result field. Either way only the first name counts.
    if (!FLookupFieldMode) return cvLookupList::FirstFieldName(FListFieldName.empty() ? FKeyFieldName : FListFieldName);
    TField* field = LookupField();
    if (!FListFieldName.empty()) return cvLookupList::FirstFieldName(FListFieldName);
    return field ? field->LookupResultField() : std::string();
}

// In lookup mode without FLocateKey, the key field's current value is the truth; otherwise the
// held key is.
Variant TcvInplaceLookupEdit::CurrentKey() {
    if (FLocateKey || !FLookupFieldMode) return FLookupKeyValue;
    TField* key = KeyField();
    return key ? key->Value() : Null();
}

std::string TcvInplaceLookupEdit::TextForKey(const Variant& Key) {
    if (!FLookupFieldMode) {
        TDataSet* dataSet = ListDataSet();
        return dataSet ? cvLookupList::TextForKey(dataSet, FKeyFieldName, ListTextField(), Key) : std::string();
    }
    TField* field = LookupField();
    if (!field) return {};
    // The lookup field resolves its own text from the key field, so the Key argument is not used
    // here.
    if (!FLocateKey) return field->DisplayText();
    return cvLookupList::TextForKey(field->LookupDataSet(), field->LookupKeyFields(), field->LookupResultField(), Key);
}

// The key is stored before the text is set. TextForKey may move the list dataset's cursor.
void TcvInplaceLookupEdit::LoadKey(const Variant& Key) {
    FLookupKeyValue = Key;
    const std::string text = TextForKey(Key);
    LoadValue([&] { SetText(text); });
}

// A reference is returned, so lookup mode hands out a static empty string rather than a temporary.
const std::string& TcvInplaceLookupEdit::KeyFieldName() const {
    static const std::string none;
    return FLookupFieldMode ? none : FKeyFieldName;
}

TDataSource* TcvInplaceLookupEdit::ListSource() const {
    return FLookupFieldMode ? nullptr : FListLink->DataSource();
}

// In lookup mode the key field and list source come from the field, so setting them by hand raises
// EDatabaseError.
void TcvInplaceLookupEdit::CheckListSourceMode() {
    if (FLookupFieldMode) throw EDatabaseError(SPropDefByLookup);
}

void TcvInplaceLookupEdit::SetKeyFieldName(const std::string& Value) {
    CheckListSourceMode();
    if (FKeyFieldName == Value) return;
    FKeyFieldName = Value;
    UpdateListFields();
}

// No mode check here: in lookup mode ListTextField also honours a list field name.
void TcvInplaceLookupEdit::SetListFieldName(const std::string& Value) {
    if (FListFieldName == Value) return;
    FListFieldName = Value;
    UpdateListFields();
}

// The free notification lets Notification unhook a data source that is destroyed while still
// linked.
void TcvInplaceLookupEdit::SetListSource(TDataSource* Value) {
    CheckListSourceMode();
    if (TDataSource* old = FListLink->DataSource()) old->RemoveFreeNotification(this);
    FListLink->SetDataSource(Value);
    if (Value) Value->FreeNotification(this);
}

void TcvInplaceLookupEdit::SetLookupKeyValue(const Variant& Value) {
    LoadKey(Value);
    ClearSearch();
}

void TcvInplaceLookupEdit::SetTextEditable(bool Value) {
    FTextEditable = Value;
    if (HandleAllocated()) SendMessage(FHandle, EM_SETREADONLY, !IsEditable());
}

// The previous field's free notification is removed and the new one requested, so Notification can
// clear FLookupField if the field is freed.
void TcvInplaceLookupEdit::SetLookupField(TField* Value) {
    if (FLookupField == Value) return;
    if (FLookupField) FLookupField->RemoveFreeNotification(this);
    FLookupField = Value;
    if (Value) Value->FreeNotification(this);
}

// Switching mode drops the list source, the key field name and the internal source's dataset, so
// nothing from the other mode is left behind.
void TcvInplaceLookupEdit::SetLookupFieldMode(bool Value) {
    if (FLookupFieldMode == Value) return;
    FLookupFieldMode = Value;
    FListLink->SetDataSource(nullptr);
    FKeyFieldName.clear();
    FInternalSource->SetDataSet(nullptr);
}

void TcvInplaceLookupEdit::Notification(TComponent* AComponent, TOperation Operation) {
    TcvInplaceDropDownEdit::Notification(AComponent, Operation);
    if (Operation != opRemove) return;
    if (AComponent == FLookupField) FLookupField = nullptr;
    if (AComponent == FListLink->DataSource()) FListLink->SetDataSource(nullptr);
}

void TcvInplaceLookupEdit::UpdateListFields() {
    if (FLookupFieldMode) return;
    TDataLink* own = GetDataLink();
    // A list drawn from the editor's own dataset would move the edited record when the list moves,
    // so that setup raises EDatabaseError.
    if (own && own->DataSet() && FListLink->DataSet() == own->DataSet()) throw EDatabaseError(SCircularDataLink);
    LoadKey(FLookupKeyValue);
    ClearSearch();
}

bool TcvInplaceLookupEdit::ApplyKeyValue(const Variant& Value) {
    // With FLocateKey the key is only looked up for display, and nothing is written to a field.
    if (!FLocateKey) {
        TField* key = KeyField();
        // When the key cannot be written, nothing changes and false is returned; CloseUp and
        // ClearValue rely on this.
        if (!LookupField() || !key || !KeyFieldModifiable() || !CanModify()) return false;
        // An empty key clears the field instead of storing a Null or empty variant.
        if (IsEmptyKey(Value))
            key->Clear();
        else
            key->SetValue(Value);
    }
    LoadKey(Value);
    SetModified(true);
    Changed();
    return true;
}

void TcvInplaceLookupEdit::ClearValue() {
    ApplyKeyValue(Null());
    // Reloading from the current key restores the old text when the write was refused, so the text
    // never shows a value that was not stored.
    LoadKey(CurrentKey());
    SelectAllText();
}

bool TcvInplaceLookupEdit::CanDropDown() {
    TDataSet* dataSet = ListDataSet();
    return !ReadOnly() && dataSet && dataSet->Active() && !ListTextField().empty();
}

// Empty text never counts as fully selected, so Delete and Backspace cannot clear an already empty
// value.
bool TcvInplaceLookupEdit::AllTextSelected() {
    const int length = static_cast<int>(Utf8Length(Text()));
    return length > 0 && GetSelStart() == 0 && GetSelLength() == length;
}

// ---- choosing from the list ---------------------------------------------------

void TcvInplaceLookupEdit::SyncList() {
    // A closed list is left alone; DropDown positions it when it opens.
    if (DroppedDown()) FPopupList->SetKeyValue(CurrentKey());
}

void TcvInplaceLookupEdit::DropDown() {
    // TakeFocus must succeed, so a list never opens for an editor without focus.
    if (DroppedDown() || !CanDropDown() || !TakeFocus()) return;
    DoDropDown();
    TPopupDBLookupListBox* list = FPopupList;
    list->SetParent(this);
    list->SetBorderStyle(GetPopupBorder());
    list->SetColor(Color());
    list->Font()->Assign(Font());
    list->SetShadow(Style()->Shadow());
    TDataSet* dataSet = ListDataSet();
    // The list is as tall as its records, up to DropDownRows: for example 8 rows with 3 records
    // gives 3, and an empty dataset still gets 1 row.
    list->SetRowCount(std::min(DropDownRows(), std::max(1, dataSet->RecordCount())));
    if (FLookupFieldMode) {
        // A lookup field gives a dataset but the list needs a source, so the internal source wraps
        // it.
        FInternalSource->SetDataSet(dataSet);
        list->SetListSource(FInternalSource);
        list->SetKeyField(ListKeyFields());
        list->SetListField(FListFieldName.empty() ? LookupField()->LookupResultField() : FListFieldName);
    } else {
        list->SetListSource(FListLink->DataSource());
        list->SetKeyField(FKeyFieldName);
        list->SetListField(FListFieldName.empty() ? FKeyFieldName : FListFieldName);
    }
    // Unless told a width, the list is as wide as its longest row (the
    // plan categories' names are longer than the field), within the screen.
    list->SetWidth(DropDownWidth() > 0 ? DropDownWidth()
                                       : std::max(Width(), std::min(list->WidthForRows(), Screen->WorkAreaWidth())));
    // The key is set after the list source and fields, because the list finds its row through
    // them. Worked width: an editor 120 wide with rows needing 300 gets 300, while rows wider than
    // the work area are cut to it.
    list->SetKeyValue(CurrentKey());
    PositionPopup(list, false);
    ShowDroppedPopup();
}

void TcvInplaceLookupEdit::CloseUp(bool Accept) {
    if (!DroppedDown()) return;
    ClearSearch();
    // Cancelling the capture ends any drag still running inside the list before it hides.
    if (HWND capture = GetCapture()) SendMessage(capture, WM_CANCELMODE, 0, 0);
    // The list is hidden without activation, so focus stays in the editor.
    if (FPopupList->HandleAllocated())
        SetWindowPos(FPopupList->Handle(), nullptr, 0, 0, 0, 0,
                     SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    SetDroppedDownFlag(false);
    Variant value = FPopupList->KeyValue();
    DoCloseUp(value, Accept);
    if (Accept) {
        const std::string before = Text();
        // The text is reloaded when the key was stored, or when the text changed meanwhile, for
        // example because the search text was still showing.
        if (ApplyKeyValue(value) || Text() != before) LoadKey(CurrentKey());
        SelectAllText();
    }
    // The frame is repainted so the drop button is drawn as closed.
    if (HandleAllocated()) RedrawWindow(FHandle, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE);
}

void TcvInplaceLookupEdit::HideEditorWindow() {
    CloseUp(false);
    TcvInplaceDropDownEdit::HideEditorWindow();
}

void TcvInplaceLookupEdit::PopupTextChanged(const std::string& Text) {
    (void)Text;
    SyncList();
}

// Delta can be negative. The list dataset's cursor is moved, and the record it reaches gives the
// new key.
void TcvInplaceLookupEdit::StepValue(int Delta, int Reserved) {
    (void)Reserved;
    if (!CanDropDown()) return;
    ClearSearch();
    TDataSet* dataSet = ListDataSet();
    const Variant old = CurrentKey();
    cvLookupList::StepFromKey(dataSet, ListKeyFields(), old, Delta);
    // With an empty dataset there is no record to read a key from, so the value stays.
    if (dataSet->IsEmpty()) return;
    const Variant key = dataSet->FieldByName(cvLookupList::FirstFieldName(ListKeyFields()))->Value();
    // Landing on the same record, at either end of the list, causes no write and no Changed.
    if (key != old) ApplyKeyValue(key);
    SelectAllText();
}

// ---- the search --------------------------------------------------------------

void TcvInplaceLookupEdit::ClearSearch() {
    FSearching = false;
    FSearchText.clear();
}

void TcvInplaceLookupEdit::SearchChar(char32_t Key) {
    // A new search starts from nothing; only a search already running is extended.
    if (!FSearching) FSearchText.clear();
    FSearching = true;
    FSearchText += Key;
    RunSearch();
}

// Shows the search text and looks for it; a character that finds nothing is
// dropped again, so the search stays on the longest prefix that matched.
void TcvInplaceLookupEdit::RunSearch() {
    // The search text is shown while it is being searched for.
    const std::string search = Utf8FromCodePoints(FSearchText);
    LoadValue([&] { SetText(search); });
    TDataSet* dataSet = ListDataSet();
    if (cvLookupList::LocateByText(dataSet, ListTextField(), search)) {
        const Variant key = dataSet->FieldByName(cvLookupList::FirstFieldName(ListKeyFields()))->Value();
        SetLoadingValue(true);
        // The guard resets the loading flag even if ApplyKeyValue throws.
        TScopeGuard loaded([this] { SetLoadingValue(false); });
        ApplyKeyValue(key);
        SetSelection(static_cast<int>(Utf8Length(Text())), static_cast<int>(FSearchText.size()));
    } else if (FSearchText.size() > 1) {
        const char32_t retyped = FSearchText[FSearchText.size() - 2];
        FSearchText.resize(FSearchText.size() - 2);
        LoadKey(CurrentKey());
        // The repeated SearchChar has already dropped the list down and synced it, so this call
        // returns.
        SearchChar(retyped);
        return;
    } else {
        ClearSearch();
        // A single character with no match ends the search and shows the current value again,
        // fully selected.
        LoadKey(CurrentKey());
        SelectAllText();
    }
    // With ImmediateDropDown the first character opens the list.
    if (ImmediateDropDown() && !DroppedDown()) DropDown();
    SyncList();
}

void TcvInplaceLookupEdit::SearchBack() {
    // Backspace over fully selected text clears the value when deleting is allowed.
    if (AllTextSelected() && FCanDeleteText) {
        ClearValue();
        return;
    }
    if (!FSearching) {
        // A search begun by Backspace starts from the text before the caret: "Berlin" with the
        // caret at 3 gives "Ber", and the pop below leaves "Be".
        FSearchText = Utf8ToCodePoints(Text()).substr(0, static_cast<size_t>(std::max(0, GetSelStart())));
        FSearching = true;
    }
    if (!FSearchText.empty()) FSearchText.pop_back();
    if (!FSearchText.empty()) {
        RunSearch();
        return;
    }
    // An emptied search changes the value only when the text may be deleted.
    ClearSearch();
    if (FCanDeleteText)
        ClearValue();
    else
        LoadKey(CurrentKey());
}

// ---- keys and mouse ------------------------------------------------------------

void TcvInplaceLookupEdit::KeyDown(Word& Key, TShiftState Shift) {
    // Escape ends a search, and the base class still gets the key.
    if (Key == VK_ESCAPE) ClearSearch();
    if (!IsEditable()) {
        // With read-only text, Delete clears the value only when all of it is selected.
        if (Key == VK_DELETE && FCanDeleteText && AllTextSelected() && !ReadOnly()) {
            ClearValue();
            Key = 0;
            return;
        }
        if (!IsInplace() && !DroppedDown() && !Shift.Contains(ssAlt)) {
            // A page is one row less than the list holds, at least 1: 8 rows step 7 records.
            const int page = std::max(1, DropDownRows() - 1);
            int delta = 0;
            if (Key == VK_UP) delta = -1;
            if (Key == VK_DOWN) delta = 1;
            if (Key == VK_PRIOR) delta = -page;
            if (Key == VK_NEXT) delta = page;
            if (delta != 0) {
                StepValue(delta, 0);
                Key = 0;
                return;
            }
        }
    }
    if (FClearKey != scNone && ShortCut(Key, Shift) == FClearKey && !ReadOnly()) {
        ClearValue();
        Key = 0;
        return;
    }
    TcvInplaceDropDownEdit::KeyDown(Key, Shift);
}

void TcvInplaceLookupEdit::KeyPress(char32_t& Key) {
    TcvInplaceDropDownEdit::KeyPress(Key);
    // The search runs only while the text itself is not editable; otherwise the edit control takes
    // the key.
    if (IsEditable() || Key == 0) return;
    const bool searches = !ReadOnly() && ListDataSet() && !ListTextField().empty();
    // Backspace and printable characters are consumed even when no search can run, so read-only
    // text is never typed into.
    if (Key == U'\b') {
        if (searches) SearchBack();
        Key = 0;
    } else if (Key >= 0x20 && Key != 0x7F) { // any printable character
        if (searches) SearchChar(Key);
        Key = 0;
    }
}

void TcvInplaceLookupEdit::DblClick() {
    // A double click on a standalone editor with FRevertable steps to the next record.
    if (!IsInplace() && FRevertable) StepValue(1, 0);
    TcvInplaceDropDownEdit::DblClick();
}

// ---- values and state ----------------------------------------------------------

void TcvInplaceLookupEdit::SetEditValue(const Variant& Value) {
    // In list-source mode the edit value is the key itself, not the shown text.
    if (FLookupFieldMode) {
        TcvInplaceDropDownEdit::SetEditValue(Value);
        return;
    }
    LoadKey(Value);
}

Variant TcvInplaceLookupEdit::GetEditValue() {
    return FLookupFieldMode ? TcvInplaceDropDownEdit::GetEditValue() : FLookupKeyValue;
}

void TcvInplaceLookupEdit::GetViewValue(Variant& Value, bool FromDefinition) {
    // In list-source mode a value from the definition is a key and is shown as its list text.
    if (FromDefinition && DataDefinition() && !FLookupFieldMode)
        Value = TextForKey(DataDefinition()->GetValue());
    else
        TcvInplaceDropDownEdit::GetViewValue(Value, FromDefinition);
}

void TcvInplaceLookupEdit::ApplyDefinitionProperties() {
    if (!IsInplace() && DataDefinition()) {
        TField* field = DataDefinition()->GetField();
        // The mode is decided before the base applies the definition, so the properties it sets
        // find the right mode.
        SetLookupFieldMode(field && field->FieldKind() == fkLookup);
    }
    TcvInplaceDropDownEdit::ApplyDefinitionProperties();
}

bool TcvInplaceLookupEdit::IsEditable() {
    return FTextEditable && !ReadOnly();
}

bool TcvInplaceLookupEdit::GetDefaultReadOnly() {
    // With FLocateKey or editable text the editor never writes a key, so it is read-only only when
    // it cannot write the key field.
    if (FLocateKey || FTextEditable) return false;
    return !(KeyField() && KeyFieldModifiable());
}

void TcvInplaceLookupEdit::InternalSetReadOnly(bool Value) {
    TcvInplaceDropDownEdit::InternalSetReadOnly(Value);
    // Typing goes through the search: the text itself stays read-only.
    if (HandleAllocated()) SendMessage(FHandle, EM_SETREADONLY, !IsEditable());
}
