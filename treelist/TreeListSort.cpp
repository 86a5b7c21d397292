// Sorting: the node sort of the tree list (one sort item chain per node,
// sorted by the stable list sort on a copy, so a throwing comparison leaves
// the list untouched) and the sort keys of the control, its sorted columns.
#include "treelist/TreeList.h"
#include "treelist/TreeListControl.h"

#include "platform/rtl/ScopeGuard.h"
#include "platform/ui/Forms.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// One key of a node: its value in Column, read through GetNodeVariant, and the key's direction.
std::unique_ptr<cvTL::TcvSortItem> MakeSortItem(const TCustomcvTreeList& Tree, TcvTreeListNode* Node, int Column,
                                                bool Descending) {
    auto item = std::make_unique<cvTL::TcvSortItem>();
    item->Node = Node;
    Tree.GetNodeVariant(Node, Column, item->Value);
    item->Descending = Descending;
    return item;
}

} // namespace

// The tree list ---------------------------------------------------------------------

void TCustomcvTreeList::GetNodeVariant(const TcvTreeListNode* Node, int Column, Variant& Value) const {
    (void)Node, (void)Column;
    // The base gives an empty Variant for every node and column; the control's override reads the
    // node's value instead.
    Value = Variant();
}

void TCustomcvTreeList::SortNodes(TcvTreeListNodeList* List, int Column, bool Descending) {
    // A null list, or one with fewer than two nodes, is left as it is.
    if (!List || List->Count() < 2) return;
    const int keyCount = GetSortKeyCount();
    const bool multiKey = CanMultiSort(Column) && keyCount > 1;
    // With several keys, the given Column and Descending give way to the first key. The other keys
    // are chained behind each node's item through Next, in key order.
    if (multiKey) {
        Column = GetSortKeyColumnIndex(0);
        Descending = IsSortKeyDescending(0);
    }
    const int count = List->Count();
    std::vector<std::unique_ptr<cvTL::TcvSortItem>> items;
    items.reserve(size_t(count));
    // order holds raw pointers to the items, which items owns until the method ends.
    TList order;
    order.SetCount(count);
    for (int i = 0; i < count; ++i) {
        TcvTreeListNode* node = List->Items(i);
        items.push_back(MakeSortItem(*this, node, Column, Descending));
        cvTL::TcvSortItem* last = items.back().get();
        for (int key = 1; multiKey && key < keyCount; ++key) {
            last->Next = MakeSortItem(*this, node, GetSortKeyColumnIndex(key), IsSortKeyDescending(key));
            last = last->Next.get();
        }
        order.SetItems(i, items.back().get());
    }
    // An OnCompare handler takes precedence, then text comparison when ANSI sort is set, else the
    // sort keys' own comparison.
    const TListSortCompare compare = OnCompare      ? cvTL::CompareNodesByEvent
                                     : IsAnsiSort() ? cvTL::CompareNodesBySortKeysText
                                                    : cvTL::CompareNodesBySortKeys;
    order.Sort(compare);
    std::vector<TcvTreeListNode*> sorted(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        sorted[size_t(i)] = static_cast<cvTL::TcvSortItem*>(order.Items(i))->Node;
    // The list is reordered only after the sort has finished.
    List->Reorder(sorted);
}

void TCustomcvTreeList::SortChildren(int Level, int Column, bool Descending) {
    // The rows move under an open editor: its value goes in first.
    HideEditor();
    // The hourglass is shown when asked for, else the current cursor is kept, until the scope
    // ends.
    const TScreenCursorScope cursor(IsShowHourGlass() ? crHourGlass : Screen->Cursor());
    // Each list is sorted before the lists of its nodes' children.
    const auto sortFrom = [&](const auto& Self, TcvTreeListNodeList* List, int Depth) -> void {
        if (!List) return;
        // A negative Level sorts every depth. Otherwise only lists at that depth are sorted and no
        // deeper ones are visited. With Level 1, the roots are not sorted but their children's
        // lists are.
        if (Level < 0 || Depth == Level) SortNodes(List, Column, Descending);
        if (Level >= 0 && Depth >= Level) return;
        // Walks the siblings from the list's first node.
        for (TcvTreeListNode* node = List->Items(0); node; node = node->GetNextSibling())
            Self(Self, node->FChildren.get(), Depth + 1);
    };
    sortFrom(sortFrom, FRoots.get(), 0);
    // The layout is redone once, after all lists are sorted.
    LayoutChanged();
}

void TCustomcvTreeList::ClickColumnHeader(int Column, bool ShiftDown, bool CtrlDown) {
    // Shift counts only when multi-sort is on. Both flags hold just while DoColumnClick runs and
    // are cleared by the guard however it ends.
    FSortWithShift = IsMultiSort() && ShiftDown;
    FSortWithCtrl = CtrlDown;
    const TScopeGuard clicked([this] { FSortWithShift = FSortWithCtrl = false; });
    DoColumnClick(Column);
}

// The control's sort keys ---------------------------------------------------------

int TCustomcvTreeListControl::GetSortKeyCount() const {
    return int(FSortedColumns.size());
}

bool TCustomcvTreeListControl::IsSortKeyDescending(int Index) const {
    const TcvTreeListColumn* column = GetSortedColumn(Index);
    return column && column->Sorted() == csDown;
}

int TCustomcvTreeListControl::GetSortKeyColumnIndex(int Index) const {
    const TcvTreeListColumn* column = GetSortedColumn(Index);
    return column ? column->GetIndex() : -1;
}

TcvTreeListColumn* TCustomcvTreeListControl::GetSortedColumn(int Index) const {
    // An index out of range gives null, which the two methods above turn into false and -1.
    return Index >= 0 && Index < GetSortKeyCount() ? FSortedColumns[size_t(Index)] : nullptr;
}

int TCustomcvTreeListControl::GetSortedOrder(const TcvTreeListColumn* Column) const {
    const auto found = std::find(FSortedColumns.begin(), FSortedColumns.end(), Column);
    return found == FSortedColumns.end() ? -1 : int(found - FSortedColumns.begin());
}

void TCustomcvTreeListControl::AddSortedColumn(TcvTreeListColumn* Column) {
    // Null columns, unsorted columns and columns already listed are skipped; a new column goes
    // last, after the existing keys.
    if (!Column || Column->Sorted() == csNone || GetSortedOrder(Column) >= 0) return;
    FSortedColumns.push_back(Column);
}

void TCustomcvTreeListControl::RegisterSortedColumn(TcvTreeListColumn* Column) {
    AddSortedColumn(Column);
}

void TCustomcvTreeListControl::RemoveSortedColumn(TcvTreeListColumn* Column) {
    // Removes every occurrence of Column.
    FSortedColumns.erase(std::remove(FSortedColumns.begin(), FSortedColumns.end(), Column), FSortedColumns.end());
}

void TCustomcvTreeListControl::ClearSortedColumns() {
    FSortedColumns.clear();
}

void TCustomcvTreeListControl::ClearSortKeys() {
    ClearSortedColumns();
}

void TCustomcvTreeListControl::BeginSortUpdate() {
    ++FSortUpdateCount;
}

void TCustomcvTreeListControl::EndSortUpdate() {
    // Nested updates resort only when the outermost one ends.
    if (--FSortUpdateCount == 0) ResortNodes();
}

bool TCustomcvTreeListControl::DoColumnSorting(TcvTreeListColumn* Column) {
    bool allow = true;
    // A handler may set allow to false to veto the change.
    Fire(OnColumnSorting, this, Column, allow);
    return allow;
}

void TCustomcvTreeListControl::ChangeColumnSort(TcvTreeListColumn* Column) {
    if (!DoColumnSorting(Column)) return;
    // Ctrl-click clears the column's sort; otherwise Up becomes Down, and Down or None becomes Up.
    if (SortWithCtrl())
        Column->SetSorted(csNone);
    else
        Column->SetSorted(Column->Sorted() == csUp ? csDown : csUp);
}

void TCustomcvTreeListControl::DoColumnClick(int Column) {
    TcvTreeListColumn* column = Columns(Column);
    if (!column) return;
    // OnColumnClick fires before any automatic sort change; an index with no column is ignored.
    Fire(OnColumnClick, this, column);
    if (IsAutoSort()) ChangeColumnSort(column);
}

TcvTreeListColumnSort TCustomcvTreeListControl::GetColumnSortState(int Column) const {
    TcvTreeListColumn* column = Columns(Column);
    if (!column) return csNone;
    TcvTreeListColumnSort state = column->Sorted();
    // A handler may change the state reported; the column itself keeps its sort.
    Fire(OnGetColumnSortState, const_cast<TCustomcvTreeListControl*>(this), column, state);
    return state;
}

void TCustomcvTreeListControl::RestoreSortedColumnOrder() {
    // Adds every sorted column not yet listed, then sorts the list with CompareSortedOrder through
    // a TList and writes it back in place.
    for (TcvTreeListColumn* column : FColumns)
        AddSortedColumn(column);
    TList order;
    for (TcvTreeListColumn* column : FSortedColumns)
        order.Add(column);
    order.Sort(cvTL::CompareSortedOrder);
    for (int i = 0; i < order.Count(); ++i)
        FSortedColumns[size_t(i)] = static_cast<TcvTreeListColumn*>(order.Items(i));
}

void TCustomcvTreeListControl::GetNodeVariant(const TcvTreeListNode* Node, int Column, Variant& Value) const {
    GetNodeValue(Node, Column, Value);
}

// The column's sort ------------------------------------------------------------------

int TcvTreeListColumn::GetSortedOrder() const {
    return FTreeList ? FTreeList->GetSortedOrder(this) : -1;
}

void TcvTreeListColumn::SetSorted(TcvTreeListColumnSort Value) {
    if (Value == FSorted) return;
    // Without a tree, or while the tree is loading, only the value is stored and the key list is
    // left alone.
    if (!FTreeList || FTreeList->ComponentState().Contains(csLoading)) {
        FSorted = Value;
        Changed(false);
        return;
    }
    if (Value == csNone) {
        // Taking a key away resorts once the outermost sort update ends.
        TCustomcvTreeListControl* control = FTreeList;
        control->BeginSortUpdate();
        const TScopeGuard sortUpdate([control] { control->EndSortUpdate(); });
        FSorted = Value;
        control->RemoveSortedColumn(this);
        Changed(false);
        return;
    }
    // The column is announced through SortedChanging before its sort changes, then registered. A
    // column already listed keeps its place, so going from Up to Down does not move its key.
    TUpdateGuard<TCustomcvTreeList> update(FTreeList);
    FTreeList->SortedChanging(this);
    FSorted = Value;
    FTreeList->RegisterSortedColumn(this);
}
