// The data-aware control: its data link and field map, the binding of
// columns to fields, node loading from the current record, the editing
// rules, the dataset-wide incremental search and the horizontal scroll
// codes; and the unit's routines (node removal, the registry of live grids).
#include "dbgrid/DBTreeListControl.h"

#include "editors/InplaceEdit.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Utf8.h"
#include "platform/ui/ActnList.h"
#include "platform/ui/ImageList.h"
#include "platform/ui/Messages.h"
#include "treelist/cvTL.h"

#include <algorithm>
#include <utility>

namespace {

// The message CreateColumn and DestroyColumns raise when the columns follow the dataset's fields.
constexpr const char* SDefaultFieldsSet = "DefaultFields property should be set to False";
// The field map's limit.
constexpr int MaxFieldMapCount = 268435455;
// Add reserves this many entries when the map has no capacity yet.
constexpr int FirstFieldMapCapacity = 8;

// Edit, insert and set-key states all count, and CanEditRecord refuses a new record edit while any
// of them runs.
bool IsInEditState(const TDataSet* DataSet) {
    const TDataSetState state = DataSet->State();
    return state == dsEdit || state == dsInsert || state == dsSetKey;
}

} // namespace

// Field map and data link --------------------------------------------------------------

void TcvFieldMap::Add(int FieldIndex) {
    // The count is checked before anything grows, so a full map raises with its count in the
    // message and keeps every entry.
    if (Count() >= MaxFieldMapCount) throw EListError("List capacity out of bounds (" + IntToStr(Count()) + ")");
    // Growth happens here rather than in push_back. Capacity 0 becomes 8, then 16, 32 and so on,
    // capped at the limit. Reserving only when full means push_back never needs to grow on its
    // own.
    if (Count() == Capacity())
        FIndexes.reserve(Capacity() == 0 ? FirstFieldMapCapacity : std::min(Capacity() * 2, MaxFieldMapCount));
    FIndexes.push_back(FieldIndex);
}

TcvDBTreeListControlDataLink::TcvDBTreeListControlDataLink(TCustomcvDBTreeListControl* AControl)
    : FControl(AControl) {
    SetVisualControl(true);
}

void TcvDBTreeListControlDataLink::CancelChanges() {
    // With no change made through the control, the dataset's own edit is cancelled. With changes,
    // a record change with no field reloads the cells, which also clears Modified.
    if (!FModified) {
        if (DataSet()) DataSet()->Cancel();
        return;
    }
    RecordChanged(nullptr);
}

void TcvDBTreeListControlDataLink::AddField(const std::string& FieldName) {
    // Without a dataset, or without a field of that name, the entry is -1, so map positions still
    // line up with the columns or fields they were added for.
    TField* field = DataSet() ? DataSet()->FindField(FieldName) : nullptr;
    FFieldMap.Add(field ? field->Index() : -1);
}

TField* TcvDBTreeListControlDataLink::GetField(int Index) const {
    // Both the entry and the dataset are checked, so a -1 entry, an index beyond the map or a link
    // without a dataset all give nullptr.
    if (Index < 0 || Index >= FFieldMap.Count() || FFieldMap[Index] < 0 || !DataSet()) return nullptr;
    return DataSet()->Fields()[FFieldMap[Index]];
}

void TcvDBTreeListControlDataLink::ActiveChanged() {
    // Columns drop their field pointers before the control reacts to the link going inactive.
    if (!Active()) FControl->UnbindColumnsFromFields();
    FControl->LinkActiveChanged(Active());
}

void TcvDBTreeListControlDataLink::DataSetChanged() {
    FControl->DataChanged();
    // The flag is cleared after the control's reaction, so a change flagged while reacting does
    // not outlive the reload.
    FModified = false;
}

void TcvDBTreeListControlDataLink::DataSetScrolled(Integer Distance) {
    // For example, the dataset moving three records on gives Scroll(-3).
    FControl->Scroll(-Distance);
}

void TcvDBTreeListControlDataLink::RecordChanged(TField* Field) {
    FControl->RecordChanged(Field);
    FModified = false;
}

void TcvDBTreeListControlDataLink::UpdateData() {
    // There is nothing to write back unless a cell changed through the control. The control posts
    // the editor's value, then the flag drops.
    if (!FModified) return;
    FControl->UpdateData();
    FModified = false;
}

void TcvDBTreeListControlDataLink::LayoutChanged() {
    // The columns are bound again before the link's own layout handling runs.
    FControl->BindingChanged();
    TDataLink::LayoutChanged();
}

void TcvDBTreeListControlDataLink::FocusControl(TField*& Field) {
    FControl->FocusFieldColumn(Field);
}

// The node --------------------------------------------------------------------------

namespace {

// Out-of-range indexes are ignored, so DeleteCell can erase from text or key lists that are
// shorter than the value row.
template <class T> void EraseEntry(std::vector<T>& List, int Index) {
    if (Index >= 0 && Index < int(List.size())) List.erase(List.begin() + Index);
}

template <class T> T& EntryAt(std::vector<T>& List, int Index) {
    // The list grows with default entries (nullopt texts, Unassigned keys) up to Index, so cells
    // can be written in any order.
    if (Index >= int(List.size())) List.resize(size_t(Index) + 1);
    return List[size_t(Index)];
}

// The value is static so StoredKeyValue can return a reference when no key is stored.
const Variant& NoValue() {
    static const Variant unassigned;
    return unassigned;
}

// Unassigned, packed: the value of a cell nothing was stored in.
std::string_view EmptyPackedValue() {
    // The value is packed once, on first use, and every padded cell appends these same bytes.
    static const std::string packed = [] {
        std::string value;
        TRecordBuffer::PackValue(value, Variant());
        return value;
    }();
    return packed;
}

} // namespace

// After the index check, the packed block is walked to the Index-th value, which is unpacked into
// a new Variant.
Variant TcvDBTreeListControlNode::StoredValue(int Index) const {
    if (Index < 0 || Index >= FValueCount) return Variant();
    return TRecordBuffer::UnpackValue(TRecordBuffer::PackedValueAt(FValues, Index));
}

const Variant& TcvDBTreeListControlNode::StoredKeyValue(int Index) const {
    // A missing list and a negative or too large index all give the shared Unassigned value.
    return FKeyValues && Index >= 0 && Index < int(FKeyValues->size()) ? (*FKeyValues)[size_t(Index)] : NoValue();
}

const std::string* TcvDBTreeListControlNode::KeptText(int Index) const {
    if (!FTexts || Index < 0 || Index >= int(FTexts->size())) return nullptr;
    // An entry reset by StoreCell, or added by EntryAt's growth, is nullopt, which reads as no
    // kept text.
    const std::optional<std::string>& text = (*FTexts)[size_t(Index)];
    return text ? &*text : nullptr;
}

void TcvDBTreeListControlNode::StoreCell(int Index, const TField& Field, const std::string* Text) {
    // A negative index stores nothing.
    if (Index < 0) return;
    // An index at or past the end pads the row up to Index, then appends the value. For example,
    // with 1 value stored and Index 3, two empty values are added and the field's value makes 4.
    if (Index >= FValueCount) {
        // A row loads in column order: each value goes on the end.
        PadValues(Index);
        // This is the size to roll back to if the field's packing throws.
        const size_t size = FValues.size();
        try {
            Field.AppendPackedValue(FValues);
        } catch (...) {
            FValues.resize(size); // no half value is left behind
            throw;
        }
        ++FValueCount;
    } else {
        // For a cell inside the row, the row is cut into slices, the slice at Index is replaced by
        // the new packing and the block is rebuilt. value must live until SetValueSlices, since
        // the slice views it.
        std::string value;
        Field.AppendPackedValue(value);
        std::vector<std::string_view> slices = ValueSlices(0);
        slices[size_t(Index)] = value;
        SetValueSlices(slices);
    }
    // With no Text, an earlier kept text is dropped, so the column makes the text from the new
    // value again.
    if (Text)
        StoreText(Index, *Text);
    else if (FTexts && Index < int(FTexts->size()))
        (*FTexts)[size_t(Index)].reset();
}

void TcvDBTreeListControlNode::StoreText(int Index, const std::string& Text) {
    if (Index < 0) return;
    // Padding to Index + 1 means a text never sits beyond the value row; such a cell gets an empty
    // value.
    PadValues(Index + 1);
    if (!FTexts) FTexts = std::make_unique<std::vector<std::optional<std::string>>>();
    EntryAt(*FTexts, Index) = Text;
}

void TcvDBTreeListControlNode::StoreKeyValue(int Index, Variant Value) {
    if (Index < 0) return;
    // The list is made only when a first lookup key is stored, so rows without lookups carry a
    // null pointer.
    if (!FKeyValues) FKeyValues = std::make_unique<std::vector<Variant>>();
    EntryAt(*FKeyValues, Index) = std::move(Value);
}

void TcvDBTreeListControlNode::BeginRow(std::string& Room) {
    // Room is emptied. Only a node with no values swaps Room's buffer in, so the row's appends
    // reuse memory that earlier rows grew. A node that already has values keeps them and appends
    // in place.
    Room.clear();
    if (FValueCount == 0) FValues.swap(Room);
}

void TcvDBTreeListControlNode::EndRow(std::string& Room) {
    // The row keeps its size; the room keeps the larger memory.
    std::string values(FValues);
    // values holds the row at its exact length. The swap hands the large buffer back to Room
    // before FValues takes the copy.
    FValues.swap(Room);
    FValues = std::move(values);
}

void TcvDBTreeListControlNode::MoveCell(int From, int To) {
    // The slices reach past the larger index, so a move to or from a column beyond the row finds
    // an empty value there. Texts and keys get the same move only where their lists exist.
    std::vector<std::string_view> slices = ValueSlices(std::max(From, To) + 1);
    MoveColumnEntry(slices, From, To);
    SetValueSlices(slices);
    if (FTexts) MoveColumnEntry(*FTexts, From, To);
    if (FKeyValues) MoveColumnEntry(*FKeyValues, From, To);
}

void TcvDBTreeListControlNode::DeleteCell(int Index) {
    // Values are erased only inside the row. A column past it has no value to drop, but may still
    // have a text or key entry.
    if (Index >= 0 && Index < FValueCount) {
        std::vector<std::string_view> slices = ValueSlices(0);
        EraseEntry(slices, Index);
        SetValueSlices(slices);
    }
    if (FTexts) EraseEntry(*FTexts, Index);
    if (FKeyValues) EraseEntry(*FKeyValues, Index);
}

void TcvDBTreeListControlNode::CopyCells(const TcvDBTreeListControlNode& Source) {
    // Each list is duplicated, not shared, and a source without a list leaves this node without
    // one.
    FValues = Source.FValues;
    FValueCount = Source.FValueCount;
    FTexts = Source.FTexts ? std::make_unique<std::vector<std::optional<std::string>>>(*Source.FTexts) : nullptr;
    FKeyValues = Source.FKeyValues ? std::make_unique<std::vector<Variant>>(*Source.FKeyValues) : nullptr;
}

void TcvDBTreeListControlNode::PadValues(int Count) {
    // Each pass appends one packed Unassigned value and counts it. A Count at or below the current
    // count adds nothing.
    for (; FValueCount < Count; ++FValueCount)
        FValues += EmptyPackedValue();
}

std::vector<std::string_view> TcvDBTreeListControlNode::ValueSlices(int Count) const {
    std::vector<std::string_view> slices;
    slices.reserve(size_t(std::max(Count, FValueCount)));
    std::string_view rest = FValues;
    // Each value is found by reading the packed value at the front of what is left, then cutting
    // it off. The views point into FValues and become invalid once FValues changes.
    for (int i = 0; i < FValueCount; ++i) {
        slices.push_back(TRecordBuffer::PackedValueAt(rest, 0));
        rest.remove_prefix(slices.back().size());
    }
    // The slices are padded with the packed empty value up to Count. A Count of 0 returns just the
    // stored values.
    slices.resize(size_t(std::max(Count, FValueCount)), EmptyPackedValue());
    return slices;
}

void TcvDBTreeListControlNode::SetValueSlices(const std::vector<std::string_view>& Slices) {
    // A new block is built before FValues is replaced, because the slices may view the old block.
    std::string values;
    for (std::string_view slice : Slices)
        values += slice;
    FValues = std::move(values);
    FValueCount = int(Slices.size());
}

namespace {

TcvDBTreeListControlNode* DBNode(const TcvTreeListNode* Node) {
    // CreateNode makes every node of the control.
    return static_cast<TcvDBTreeListControlNode*>(const_cast<TcvTreeListNode*>(Node));
}

} // namespace

// The control -----------------------------------------------------------------------

TCustomcvDBTreeListControl::TCustomcvDBTreeListControl(TComponent* AOwner)
    : TCustomcvTreeListControl(AOwner), FSelectedList(std::make_unique<TStringList>()) {
    // Any change to the selection list drops FindBookmark's cached answer, so a look-up never
    // answers from an outdated list.
    FSelectedList->OnChange = [this](TObject*) {
        FCachedBookmark.clear();
        FCachedIndex = -1;
    };
}

TCustomcvDBTreeListControl::~TCustomcvDBTreeListControl() = default;

// Every node of this control is of this type, which DBNode's cast relies on.
TcvTreeListNode* TCustomcvDBTreeListControl::CreateNode() {
    return new TcvDBTreeListControlNode(this);
}

TDataSet* TCustomcvDBTreeListControl::DataSet() const {
    return GetDataLink()->DataSet();
}

TcvDBTreeListColumn* TCustomcvDBTreeListControl::LearnDBColumn(int Index, TcvTreeListColumn* Column) const {
    // The cache grows on demand. Each entry pairs the column with its data-aware cast, which is
    // nullptr for a plain column. DBColumns trusts an entry only while the column at that index is
    // still the same object.
    if (Index >= int(FDBColumns.size())) FDBColumns.resize(size_t(Index) + 1);
    FDBColumns[size_t(Index)] = {Column, dynamic_cast<TcvDBTreeListColumn*>(Column)};
    return FDBColumns[size_t(Index)].second;
}

void TCustomcvDBTreeListControl::RemoveColumn(TcvTreeListColumn* Column) {
    // The cache is cleared before the base removes the column: later columns shift index, and a
    // new column could reuse the freed address.
    FDBColumns.clear();
    TCustomcvTreeListControl::RemoveColumn(Column);
}

void TCustomcvDBTreeListControl::CheckEditorValue() {
    TcvDBTreeListColumn* column = DBColumns(GetFocusedAbsoluteIndex());
    // The check needs an open editor on a data-aware column; the column judges the editor's text.
    if (!IsEditing() || !InplaceEditor() || !column) return;
    if (!column->IsValueCurrent(InplaceEditor()->GetEditValue())) HideEditor();
}

void TCustomcvDBTreeListControl::UpdateData() {
    // The data link calls this only when Modified is set.
    PostEditorValue();
}

void TCustomcvDBTreeListControl::ResetSummaries() {
    // Columns that are not data-aware are skipped.
    for (int i = 0; i < ColumnCount(); ++i)
        if (TcvDBTreeListColumn* column = DBColumns(i)) {
            column->BindFooterField();
            column->ResetFooterValue();
        }
}

void TCustomcvDBTreeListControl::DoBeforeCalcSummary() {
    Fire(OnBeforeCalcSummary, this);
}

void TCustomcvDBTreeListControl::DoCalcSummary(TcvTreeListNode* Node) {
    Fire(OnCalcSummary, this, Node);
}

void TCustomcvDBTreeListControl::LoadColumnValue(TcvDBTreeListColumn* Column, TcvTreeListNode* Node) {
    Column->LoadNodeValue(Node);
}

void TCustomcvDBTreeListControl::LoadNodeFromRecord(TcvTreeListNode* Node) {
    if (!Node) return;
    TcvDBTreeListControlNode* node = DBNode(Node);
    // Without a key field the key is Null, which tells a loaded node from an unloaded one, whose
    // key is Unassigned.
    node->KeyValue = FKeyFieldObject ? FKeyFieldObject->Value() : Null();
    // The row's cells are built in FRowRoom's memory until EndRow.
    node->BeginRow(FRowRoom);
    for (int i = 0; i < ColumnCount(); ++i) {
        TcvDBTreeListColumn* column = DBColumns(i);
        // Columns without a bound field are not loaded, and any cells they already had stay as
        // they were.
        if (column && column->Field()) LoadColumnValue(column, Node);
    }
    node->EndRow(FRowRoom);
    // A field with its own OnGetText gives its display text, any other field its plain string.
    // Both pass through the length cut.
    if (FPreviewField)
        node->PreviewText =
            CutPreviewText(FPreviewField->OnGetText ? FPreviewField->DisplayText() : FPreviewField->AsString());
}

std::string TCustomcvDBTreeListControl::GetNodeString(const TcvTreeListNode* Node, int Column) const {
    if (!Node) return {};
    const TcvDBTreeListControlNode* node = DBNode(Node);
    // A kept text wins over the value, so a field's OnGetText text or an editor's text shows as
    // stored.
    if (const std::string* kept = node->KeptText(Column)) return *kept;
    // A cell the load left without a value shows nothing.
    const Variant value = node->StoredValue(Column);
    TcvDBTreeListColumn* column = DBColumns(Column);
    // A plain column has no stored display text either.
    if (value.IsEmpty() || !column) return {};
    return column->GetStoredDisplayText(const_cast<TcvTreeListNode*>(Node), value);
}

void TCustomcvDBTreeListControl::StoreNodeString(TcvTreeListNode* Node, int Column, const std::string& Text) {
    // A null node is ignored; otherwise the text is kept beside the cell's value.
    if (Node) DBNode(Node)->StoreText(Column, Text);
}

void TCustomcvDBTreeListControl::DeleteNodeValue(TcvTreeListNode* Node, int Index) {
    // The call recurses into every child, so the whole subtree drops the column's cell. Node must
    // not be null.
    DBNode(Node)->DeleteCell(Index);
    for (int i = 0; i < Node->Count(); ++i)
        DeleteNodeValue(Node->Items(i), Index);
}

void TCustomcvDBTreeListControl::ColumnMoved(int From, int To) {
    // Every node that GetNext reaches from the first one moves its cell from From to To.
    for (TcvTreeListNode* node = Items(0); node; node = node->GetNext())
        DBNode(node)->MoveCell(From, To);
}

std::string TCustomcvDBTreeListControl::CutPreviewText(const std::string& Text) const {
    // A limit of 0, or a text within the limit, comes back unchanged. For example, a limit of 5
    // and an 8-character text give the first 5 characters plus "...".
    if (FPreviewMaxLength < 1 || Utf8Length(Text) <= size_t(FPreviewMaxLength)) return Text;
    return Utf8Copy(Text, 0, FPreviewMaxLength) + "...";
}

TcvDBTreeListColumn* TCustomcvDBTreeListControl::CreateColumnForClass(const TcvDBTreeListColumnClass& Class) {
    // The column is owned by the control's owner, not by the control, and SetTreeList attaches it.
    TcvDBTreeListColumn* column = Class.CreateColumn(Owner());
    column->SetTreeList(this);
    return column;
}

void TCustomcvDBTreeListControl::FillFieldMap() {
    TcvDBTreeListControlDataLink* link = GetDataLink();
    link->ClearFields();
    if (GetDefaultFields()) {
        if (!DataSet()) return;
        // Only visible fields are mapped. Without a dataset the map stays empty.
        for (TField* field : DataSet()->Fields())
            if (field->Visible()) link->AddField(field->FieldName());
        return;
    }
    // In column order, plain columns add no entry, so the map has one entry per data-aware column.
    for (int i = 0; i < ColumnCount(); ++i)
        if (TcvDBTreeListColumn* column = DBColumns(i)) link->AddField(column->FieldName());
}

void TCustomcvDBTreeListControl::DoChangeNodeEx() {
    // Loading or an inactive link returns before the event too, so OnChangeNodeEx does not fire
    // then.
    if (ComponentState().Contains(csLoading) || !GetDataLink()->Active()) return;
    // The node is reloaded only while browsing; in edit or insert state the focused node keeps
    // what is shown.
    if (FocusedNode() && DataSet()->State() == dsBrowse) {
        LoadNodeFromRecord(FocusedNode());
        InvalidateNode(FocusedNode(), false);
    }
    Fire(OnChangeNodeEx, this);
}

bool TCustomcvDBTreeListControl::IsEmptyDataSet() const {
    const TDataSet* dataSet = DataSet();
    // BOF and EOF together mean no record. A dataset that can start editing is not called empty
    // here, so IsEditorReadOnly and CanEditModify do not refuse it on that ground.
    return GetDataLink()->Active() && dataSet->Active() && !CanStartEditing() && dataSet->Bof() && dataSet->Eof() &&
           dataSet->State() == dsBrowse;
}

TcvDBTreeListColumn* TCustomcvDBTreeListControl::CreateColumn(const TcvDBTreeListColumnClass& Class) {
    // The raise comes before anything is made, so no column is created under DefaultFields.
    if (GetDefaultFields()) throw Exception(SDefaultFieldsSet);
    TcvDBTreeListColumn* column = Class.CreateColumn(Owner());
    column->SetName(NewColumnName());
    column->SetTreeList(this);
    return column;
}

std::string TCustomcvDBTreeListControl::NewColumnName() const {
    // Names are looked up among the owner's components when there is an owner, since the columns
    // are named there; otherwise among the columns.
    const auto taken = [this](const std::string& Name) {
        return Owner() ? Owner()->FindComponent(Name) != nullptr : ColumnByName(Name) != nullptr;
    };
    // Counting starts past the column count. For example, a control named Grid1 with 2 columns
    // tries Grid1Column3, then Grid1Column4 if that is taken.
    int number = ColumnCount() + 1;
    while (taken(Name() + "Column" + IntToStr(number)))
        ++number;
    return Name() + "Column" + IntToStr(number);
}

void TCustomcvDBTreeListControl::CreateDefaultColumns(TDataSet* DataSet, TComponent* Owner) {
    TUpdateGuard<TCustomcvTreeList> update(this);
    for (TField* field : DataSet->Fields()) {
        // Each column belongs to the Owner passed in, which may differ from the control's own
        // owner.
        TcvDBTreeListColumn* column = GetColumnClass(field).CreateColumn(Owner);
        column->SetTreeList(this);
        column->SetFieldName(field->FieldName());
        column->SetVisible(field->Visible());
    }
}

const TcvDBTreeListColumnClass& TCustomcvDBTreeListControl::GetDefaultColumnClass() const {
    return TcvColumnClassOf<TcvDBTreeListColumn>::Instance();
}

const TcvDBTreeListColumnClass& TCustomcvDBTreeListControl::GetColumnClass(TField* Field) const {
    (void)Field;
    return TcvColumnClassOf<TcvDBTreeListColumn>::Instance();
}

// Binding ---------------------------------------------------------------------------

void TCustomcvDBTreeListControl::BindingChanged() {
    TcvDBTreeListControlDataLink* link = GetDataLink();
    // The map is emptied first, so an inactive link leaves it empty.
    link->ClearFields();
    const bool active = link->Active();
    if (active) {
        FillFieldMap();
        FieldsChanged();
    }
    ResolvePreviewField();
    // Only an active link with a key field name resolves an object; a name that finds no field
    // leaves nullptr.
    FKeyFieldObject = active && !FKeyField.empty() ? DataSet()->FindField(FKeyField) : nullptr;
    TUpdateGuard<TCustomcvTreeList> update(this);
    // There are three cases. Columns of their own are bound again. Default columns with an active
    // link follow the map. Default columns without an active link are rebuilt from the dataset's
    // fields, if a dataset is set.
    if (!GetDefaultFields())
        BindColumnsToFields();
    else if (active)
        FollowMappedFields();
    else {
        // The base class is called directly, because this class's own DestroyColumns raises under
        // DefaultFields.
        TCustomcvTreeListControl::DestroyColumns();
        if (DataSet()) CreateDefaultColumns(DataSet(), Owner());
    }
}

bool TCustomcvDBTreeListControl::ExecuteAction(TBasicAction* Action) {
    // The control's own handling goes first; the data source gets the action only when the control
    // declines it.
    return TCustomcvTreeListControl::ExecuteAction(Action) || ExecuteActionOn(Action, GetDataSource());
}

bool TCustomcvDBTreeListControl::UpdateAction(TBasicAction* Action) {
    return TCustomcvTreeListControl::UpdateAction(Action) || UpdateActionOn(Action, GetDataSource());
}

void TCustomcvDBTreeListControl::BindColumnsToFields() {
    // Setting each column's FieldName to itself makes the column bind by that name again.
    for (int i = 0; i < ColumnCount(); ++i)
        if (TcvDBTreeListColumn* column = DBColumns(i)) column->SetFieldName(column->FieldName());
}

void TCustomcvDBTreeListControl::UnbindColumnsFromFields() {
    for (int i = 0; i < ColumnCount(); ++i)
        if (TcvDBTreeListColumn* column = DBColumns(i)) column->FField = nullptr;
}

void TCustomcvDBTreeListControl::FollowMappedFields() {
    TcvDBTreeListControlDataLink* link = GetDataLink();
    const TcvFieldMap& map = link->FieldMap();
    // This is a linear scan of the map for each column.
    const auto mapped = [&](const TField* Field) {
        for (int i = 0; i < map.Count(); ++i)
            if (link->GetField(i) == Field) return true;
        return false;
    };
    // The loop runs backwards, so deleting a column leaves the indexes of the columns not yet
    // visited unchanged. Default-field maps hold only found fields, so a column whose name finds
    // no field is deleted too.
    for (int i = ColumnCount() - 1; i >= 0; --i) {
        TcvDBTreeListColumn* column = DBColumns(i);
        if (column && !mapped(DataSet()->FindField(column->FieldName()))) delete column;
    }
    for (int i = 0; i < map.Count(); ++i) {
        TField* field = link->GetField(i);
        if (!field) continue;
        // An existing column for the field, matched by name ignoring case, is reused. Otherwise a
        // column of the field's class is made and bound.
        TcvDBTreeListColumn* column = ColumnByFieldName(field->FieldName());
        if (!column) {
            column = CreateColumnForClass(GetColumnClass(field));
            column->SetFieldName(field->FieldName());
        }
        // The tree-list move: the column's own would move the field again.
        if (i < ColumnCount()) column->TcvTreeListColumn::SetIndex(i);
    }
}

void TCustomcvDBTreeListControl::ResolvePreviewField() {
    FPreviewField = nullptr;
    if (!GetDataLink()->Active() || FPreviewFieldName.empty()) return;
    TField* field = DataSet()->FindField(FPreviewFieldName);
    // Fields that are not blobs pass. Among blobs, only plain blob, memo and formatted memo are
    // accepted; any other blob gives no preview field.
    if (field && field->IsBlob()) {
        const TFieldType type = field->DataType();
        if (type != ftBlob && type != ftMemo && type != ftFmtMemo) field = nullptr;
    }
    FPreviewField = field;
}

void TCustomcvDBTreeListControl::MoveColumnField(TcvDBTreeListColumn* Column, int Value) {
    TcvDBTreeListControlDataLink* link = GetDataLink();
    // Fields move only under DefaultFields, with an active link and a column bound to a field.
    if (!GetDefaultFields() || !link->Active() || !Column->Field()) return;
    TField* target = link->GetField(Value);
    // For example, Value 2 whose map entry holds field index 7 sets the field's index to 7. A
    // Value without a map field sends the field to the dataset's last position.
    Column->Field()->SetIndex(target ? target->Index() : DataSet()->FieldCount() - 1);
}

void TCustomcvDBTreeListControl::ApplySingleSortRule(const TcvTreeListColumn* Sorting) {
    // Under multi-sorting every mark stays.
    if (IsMultiSort()) return;
    const auto* sorting = dynamic_cast<const TcvDBTreeListColumn*>(Sorting);
    // A group column sorts its own level: the record columns keep theirs.
    if (Sorting && (!sorting || sorting->GroupIndex() >= 0)) return;
    // kept starts true when an ungrouped sorting column is given, so every other sorted column is
    // cleared. With no column given, the first sorted column found keeps its mark. For example,
    // with columns 1 and 3 sorted and no Sorting, column 3 loses its sort.
    bool kept = sorting != nullptr;
    for (int i = 0; i < ColumnCount(); ++i) {
        TcvDBTreeListColumn* column = DBColumns(i);
        // Grouped, plain, unsorted and sorting columns are passed over.
        if (!column || column == sorting || column->GroupIndex() >= 0 || column->Sorted() == csNone) continue;
        if (kept) column->SetSorted(csNone);
        kept = true;
    }
}

void TCustomcvDBTreeListControl::SortedChanging(TcvTreeListColumn* Column) {
    ApplySingleSortRule(Column);
}

void TCustomcvDBTreeListControl::DestroyColumns() {
    const TComponentState state = ComponentState();
    // Loading and destroying may still free columns under DefaultFields.
    if (GetDefaultFields() && !state.Contains(csLoading) && !state.Contains(csDestroying))
        throw Exception(SDefaultFieldsSet);
    TCustomcvTreeListControl::DestroyColumns();
}

TcvDBTreeListColumn* TCustomcvDBTreeListControl::ColumnByFieldName(const std::string& Name) const {
    for (int i = 0; i < ColumnCount(); ++i) {
        TcvDBTreeListColumn* column = DBColumns(i);
        if (column && SameText(column->FieldName(), Name)) return column;
    }
    return nullptr;
}

TcvDBTreeListColumn* TCustomcvDBTreeListControl::DBColumnByName(const std::string& Name) const {
    return dynamic_cast<TcvDBTreeListColumn*>(ColumnByName(Name));
}

void TCustomcvDBTreeListControl::FocusFieldColumn(TField* Field) {
    for (int i = 0; i < ColumnCount(); ++i) {
        TcvDBTreeListColumn* column = DBColumns(i);
        // SetFocusedColumn takes a visible index, so the absolute index is converted first.
        if (column && column->Visible() && column->Field() == Field) return SetFocusedColumn(GetVisibleIndex(i));
    }
}

// Settings --------------------------------------------------------------------------

void TCustomcvDBTreeListControl::SetKeyField(const std::string& Value) {
    // An unchanged name does nothing. A new one calls LinkActiveChanged with the link's current
    // state, where the grid can bind again.
    if (FKeyField == Value) return;
    FKeyField = Value;
    LinkActiveChanged(GetDataLink()->Active());
}

void TCustomcvDBTreeListControl::SetPreviewFieldName(const std::string& Value) {
    if (FPreviewFieldName == Value) return;
    FPreviewFieldName = Value;
    LinkActiveChanged(GetDataLink()->Active());
}

void TCustomcvDBTreeListControl::SetPreviewMaxLength(int Value) {
    // Negatives clamp to 0, meaning unlimited; -3 stores 0. Only a real change calls
    // LayoutChanged.
    Value = std::max(Value, 0);
    if (FPreviewMaxLength == Value) return;
    FPreviewMaxLength = Value;
    LayoutChanged();
}

void TCustomcvDBTreeListControl::SetGrIndicatorWidth(int Value) {
    // The indicator's pictures must fit.
    if (TImageList* images = cvTL::IndicatorImages()) Value = std::max(Value, images->Width());
    // For example, asking for 8 with 16-pixel-wide images stores 16. Without images the value is
    // taken as given.
    if (FGrIndicatorWidth == Value) return;
    FGrIndicatorWidth = Value;
    LayoutChanged();
}

void TCustomcvDBTreeListControl::AddFieldNode(TcvTreeListNode* Node) {
    // A node is added only once.
    if (std::find(FFieldNodes.begin(), FFieldNodes.end(), Node) == FFieldNodes.end()) FFieldNodes.push_back(Node);
}

void TCustomcvDBTreeListControl::RemoveFieldNode(TcvTreeListNode* Node) {
    // Every occurrence is removed; an absent node changes nothing.
    std::erase(FFieldNodes, Node);
}

// Tree-list overrides ------------------------------------------------------------------

bool TCustomcvDBTreeListControl::FindNodeByText(int Column, const std::string& Text, TcvTreeListNode*& Node,
                                                int Direction) {
    // In node search mode the tree list does the whole search.
    if (IsNodeSearchMode()) return TCustomcvTreeListControl::FindNodeByText(Column, Text, Node, Direction);
    TDataSet* dataSet = DataSet();
    TcvDBTreeListColumn* column = DBColumns(Column);
    // Nothing is searched with no text, no data-aware column, a closed or empty dataset, or a
    // record being edited or inserted.
    if (Text.empty() || !column || !dataSet || !dataSet->Active() || (dataSet->Bof() && dataSet->Eof()) ||
        dataSet->State() == dsEdit || dataSet->State() == dsInsert)
        return false;
    // The length is counted in UTF-8 characters. matches compares that many leading characters of
    // the column's display text, ignoring case; "ab" matches "Abc".
    const size_t length = Utf8Length(Text);
    const auto matches = [&] {
        return cvTL::SameTextIgnoreCase(Utf8Copy(column->GetDisplayText(nullptr), 0, length), Text);
    };
    bool found = false;
    {
        // Controls stay disabled while the dataset moves, so they do not follow each record tried;
        // the scope enables them again at its end.
        TDisableControlsScope disable(dataSet);
        const TBookmarkStr start = dataSet->Bookmark();
        // A search from the focused record checks the current record first. The other directions
        // begin with a move, so the starting record is never matched.
        found = Direction == sdFromFocused && matches();
        while (!found) {
            // A move past either end sets BOF or EOF and stays put.
            if (Direction == sdBackward) {
                dataSet->Prior();
                if (dataSet->Bof()) break;
            } else {
                dataSet->Next();
                if (dataSet->Eof()) break;
            }
            found = matches();
        }
        // On failure the dataset returns to the start record; on success it stays on the match.
        if (!found) dataSet->GotoBookmark(start);
    }
    // The controls followed the dataset when they were enabled again.
    Node = FocusedNode();
    // Success also needs a focused node after the dataset moved.
    return found && Node;
}

bool TCustomcvDBTreeListControl::CanEditModify() {
    TcvDBTreeListControlDataLink* link = GetDataLink();
    // Every rule is checked before anything changes.
    if (!CanEditData() || IsReadOnlyData() || !link->Active() || link->ReadOnly()) return false;
    TcvDBTreeListColumn* column = DBColumns(GetFocusedAbsoluteIndex());
    if (!column || column->ReadOnly()) return false;
    TField* field = column->Field();
    // A blob field needs a column that can edit its value, and an empty dataset is refused.
    if (!field || !field->CanModify() || (field->IsBlob() && !column->CanEditValue()) || IsEmptyDataSet())
        return false;
    // Modified is set only when Edit answers true. The result is whether the link is editing
    // afterwards.
    if (link->Edit()) link->SetModified();
    return link->Editing();
}

bool TCustomcvDBTreeListControl::IsEditorReadOnly() {
    // The editor is also read-only when the dataset is empty or the data is read-only.
    return TCustomcvTreeListControl::IsEditorReadOnly() || IsEmptyDataSet() || IsReadOnlyData();
}

bool TCustomcvDBTreeListControl::IsValidEditChar(char32_t Key) {
    TcvDBTreeListColumn* column = DBColumns(GetFocusedAbsoluteIndex());
    // Without a data-aware column every key is refused.
    return column && column->IsValidEditChar(Key);
}

int TCustomcvDBTreeListControl::GetIndicatorKind(const TcvTreeListNode* Node) const {
    // Rows other than the focused one show 4 when selected, else 0.
    if (Node != FocusedNode()) return IsNodeSelected(Node) ? 4 : 0;
    const TDataSet* dataSet = DataSet();
    // The focused row shows the dataset's state. For example, a focused, browsing, selected row in
    // multi-select mode gives 5.
    if (dataSet && dataSet->State() == dsEdit) return 2;
    if (dataSet && dataSet->State() == dsInsert) return 3;
    return IsMultiSelect() && IsNodeSelected(Node) ? 5 : 1;
}

bool TCustomcvDBTreeListControl::CanEditRecord() const {
    return TCustomcvTreeListControl::CanEditRecord() && !(DataSet() && IsInEditState(DataSet()));
}

void TCustomcvDBTreeListControl::DoEditing(TcvTreeListNode* Node, bool& Allow) {
    TcvDBTreeListColumn* column = DBColumns(GetFocusedAbsoluteIndex());
    TDataSet* dataSet = DataSet();
    // Any failed condition refuses the edit before OnEditing runs.
    if (!column || column->ReadOnly() || !column->Field() || !dataSet || !dataSet->Active() || !CanStartEditing() ||
        !CanEditData()) {
        Allow = false;
        return;
    }
    // An insert is already editable; other states enter edit through the link before the base
    // raises OnEditing.
    if (dataSet->State() != dsInsert) GetDataLink()->Edit();
    TCustomcvTreeListControl::DoEditing(Node, Allow);
}

void TCustomcvDBTreeListControl::DoExit() {
    TcvDBTreeListControlDataLink* link = GetDataLink();
    if (link->Active()) {
        TDataSet* dataSet = DataSet();
        // An insert with no modified field is cancelled when IsCancelOnExit. Any other case writes
        // the record through the link's UpdateRecord.
        if (IsCancelOnExit() && dataSet->State() == dsInsert && !dataSet->Modified())
            dataSet->Cancel();
        else
            link->UpdateRecord();
    }
    // The base exit runs after the record is handled.
    TCustomcvTreeListControl::DoExit();
    if (IsMultiSelect() && SelectedCount() > 0) InvalidateSelection();
}

bool TCustomcvDBTreeListControl::CanFocusEditor() {
    // Focus is taken only when the window can have it and the focus is not already inside.
    if (CanFocus() && !IsFocusedInside()) {
        SetFocus();
        // SetFocus may leave the focus elsewhere, for example when another control's validation
        // keeps it.
        if (!IsFocusedInside()) return false;
    }
    // This is reached with the focus inside, or when the window cannot take the focus at all.
    CheckEditorValue();
    return true;
}

void TCustomcvDBTreeListControl::WndProc(TMessage& Message) {
    // The message is taken only when the control can focus and has visible columns. Only the line,
    // page and thumb codes are taken; other codes go to the base.
    if (Message.Msg == WM_HSCROLL && CanFocus() && GetVisibleColumnCount() > 0) {
        const int code = LoWord(Message.WParam);
        // The base's handling is skipped for these codes.
        if (code >= SB_LINELEFT && code <= SB_THUMBTRACK) return WMHScroll(Message);
    }
    TCustomcvTreeListControl::WndProc(Message);
}

void TCustomcvDBTreeListControl::WMHScroll(TMessage& Message) {
    const int count = GetVisibleColumnCount();
    switch (LoWord(Message.WParam)) {
    case SB_LINELEFT:
    case SB_LINERIGHT: {
        // The first column whose cells reach into the scrolling area.
        const int scrollingLeft = GetScrollingBandsRect().Left;
        int first = 0;
        // The loop stops at the last column at most, so first stays within 0..count-1. Cell
        // rectangles come from the top node's row.
        while (first < count - 1 && GetCellRect(TopNode(), first).Right <= scrollingLeft)
            ++first;
        // For example, with 5 visible columns and the first two ending left of the scrolling area,
        // first is 2. A line right focuses column 3, a line left column 1, and the clamp keeps
        // both ends in range.
        const int step = LoWord(Message.WParam) == SB_LINELEFT ? -1 : 1;
        SetFocusedColumn(std::clamp(first + step, 0, count - 1));
        break;
    }
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: {
        TScrollInfo info;
        info.fMask = SIF_ALL;
        GetScrollInfo(SB_HORZ, info);
        // The thumb position counts columns: a negative position gives 0, a position past the end
        // gives the last column.
        SetFocusedColumn(info.nTrackPos <= 0 ? 0 : std::min(info.nTrackPos, count - 1));
        break;
    }
    default: // pages move nothing
        break;
    }
    // Zero is the result Windows expects from a processed WM_HSCROLL.
    Message.Result = 0;
}

// Unit routines -----------------------------------------------------------------------

namespace cvDBCtrl {

namespace {

// Made on the first registration, freed with the last.
std::unique_ptr<std::vector<TCustomcvDBTreeListControl*>> LiveControls;

} // namespace

void DeleteNodeWithEmptyParents(TcvTreeListNode* Node) {
    // The loop climbs while the parent has only this one child. For example, take a record node
    // alone under group B, B alone under group A, and A's parent with two children: A is the node
    // deleted.
    while (Node->Parent() && Node->Parent()->Count() == 1)
        Node = Node->Parent();
    delete Node;
}

void RegisterControl(TCustomcvDBTreeListControl* Control) {
    // The list is made on the first registration. A control registered twice appears twice.
    if (!LiveControls) LiveControls = std::make_unique<std::vector<TCustomcvDBTreeListControl*>>();
    LiveControls->push_back(Control);
}

void UnregisterControl(TCustomcvDBTreeListControl* Control) {
    if (!LiveControls) return;
    // std::erase removes every entry for the control, and the list is freed once it is empty.
    std::erase(*LiveControls, Control);
    if (LiveControls->empty()) LiveControls.reset();
}

bool IsDataSetInUse(TDataSet* DataSet) {
    // Without a registry, no grid is live.
    if (!LiveControls) return false;
    return std::any_of(LiveControls->begin(), LiveControls->end(), [DataSet](TCustomcvDBTreeListControl* Control) {
        // A control counts only if it is on that dataset and answers IsDataSetUsed, whose default
        // answer is false.
        return Control->DataSet() == DataSet && Control->IsDataSetUsed();
    });
}

int CompareVariants(const Variant& A, const Variant& B) {
    const int result = VarCompare(A, B);
    // Only the sign of VarCompare is kept: 7 gives 1, -3 gives -1 and 0 stays 0.
    return (result > 0) - (result < 0);
}

} // namespace cvDBCtrl
