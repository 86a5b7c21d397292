// The tree-list control: column registration, the placement of columns in
// band rows, the layout cache that answers the tree list's band and column
// questions, text nodes and the cell painting through the column's editor.
#include "treelist/TreeListControl.h"

#include "editors/InplaceEdit.h"
#include "platform/rtl/ComponentClasses.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/StringList.h"
#include "platform/ui/Gdi.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Painting.h"

#include <algorithm>
#include <utility>

namespace {

// Room for the filter button beside a caption.
constexpr int FilterButtonRoom = 15;

// Casts away const and downcasts; the result is null for any node that is not a text node, so
// every caller tests it before touching Texts or the index fields.
TcvTreeListTextNode* TextNode(const TcvTreeListNode* Node) {
    return dynamic_cast<TcvTreeListTextNode*>(const_cast<TcvTreeListNode*>(Node));
}

// A canvas on the screen's DC, for measuring without a window.
class TScreenCanvas {
public:
    // The screen DC is bound to the canvas for its whole life, and the destructor detaches it from
    // the canvas before releasing it, so the canvas never holds a released handle.
    TScreenCanvas() : FDC(GetDC(nullptr)) { FCanvas.SetHandle(FDC); }
    ~TScreenCanvas() {
        FCanvas.SetHandle(nullptr);
        ReleaseDC(nullptr, FDC);
    }
    // Copies are deleted because two copies would release the same DC twice.
    TScreenCanvas(const TScreenCanvas&) = delete;
    TScreenCanvas& operator=(const TScreenCanvas&) = delete;
    TCanvas& Canvas() { return FCanvas; }

private:
    // FDC is declared before FCanvas, so it is initialised first; the constructor body then hands
    // it to the already built canvas.
    HDC FDC;
    TCanvas FCanvas;
};

} // namespace

// The band collection starts with one band, so columns with band index 0 have a home from the
// start; SetTreeList links the collection back to this control.
TCustomcvTreeListControl::TCustomcvTreeListControl(TComponent* AOwner)
    : TCustomcvTreeList(AOwner), FBands(std::make_unique<TcvTreeListBands>()) {
    FBands->Add();
    FBands->SetTreeList(this);
}

TCustomcvTreeListControl::~TCustomcvTreeListControl() {
    // While the columns and bands exist.
    StoreLayout();
    // RemoveColumn skips ColumnChanged while csDestroying is in the component state, so this must
    // come before DestroyColumns, or every deleted column would place and lay out a half-torn
    // control.
    Destroying();
    // Drops the cached band and row tables, which hold absolute column indices that are about to
    // stop meaning anything.
    ClearCache();
    DestroyColumns();
    // Bands are unlinked before they are freed, so nothing reaches back into this control through
    // them.
    FBands->SetTreeList(nullptr);
    FBands.reset();
}

// Columns --------------------------------------------------------------------------

void TCustomcvTreeListControl::AddColumn(TcvTreeListColumn* Column) {
    // Appending makes the absolute column index the order of addition; ColumnChanged with no
    // column places and lays out everything again.
    FColumns.push_back(Column);
    Column->FTreeList = this;
    ColumnChanged(nullptr);
}

// Removal nulls the column's entries in FShownColumns instead of erasing them, so the remaining
// positions still match the shown indices that RefreshFocusedCell reads back as the old focus.
void TCustomcvTreeListControl::RemoveColumn(TcvTreeListColumn* Column) {
    if (Column == FEditingColumn) {
        FEditingColumn = nullptr;
        // The editor's events reach the column: they must not outlive it.
        if (TcvInplaceEdit* editor = InplaceEditor()) {
            editor->OnChange = nullptr;
            editor->OnValidate = nullptr;
        }
        if (EditorNode()) ResetEditorCell();
    }
    std::replace(FShownColumns.begin(), FShownColumns.end(), Column, static_cast<TcvTreeListColumn*>(nullptr));
    Column->FTreeList = nullptr;
    // The erase-remove pair drops every entry for the column, not just the first.
    FColumns.erase(std::remove(FColumns.begin(), FColumns.end(), Column), FColumns.end());
    RemoveSortedColumn(Column);
    // During destruction the placement and layout work is skipped, since the whole column list is
    // being emptied.
    if (!ComponentState().Contains(csDestroying)) ColumnChanged(nullptr);
}

// The loop ends only because each deleted column takes itself out of FColumns; deleting from the
// back keeps that removal at the end of the vector.
void TCustomcvTreeListControl::DestroyColumns() {
    while (!FColumns.empty())
        delete FColumns.back(); // the column leaves the list as it goes
}

void TCustomcvTreeListControl::AssignColumns(TCustomcvTreeListControl* Source) {
    TUpdateGuard<TCustomcvTreeList> update(this);
    // The new owner is read before DestroyColumns empties the list: the owner of the current first
    // column, or this control when there is none. For example, two columns owned by a form F,
    // replaced from a source with three, give three new columns owned by F.
    TComponent* owner = ColumnCount() > 0 ? Columns(0)->Owner() : this;
    DestroyColumns();
    for (int i = 0; i < Source->ColumnCount(); ++i) {
        TcvTreeListColumn* source = Source->Columns(i);
        // Creating by class name keeps derived column types across the copy instead of making
        // plain columns.
        auto* column = static_cast<TcvTreeListColumn*>(FindClass(source->ClassName()).Create(owner));
        // Attaching comes before Assign and SetName, so the copied properties are applied to a
        // column that already belongs to this tree list.
        column->SetTreeList(this);
        column->Assign(source);
        column->SetName(source->Name());
    }
}

// The comparison ignores case, and the first match in absolute order wins; nullptr when no name
// matches.
TcvTreeListColumn* TCustomcvTreeListControl::ColumnByName(const std::string& Name) const {
    for (TcvTreeListColumn* column : FColumns)
        if (SameText(column->Name(), Name)) return column;
    return nullptr;
}

// Only the column's own Visible flag counts here, not its band's visibility as in IsColumnVisible.
// Index 1 over [shown, hidden, shown] returns the third column; a negative Index never reaches 0
// and gives nullptr.
TcvTreeListColumn* TCustomcvTreeListControl::GetVisibleColumn(int Index) const {
    for (TcvTreeListColumn* column : FColumns)
        if (column->Visible() && Index-- == 0) return column;
    return nullptr;
}

void TCustomcvTreeListControl::ColumnChanged(TcvTreeListColumn* Column) {
    // While loading nothing is placed; Loaded places all columns once at the end.
    if (ComponentState().Contains(csLoading)) return;
    (void)Column; // an unset width reads its default anyway
    // A held relayout lock defers the placement of columns but still lets the layout refresh.
    if (FColumnRelayoutLock == 0) PlaceColumnsInBands();
    LayoutChanged();
}

void TCustomcvTreeListControl::ColumnMoved(int From, int To) {
    // Walks every node in tree order from the first item, moving each node's text entry so its
    // texts follow the column's new absolute index; an empty tree runs no pass.
    for (TcvTreeListNode* node = Items(0); node; node = node->GetNext())
        MoveColumnEntry(dynamic_cast<TcvTreeListTextNode&>(*node).Texts(), From, To); // other nodes: a type error
}

void TCustomcvTreeListControl::LayoutChanged() {
    TCustomcvTreeList::LayoutChanged();
    // Inside an update the focused cell is left alone; the refresh comes with the next layout
    // change outside it.
    if (!IsUpdating()) RefreshFocusedCell();
}

void TCustomcvTreeListControl::RefreshFocusedCell() {
    if (ComponentState().Contains(csLoading) || ComponentState().Contains(csDestroying)) return;
    // The focused column is read from the old FShownColumns before it is rebuilt, so its identity
    // survives the rebuild.
    const int focused = StoredFocusedColumn();
    TcvTreeListColumn* focusedColumn =
        focused >= 0 && focused < int(FShownColumns.size()) ? FShownColumns[size_t(focused)] : nullptr;
    FShownColumns.clear();
    // The rebuilt list holds the columns in shown order, mapped through GetAbsoluteIndex.
    for (int i = 0; i < GetVisibleColumnCount(); ++i)
        FShownColumns.push_back(Columns(GetAbsoluteIndex(i)));
    // A null column, or one that is no longer shown, gives Otherwise. With [A,B,C] shown and focus
    // 1 on B: hiding A gives [B,C] and focus 0; hiding B gives [A,C], focus stays 1 and lands on
    // C.
    const auto shownIndex = [this](TcvTreeListColumn* Column, int Otherwise) {
        const auto found = std::find(FShownColumns.begin(), FShownColumns.end(), Column);
        return Column && found != FShownColumns.end() ? int(found - FShownColumns.begin()) : Otherwise;
    };
    // A focused column that went leaves the focus at its number; an edited
    // one ends the edit.
    RenumberFocusedCell(shownIndex(focusedColumn, focused), shownIndex(FEditingColumn, -1));
    FollowEditorCell();
}

// Placement --------------------------------------------------------------------------

std::vector<bool> TCustomcvTreeListControl::BandRowsInUse(int Band) const {
    // The vector spans the header panel rows; a column's RowIndex is read within those rows, so
    // the index stays inside it. Hidden columns mark nothing.
    std::vector<bool> rows(size_t(GetHeaderPanelRowCount()), false);
    for (const TcvTreeListColumn* column : FColumns)
        if (column->Visible() && column->BandIndex() == Band) rows[size_t(column->RowIndex())] = true;
    return rows;
}

void TCustomcvTreeListControl::RemoveEmptyRows() {
    // Only shown bands are closed up; hidden bands keep their rows as they are.
    for (int visible = 0; visible < FBands->VisibleCount(); ++visible) {
        const int band = FBands->GetAbsoluteIndex(visible);
        const std::vector<bool> used = BandRowsInUse(band);
        // The walk covers as many rows as are in use, counted from the bottom down.
        const int rowCount = int(std::count(used.begin(), used.end(), true));
        for (int row = rowCount - 1; row >= 0; --row) {
            // Usage is read again at each step because the shifts below change which rows are in
            // use. Example: three header rows with columns in rows 0 and 2 give a count of 2; row
            // 1 is unused, so the column in row 2 moves to row 1.
            if (BandRowsInUse(band)[size_t(row)]) continue;
            for (TcvTreeListColumn* column : FColumns)
                if (column->Visible() && column->BandIndex() == band && column->RowIndex() > row)
                    column->FStoredRowIndex = column->RowIndex() - 1;
        }
    }
}

void TCustomcvTreeListControl::ClampRowsToBands() {
    // Every band is covered, hidden ones too. Only visible columns count as using a row, so a
    // hidden column in row 3 of a band whose visible columns fill rows 0 and 1 is set to row 1; a
    // band with no used row sends its columns to row 0.
    for (int band = 0; band < FBands->Count(); ++band) {
        const std::vector<bool> used = BandRowsInUse(band);
        const int rowCount = int(std::count(used.begin(), used.end(), true));
        for (TcvTreeListColumn* column : FColumns)
            if (column->BandIndex() == band && column->RowIndex() >= rowCount)
                column->FStoredRowIndex = std::max(rowCount - 1, 0);
    }
}

void TCustomcvTreeListControl::PlaceColumnsInBands() {
    if (ComponentState().Contains(csLoading)) return;
    // The cache goes first, since the rows it lists are about to change.
    ClearCache();
    // A column's row reads its stored row within the header rows, so the
    // clamp to the rows needs no writing.
    RemoveEmptyRows();
    ClampRowsToBands();
    // The flag keeps this from starting again from inside AdjustHeaderPanelRowCount, whose
    // SetHeaderPanelRowCount calls back here.
    if (IsAutoHeaderPanelHeight() && !FAdjustingHeaderPanel) AdjustHeaderPanelRowCount();
}

void TCustomcvTreeListControl::AdjustHeaderPanelRowCount() {
    if (ComponentState().Contains(csLoading)) return;
    // While the flag is set, SetHeaderPanelRowCount leaves the auto height option on, and the
    // placement it triggers does not adjust again; the guard clears the flag on every way out.
    FAdjustingHeaderPanel = true;
    TScopeGuard adjusted([this] { FAdjustingHeaderPanel = false; });
    // A new count places the columns again, which may close rows up and
    // lower the highest row: count again until it stands.
    for (;;) {
        int highest = -1;
        for (int i = 0; i < ColumnCount(); ++i)
            if (IsColumnVisible(i)) highest = std::max(highest, FColumns[size_t(i)]->FStoredRowIndex);
        // With no visible column there is nothing to fit, and a count already one past the highest
        // row needs no change.
        if (highest < 0 || highest + 1 == FHeaderPanelRowCountProperty) return;
        const int before = FHeaderPanelRowCountProperty;
        SetHeaderPanelRowCount(highest + 1);
        // Example: highest row 3 with a maximum of 3 rows; the count is asked for 4, clamps to 3,
        // and the next pass asks for 4 again, gets 3 again and stops here.
        if (FHeaderPanelRowCountProperty == before) return; // held by the maximum
    }
}

void TCustomcvTreeListControl::DisableAutoHeaderPanelHeight() {
    SetOptionsEx(OptionsEx() & ~tloex_AutoHeaderPanelRowCount);
}

// Without auto height only the layout is refreshed; with it, the update guard batches the layout
// changes that the new row count sets off.
void TCustomcvTreeListControl::UpdateHeaderLayout() {
    if (!IsAutoHeaderPanelHeight()) return LayoutChanged();
    TUpdateGuard<TCustomcvTreeList> update(this);
    AdjustHeaderPanelRowCount();
}

void TCustomcvTreeListControl::Loaded() {
    TCustomcvTreeList::Loaded();
    // Placement runs here because every earlier call was skipped while loading; sort order and the
    // stored layout are restored after it, on placed columns.
    PlaceColumnsInBands();
    RestoreSortedColumnOrder();
    RestoreLayout();
    LayoutChanged();
}

// Bands and header rows -------------------------------------------------------------

void TCustomcvTreeListControl::SetBands(TcvTreeListBands* Value) {
    // The given collection is copied into the owned one; FBands itself is never replaced.
    FBands->Assign(Value);
}

void TCustomcvTreeListControl::SetBandMaxRowCount(int Value) {
    // The maximum is at least 1, and the current count is applied again so it is clamped to the
    // new maximum: a count of 5 with a new maximum of 3 becomes 3.
    FBandMaxRowCount = std::max(Value, 1);
    SetBandRowCount(FBandRowCountProperty);
}

void TCustomcvTreeListControl::SetBandRowCount(int Value) {
    // An equal value after the clamp does no work at all.
    Value = std::clamp(Value, 1, FBandMaxRowCount);
    if (Value == FBandRowCountProperty) return;
    FBandRowCountProperty = Value;
    UpdateHeaderLayout();
}

void TCustomcvTreeListControl::SetHeaderPanelMaxRowCount(int Value) {
    FHeaderPanelMaxRowCount = std::max(Value, 1);
    SetHeaderPanelRowCount(FHeaderPanelRowCountProperty);
}

void TCustomcvTreeListControl::SetHeaderPanelRowCount(int Value) {
    Value = std::clamp(Value, 1, FHeaderPanelMaxRowCount);
    if (Value == FHeaderPanelRowCountProperty) return;
    // A count set from outside the auto adjustment turns auto height off, so the automatic count
    // does not overwrite the chosen one.
    if (!FAdjustingHeaderPanel) DisableAutoHeaderPanelHeight();
    FHeaderPanelRowCountProperty = Value;
    // More than one header row means the layout is no longer the default one; going back to one
    // row does not turn it on again.
    if (Value > 1) FDefaultLayout = false;
    PlaceColumnsInBands();
    LayoutChanged();
}

void TCustomcvTreeListControl::SetHeaderMinRowCount(int Value) {
    // The minimum is never below one row.
    Value = std::max(Value, 1);
    if (Value == FHeaderMinRowCount) return;
    FHeaderMinRowCount = Value;
    LayoutChanged();
}

void TCustomcvTreeListControl::SetDefaultLayout(bool Value) {
    // Only a switch from off to on rebuilds the layout; setting it on when it is already on
    // changes nothing.
    const bool switchedOn = Value && !FDefaultLayout;
    FDefaultLayout = Value;
    if (switchedOn) MakeDefaultLayout();
}

void TCustomcvTreeListControl::MakeDefaultLayout() {
    // The update guard batches the changes below into one relayout.
    TUpdateGuard<TCustomcvTreeList> update(this);
    SetShowBands(false);
    SetHeaderPanelRowCount(1);
    {
        // Bands beyond the first are deleted from the back; an empty collection gets a fresh band,
        // and the one band left is made visible.
        TUpdateGuard<TCollection> bands(FBands.get());
        while (FBands->Count() > 1)
            FBands->Delete(FBands->Count() - 1);
        if (FBands->Count() == 0) FBands->Add();
        FBands->Items(0)->SetVisible(true);
    }
    // Band indices are written straight into the field, so no column sends a change notice for its
    // move to band 0.
    for (TcvTreeListColumn* column : FColumns)
        column->FBandIndex = 0;
}

// The layout cache --------------------------------------------------------------------

void TCustomcvTreeListControl::ClearCache() {
    // Clears both the band and row tables and the widths, so each is rebuilt on its next read.
    TCustomcvTreeList::ClearCache();
    FLayoutCacheValid = false;
    FBandIndexByVisible.clear();
    FVisibleIndexByBand.clear();
    FBandRowColumns.clear();
    ClearLayoutCache();
}

void TCustomcvTreeListControl::ClearLayoutCache() {
    FDisplayWidths.clear();
    FBandWidths.clear();
}

// The band and row tables are rebuilt at once, while the widths are dropped to be computed lazily
// on their next read.
void TCustomcvTreeListControl::RefreshLayoutCache() {
    FLayoutCacheValid = false;
    EnsureLayoutCache();
    ClearLayoutCache();
}

// Runs from const readers, so it fills the cached tables in place. Bands [shown, hidden, shown]
// give FBandIndexByVisible [0,2] and FVisibleIndexByBand [0,-1,1].
void TCustomcvTreeListControl::EnsureLayoutCache() const {
    if (FLayoutCacheValid) return;
    FBandIndexByVisible.clear();
    FVisibleIndexByBand.assign(size_t(FBands->Count()), -1);
    for (int band = 0; band < FBands->Count(); ++band) {
        if (!FBands->Items(band)->Visible()) continue;
        FVisibleIndexByBand[size_t(band)] = int(FBandIndexByVisible.size());
        FBandIndexByVisible.push_back(band);
    }
    // Absolute order is the order within a band row.
    FBandRowColumns.assign(FBandIndexByVisible.size(), {});
    // Each visible column goes into the list for its shown band and its row, in absolute order;
    // IsColumnVisible has already checked that its band is shown, so its visible band index is
    // never -1.
    for (int i = 0; i < ColumnCount(); ++i) {
        if (!IsColumnVisible(i)) continue;
        const TcvTreeListColumn* column = FColumns[size_t(i)];
        auto& rows = FBandRowColumns[size_t(FVisibleIndexByBand[size_t(column->BandIndex())])];
        const size_t row = size_t(column->RowIndex());
        // Rows are grown up to the highest row used, so a skipped row stays as an empty list.
        if (rows.size() <= row) rows.resize(row + 1);
        rows[row].push_back(i);
    }
    FLayoutCacheValid = true;
}

void TCustomcvTreeListControl::RefreshVisibleColumnCache() {
    // Hidden columns keep a width of 0; visible ones take the base class's width.
    FDisplayWidths.assign(size_t(ColumnCount()), 0);
    for (int i = 0; i < ColumnCount(); ++i)
        if (IsColumnVisible(i)) FDisplayWidths[size_t(i)] = TCustomcvTreeList::GetColumnDisplayWidth(i);
}

int TCustomcvTreeListControl::GetColumnDisplayWidth(int Column) const {
    // Inside an update the cache is not filled, and every call falls through to the base class.
    if (FDisplayWidths.empty() && !IsUpdating())
        const_cast<TCustomcvTreeListControl*>(this)->RefreshVisibleColumnCache();
    if (Column >= 0 && Column < int(FDisplayWidths.size())) return FDisplayWidths[size_t(Column)];
    return TCustomcvTreeList::GetColumnDisplayWidth(Column);
}

const TCustomcvTreeListControl::TBandWidths* TCustomcvTreeListControl::KeptBandWidths(int Band) const {
    // Inside an update the columns change without a word: nothing is kept.
    if (FBandWidths.empty() && !IsUpdating()) {
        const int count = GetBandCount();
        std::vector<TBandWidths> widths;
        widths.reserve(size_t(count));
        for (int band = 0; band < count; ++band) {
            const int minimum = TCustomcvTreeList::GetBandMinimumWidth(band);
            widths.push_back({minimum, NaturalBandWidth(band, minimum)});
        }
        FBandWidths = std::move(widths);
    }
    // Null when the band is out of range or nothing is kept, so callers fall back to the base
    // class.
    return Band >= 0 && Band < int(FBandWidths.size()) ? &FBandWidths[size_t(Band)] : nullptr;
}

int TCustomcvTreeListControl::GetBandMinimumWidth(int Band) const {
    const TBandWidths* kept = KeptBandWidths(Band);
    return kept ? kept->Minimum : TCustomcvTreeList::GetBandMinimumWidth(Band);
}

int TCustomcvTreeListControl::GetBandNaturalWidth(int Band) const {
    const TBandWidths* kept = KeptBandWidths(Band);
    return kept ? kept->Natural : TCustomcvTreeList::GetBandNaturalWidth(Band);
}

// Band answers ----------------------------------------------------------------------------

TcvTreeListBand* TCustomcvTreeListControl::VisibleBand(int Band) const {
    // An out of range visible index gives null, and every band getter below returns its fallback
    // value.
    const int index = GetBandIndexFromVisible(Band);
    return index >= 0 ? FBands->Items(index) : nullptr;
}

int TCustomcvTreeListControl::GetBandCount() const {
    EnsureLayoutCache();
    return int(FBandIndexByVisible.size());
}

int TCustomcvTreeListControl::GetBandsTotalCount() const {
    return FBands->Count();
}

int TCustomcvTreeListControl::GetBandIndexFromVisible(int Band) const {
    EnsureLayoutCache();
    return Band >= 0 && Band < int(FBandIndexByVisible.size()) ? FBandIndexByVisible[size_t(Band)] : -1;
}

int TCustomcvTreeListControl::GetFixedLeftBandIndex() const {
    const TcvTreeListBand* band = VisibleBand(0);
    // Only the first shown band can be the fixed left band, and its visible index is then 0.
    return band && band->Fixed() == bfLeft ? 0 : -1;
}

int TCustomcvTreeListControl::GetFixedRightBandIndex() const {
    // With no shown band, last is -1, so VisibleBand gives null and the result is -1.
    const int last = GetBandCount() - 1;
    const TcvTreeListBand* band = VisibleBand(last);
    return band && band->Fixed() == bfRight ? last : -1;
}

int TCustomcvTreeListControl::GetVisibleBandWidth(int Band) const {
    const TcvTreeListBand* band = VisibleBand(Band);
    return band ? band->Width() : 0;
}

TAlignment TCustomcvTreeListControl::GetBandAlignment(int Band) const {
    const TcvTreeListBand* band = VisibleBand(Band);
    return band ? band->Alignment() : taCenter;
}

std::string TCustomcvTreeListControl::GetBandCaption(int Band) const {
    const TcvTreeListBand* band = VisibleBand(Band);
    return band ? band->Caption() : std::string();
}

int TCustomcvTreeListControl::GetBandMinWidth(int Band) const {
    const TcvTreeListBand* band = VisibleBand(Band);
    return band ? band->MinWidth() : 0;
}

bool TCustomcvTreeListControl::GetBandOnlyOwnColumns(int Band) const {
    const TcvTreeListBand* band = VisibleBand(Band);
    return band && band->OnlyOwnColumns();
}

bool TCustomcvTreeListControl::CanBandSizing(int Band) const {
    const TcvTreeListBand* band = VisibleBand(Band);
    return band && band->Sizing();
}

int TCustomcvTreeListControl::GetBandRowCountOf(int Band) const {
    // The check also fills the cache and validates Band before FBandRowColumns is indexed by
    // visible band; empty gaps left by row growth are not counted as rows.
    if (GetBandIndexFromVisible(Band) < 0) return 0;
    const auto& rows = FBandRowColumns[size_t(Band)];
    return int(std::count_if(rows.begin(), rows.end(), [](const std::vector<int>& row) { return !row.empty(); }));
}

int TCustomcvTreeListControl::GetColumnCountInBandRow(int Band, int Row) const {
    if (GetBandIndexFromVisible(Band) < 0 || Row < 0) return 0;
    const auto& rows = FBandRowColumns[size_t(Band)];
    return Row < int(rows.size()) ? int(rows[size_t(Row)].size()) : 0;
}

int TCustomcvTreeListControl::GetColumnAt(int Band, int Row, int Position) const {
    // The count already returns 0 for an invalid band or row, so this one check covers all three
    // indices.
    if (Position < 0 || Position >= GetColumnCountInBandRow(Band, Row)) return -1;
    return FBandRowColumns[size_t(Band)][size_t(Row)][size_t(Position)];
}

int TCustomcvTreeListControl::GetHeaderLineCount() const {
    // The header always shows at least the minimum number of lines.
    return std::max(FHeaderMinRowCount, TCustomcvTreeList::GetHeaderLineCount());
}

bool TCustomcvTreeListControl::IsBandHeaderWidth() const {
    // The default layout always takes the band's header width.
    return FDefaultLayout || TCustomcvTreeList::IsBandHeaderWidth();
}

// Column answers -----------------------------------------------------------------------

int TCustomcvTreeListControl::GetColumnWidth(int Column) const {
    const TcvTreeListColumn* column = Columns(Column);
    return column ? column->Width() : 0;
}

int TCustomcvTreeListControl::GetColumnMinWidth(int Column) const {
    const TcvTreeListColumn* column = Columns(Column);
    if (!column) return 0;
    // A column that cannot be sized reports its width as its minimum, so it can never shrink.
    return column->Sizing() ? column->MinWidth() : column->Width();
}

bool TCustomcvTreeListControl::CanColumnSizing(int Column) const {
    const TcvTreeListColumn* column = Columns(Column);
    return column && column->Sizing();
}

int TCustomcvTreeListControl::GetColumnHeaderMaxLineCount(int Column) const {
    const TcvTreeListColumn* column = Columns(Column);
    return column ? column->HeaderMaxLineCount() : 1;
}

int TCustomcvTreeListControl::GetColumnBandIndex(int Column) const {
    const TcvTreeListColumn* column = Columns(Column);
    return column ? column->BandIndex() : -1;
}

int TCustomcvTreeListControl::GetColumnRowIndex(int Column) const {
    const TcvTreeListColumn* column = Columns(Column);
    return column ? column->RowIndex() : 0;
}

bool TCustomcvTreeListControl::GetColumnTabStop(int Column) const {
    const TcvTreeListColumn* column = Columns(Column);
    return column && column->TabStop();
}

std::string TCustomcvTreeListControl::GetColumnCaption(int Column) const {
    const TcvTreeListColumn* column = Columns(Column);
    // DisableCaption blanks only the displayed caption; GetColumnCaptionText below still returns
    // the caption text.
    return column && !column->DisableCaption() ? column->Caption() : std::string();
}

std::string TCustomcvTreeListControl::GetColumnCaptionText(int Column) const {
    const TcvTreeListColumn* column = Columns(Column);
    return column ? column->Caption() : std::string();
}

TAlignment TCustomcvTreeListControl::GetColumnHeaderAlignment(int Column) const {
    const TcvTreeListColumn* column = Columns(Column);
    return column ? column->HeaderAlignment() : taLeftJustify;
}

TAlignment TCustomcvTreeListControl::GetColumnAlignment(int Column) const {
    const TcvTreeListColumn* column = Columns(Column);
    return column ? column->Alignment() : taLeftJustify;
}

TColor TCustomcvTreeListControl::GetColumnColor(int Column) const {
    const TcvTreeListColumn* column = Columns(Column);
    // A missing column falls back to the control's own color, and the font getter below to its
    // font.
    return column ? column->Color() : Color();
}

TFont* TCustomcvTreeListControl::GetColumnFont(int Column) const {
    const TcvTreeListColumn* column = Columns(Column);
    return column ? column->Font() : Font();
}

bool TCustomcvTreeListControl::IsColumnFontAssigned(int Column) const {
    const TcvTreeListColumn* column = Columns(Column);
    return column && column->IsAssigned(cavFont);
}

bool TCustomcvTreeListControl::HasColumnHeaderGlyph(int Column) const {
    const TcvTreeListColumn* column = Columns(Column);
    return column && column->HasHeaderGlyph();
}

int TCustomcvTreeListControl::GetHeaderButtonState(int Column) const {
    const TcvTreeListColumn* column = Columns(Column);
    // A column with its filter turned off reports state 0; a missing column still asks the base
    // class.
    return column && column->DisableFilter() ? 0 : TCustomcvTreeList::GetHeaderButtonState(Column);
}

TBitmap* TCustomcvTreeListControl::GetColumnHeaderGlyph(int Column) const {
    const TcvTreeListColumn* column = Columns(Column);
    return column && column->HasHeaderGlyph() ? column->HeaderGlyph() : nullptr;
}

bool TCustomcvTreeListControl::IsColumnVisible(int Column) const {
    const TcvTreeListColumn* column = Columns(Column);
    // A column is visible only when its own flag is set and its band index names a shown band; a
    // band index out of range counts as hidden.
    if (!column || !column->Visible()) return false;
    const int band = column->BandIndex();
    return band >= 0 && band < FBands->Count() && FBands->Items(band)->Visible();
}

bool TCustomcvTreeListControl::IsMemoColumn(int Column) const {
    const TcvTreeListColumn* column = Columns(Column);
    return column && column->IsMemoColumn();
}

// Best fit -------------------------------------------------------------------------------

void TCustomcvTreeListControl::ApplyBestFit(TcvTreeListColumn* Column) {
    TScreenCanvas screen;
    // A single column is fitted at once, without closing the editor or opening an update.
    if (Column) return FitColumn(Column, screen.Canvas());
    // The update drops an open editor's cell: its edit goes in first.
    HideEditor();
    TUpdateGuard<TCustomcvTreeList> update(this);
    for (TcvTreeListColumn* column : FColumns)
        FitColumn(column, screen.Canvas());
}

void TCustomcvTreeListControl::FitColumn(TcvTreeListColumn* Column, TCanvas& Canvas) {
    Canvas.SetFont(Font());
    // The margin comes from the control's font, not the column's: a "0" 8 pixels wide gives a
    // margin of 5, so the width becomes widest + 10.
    const int margin = Canvas.TextWidth("0") / 2 + 1;
    // The first column of the first shown band also holds the tree's indent.
    const bool indented = IsColumnVisible(Column->GetIndex()) && FBands->GetVisibleIndex(Column->BandIndex()) == 0 &&
                          Column->ColIndex() == 0;
    if (Column->IsAssigned(cavFont)) Canvas.SetFont(Column->Font());
    int widest = 0;
    for (TcvTreeListNode* node = Items(0); node; node = node->GetNext()) {
        // Group nodes are left out of the widest cell.
        if (IsGroupNode(node)) continue;
        int width = Column->GetCellTextWidth(&Canvas, node);
        if (indented) {
            int imagesLeft = 0;
            int textLeft = 0;
            GetNodeIndents(node, imagesLeft, textLeft);
            // Only the text indent counts; the image indent is read and left unused.
            width += textLeft;
        }
        widest = std::max(widest, width);
    }
    // The caption needs room for its filter button unless the filter is disabled, and the widest
    // cell is never narrower than that caption.
    const int caption = Canvas.TextWidth(Column->Caption()) + (Column->DisableFilter() ? 0 : FilterButtonRoom);
    widest = std::max(widest, caption);
    // Columns that cannot be sized keep their width.
    if (Column->Sizing()) Column->SetWidth(widest + 2 * margin);
}

// Nodes and cells ------------------------------------------------------------------------

TcvTreeListNode* TCustomcvTreeListControl::CreateNode() {
    // Every node this control creates is a text node, so the casts in the node methods succeed on
    // its own nodes.
    return new TcvTreeListTextNode(this);
}

std::string TCustomcvTreeListControl::GetNodeString(const TcvTreeListNode* Node, int Column) const {
    const TcvTreeListTextNode* node = TextNode(Node);
    // A node that is not a text node, or a column past its stored texts, reads as an empty string.
    if (!node || Column < 0 || Column >= int(node->Texts().size())) return {};
    return node->Texts()[size_t(Column)];
}

void TCustomcvTreeListControl::GetNodeValue(const TcvTreeListNode* Node, int Column, Variant& Value) const {
    Value = GetNodeString(Node, Column);
}

void TCustomcvTreeListControl::StoreNodeString(TcvTreeListNode* Node, int Column, const std::string& Text) {
    TcvTreeListTextNode* node = TextNode(Node);
    if (!node || Column < 0) return;
    std::vector<std::string>& texts = node->Texts();
    // The list grows with empty strings to reach the column: two texts and Column 4 give five,
    // with entries 2 and 3 empty.
    if (int(texts.size()) <= Column) texts.resize(size_t(Column) + 1);
    texts[size_t(Column)] = Text;
}

void TCustomcvTreeListControl::DeleteNodeValue(TcvTreeListNode* Node, int Index) {
    // Removes the entry and shifts the later columns' texts down by one, then does the same for
    // every child, depth first.
    if (TcvTreeListTextNode* node = TextNode(Node); node && Index >= 0 && Index < int(node->Texts().size()))
        node->Texts().erase(node->Texts().begin() + Index);
    for (int i = 0; i < Node->Count(); ++i)
        DeleteNodeValue(Node->Items(i), Index);
}

namespace {

int NodeIndex(const TcvTreeListNode* Node, int TcvTreeListTextNode::*Field, const TcvTreeListGetIndexEvent& Event,
              TObject* Sender) {
    // The stored value is read through the member pointer, and is -1 for a node that is not a text
    // node.
    const TcvTreeListTextNode* node = TextNode(Node);
    int index = node ? node->*Field : -1;
    // Fire receives index after the stored value is read, and index is returned as it stands after
    // that call.
    Fire(Event, Sender, const_cast<TcvTreeListNode*>(Node), index);
    return index;
}

} // namespace

int TCustomcvTreeListControl::GetNodeImageIndex(const TcvTreeListNode* Node) const {
    return NodeIndex(Node, &TcvTreeListTextNode::FImageIndex, OnGetImageIndex,
                     const_cast<TCustomcvTreeListControl*>(this));
}

int TCustomcvTreeListControl::GetNodeSelectedIndex(const TcvTreeListNode* Node) const {
    return NodeIndex(Node, &TcvTreeListTextNode::FSelectedIndex, OnGetSelectedIndex,
                     const_cast<TCustomcvTreeListControl*>(this));
}

int TCustomcvTreeListControl::GetNodeStateIndex(const TcvTreeListNode* Node) const {
    return NodeIndex(Node, &TcvTreeListTextNode::FStateIndex, OnGetStateIndex,
                     const_cast<TCustomcvTreeListControl*>(this));
}

void TCustomcvTreeListControl::SetNodeImageIndex(TcvTreeListNode* Node, int Value) {
    SetNodeIndex(Node, &TcvTreeListTextNode::FImageIndex, Value);
}

void TCustomcvTreeListControl::SetNodeSelectedIndex(TcvTreeListNode* Node, int Value) {
    SetNodeIndex(Node, &TcvTreeListTextNode::FSelectedIndex, Value);
}

void TCustomcvTreeListControl::SetNodeStateIndex(TcvTreeListNode* Node, int Value) {
    SetNodeIndex(Node, &TcvTreeListTextNode::FStateIndex, Value);
}

void TCustomcvTreeListControl::SetNodeIndex(TcvTreeListNode* Node, int TcvTreeListTextNode::*Field, int Value) {
    TcvTreeListTextNode* node = TextNode(Node);
    // Non-text nodes and an unchanged value do nothing, so the node is repainted only on a real
    // change.
    if (!node || node->*Field == Value) return;
    node->*Field = Value;
    InvalidateNode(Node, false);
}

TcvEditButtonViewStyle TCustomcvTreeListControl::GetDefaultButtonStyle() const {
    return cvTL::ButtonStyleOf(LookAndFeel());
}

void TCustomcvTreeListControl::DrawCellContent(HDC DC, const TRect& R, int Column, TcvTreeListCellViewData& Cell) {
    TcvTreeListColumn* column = Columns(Column);
    if (!column) return;
    // The painting node is set for the whole draw, and the guard clears it even if drawing throws.
    column->SetPaintingNode(Cell.Node);
    TScopeGuard painted([column] { column->SetPaintingNode(nullptr); });
    TcvEditViewData& view = *column->GetViewData();
    column->PrepareViewData(view, Cell);
    TRect rect = R;
    // The inverted selection frame is drawn on the cell rectangle before the editor's bounds are
    // taken from it.
    if (Cell.InvertedSelection)
        TcvTreeListColumn::DrawInvertSelectFrame(DC, rect, Cell.Brush, Cell.LeftEdge, Cell.RightEdge);
    GetCellViewBounds(rect, view.Bounds);
    column->GetEditorClass().DrawCell(DC, view, nullptr);
}

bool TCustomcvTreeListControl::CalcCellLineCount(TcvTreeListNode* Node, int Column, const std::string& Text,
                                                 int BoundsWidth, int MaxLineCount, bool InflateFlag, bool GridFlag,
                                                 int& LineCount, int& TextHeight) {
    TcvTreeListColumn* column = Columns(Column);
    // A handler that sets done decides the result alone, with no margin added.
    if (OnCalcRowLineHeight) {
        bool done = false;
        OnCalcRowLineHeight(this, Node, column, Text, BoundsWidth, TextHeight, MaxLineCount, InflateFlag, GridFlag,
                            LineCount, TextHeight, done);
        if (done) return true;
    }
    LineCount = 1;
    if (column) {
        // The cell is built like the one used for painting, but with zero colors, since only the
        // size is wanted.
        TcvTreeListCellViewData cell;
        cell.Brush = Brush()->Handle();
        cell.Font = (IsColumnFontAssigned(Column) ? column->Font() : Font())->Handle();
        cell.Color = cell.TextColor = cell.ColumnColor = TColor(0);
        cell.ColumnBrush = cell.Brush;
        cell.Alignment = column->Alignment();
        cell.Text = Text;
        cell.MultiLine = true;
        cell.Node = Node;
        cell.SelectionColor = HighlightColor();
        cell.Hot = IsHotCell(Node, Column);
        column->SetPaintingNode(Node);
        TScopeGuard measured([column] { column->SetPaintingNode(nullptr); });
        TcvEditViewData& view = *column->GetViewData();
        column->PrepareViewData(view, cell);
        GetCellViewBounds({0, 0, BoundsWidth, TextHeight}, view.Bounds);
        const TcvInplaceEditClass& editorClass = column->GetEditorClass();
        TcvEditViewInfo info;
        editorClass.CalcViewInfo(view, false, info);
        // With MeasureRequest set, drawing onto the screen DC yields the line count and text
        // height; the flag is cleared afterwards for the next paint.
        view.MeasureRequest = true;
        view.LineCount = 0;
        TScreenCanvas screen;
        if (editorClass.DrawContent(screen.Canvas().Handle(), info.Content, view)) {
            TextHeight = view.TextHeight;
            LineCount = view.LineCount;
            // A MaxLineCount of -1 means no cap. Five lines of 14 pixels with a cap of 3 give 3
            // lines and a height of 42.
            if (MaxLineCount != -1 && LineCount > MaxLineCount) {
                LineCount = MaxLineCount;
                TextHeight = MaxLineCount * view.LineHeight;
            }
        }
        view.MeasureRequest = false;
    }
    // The margin is always added, even when there is no column and LineCount stays 1.
    TextHeight += cvTL::RowTextMargin;
    return true;
}

void TCustomcvTreeListControl::GetCellViewBounds(const TRect& R, TRect& Bounds) const {
    Bounds = R;
    // Each side grows by 2: {0,0,100,20} becomes {-2,-2,102,22}.
    InflateRect(Bounds, 2, 2);
}

// Messages ---------------------------------------------------------------------------------

void TCustomcvTreeListControl::WndProc(TMessage& Message) {
    // A font change is handled here alone and never reaches the base class.
    if (Message.Msg == CM_FONTCHANGED) return CMFontChanged();
    TCustomcvTreeList::WndProc(Message);
}

void TCustomcvTreeListControl::CMFontChanged() {
    // The update guard batches the relayouts that each column's font sync may set off.
    TUpdateGuard<TCustomcvTreeList> update(this);
    for (TcvTreeListColumn* column : FColumns)
        column->SyncFont();
}
