// Selection by bookmarks: SelectedList holds the selected rows' bookmark
// strings in the dataset's bookmark order, so a look-up is a halving search
// (with a one-entry cache); without bookmarks it holds nodes by address.
#include "dbgrid/DBTreeListControl.h"

#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/StringList.h"

#include <algorithm>
#include <functional>

// Zero while FSelectedList has not been created, so this is the only accessor here that is usable
// before the list exists.
int TCustomcvDBTreeListControl::SelectedCount() const {
    return FSelectedList ? FSelectedList->Count() : 0;
}

// An index outside 0..SelectedCount()-1 gives null rather than failing, and so does an entry whose
// stored object is not a tree-list node.
TcvTreeListNode* TCustomcvDBTreeListControl::GetSelectedNode(int Index) const {
    if (Index < 0 || Index >= SelectedCount()) return nullptr;
    return dynamic_cast<TcvTreeListNode*>(FSelectedList->Objects(Index));
}

// Unlike GetSelectedNode there is no range or null check, so callers must pass an index in
// 0..SelectedCount()-1 and FSelectedList must exist.
std::string TCustomcvDBTreeListControl::GetSelectedRow(int Index) const {
    return FSelectedList->Strings(Index);
}

// With the data link inactive every pair reports "A before B". FindBookmark then always moves
// right, so Index ends at Count() with nothing found.
int TCustomcvDBTreeListControl::CompareBookmarks(const std::string& A, const std::string& B) const {
    if (!GetDataLink()->Active()) return -1;
    return DataSet()->CompareBookmarks(A, B);
}

// A repeat look-up of the same bookmark returns the stored answer without comparing. Anything that
// changes FSelectedList must set FCachedIndex negative, or this answer can name a stale slot.
bool TCustomcvDBTreeListControl::FindBookmark(const std::string& Bookmark, int& Index) {
    if (Bookmark == FCachedBookmark && FCachedIndex >= 0) {
        Index = FCachedIndex;
        return FCachedFound;
    }
    bool found = false;
    int low = 0;
    int high = FSelectedList->Count() - 1;
    while (low <= high) {
        // This is a lower-bound halving search. For entries b1,b3,b5 and a look-up of b3, middle 1
        // is equal, so high becomes 0. Middle 0 is less, so low becomes 1, giving Index 1 and
        // found. A look-up of b4 ends at Index 2, not found.
        const int middle = (low + high) / 2;
        const int result = CompareBookmarks(FSelectedList->Strings(middle), Bookmark);
        if (result < 0) {
            low = middle + 1;
        } else {
            // Go on below an equal entry: Index ends at the first one.
            high = middle - 1;
            if (result == 0) found = true;
        }
    }
    // When the bookmark is absent, Index is the insertion point that keeps the list in bookmark
    // order.
    Index = low;
    FCachedBookmark = Bookmark;
    FCachedFound = found;
    FCachedIndex = Index;
    return found;
}

// This is the same lower-bound search, ordered by object address. std::less gives a total order
// even on unrelated pointers, and the list must already be sorted that way. There is no cache.
bool TCustomcvDBTreeListControl::FindSelectedNode(const TcvTreeListNode* Node, int& Index) const {
    const std::less<const TObject*> before;
    bool found = false;
    int low = 0;
    int high = FSelectedList->Count() - 1;
    while (low <= high) {
        const int middle = (low + high) / 2;
        const TObject* entry = FSelectedList->Objects(middle);
        if (before(entry, Node)) {
            low = middle + 1;
        } else {
            high = middle - 1;
            if (entry == Node) found = true;
        }
    }
    Index = low;
    return found;
}

void TCustomcvDBTreeListControl::ClearSelection() {
    if (SelectedCount() == 0) return;
    // Repainting is skipped while the control is being destroyed or inside an update bracket.
    // Otherwise it must happen before Clear, while the selected rows can still be found.
    if (!ComponentState().Contains(csDestroying) && !IsUpdating()) InvalidateSelection();
    FSelectedList->Clear();
    // The tree list's own clearing reports the change; the control's set of
    // nodes by address is not used here.
    TCustomcvTreeList::ClearSelection();
}

void TCustomcvDBTreeListControl::SelectNodeRange(TcvTreeListNode* NodeA, TcvTreeListNode* NodeB) {
    TDataSet* dataSet = DataSet();
    // No range is selected while the dataset is editing, inserting or setting a key.
    if (dataSet && (dataSet->State() == dsEdit || dataSet->State() == dsInsert || dataSet->State() == dsSetKey))
        return;
    if (!IsMultiSelect() || !NodeA || !NodeB) return;
    BeginSelectionChange();
    // The guard runs EndSelectionChange on every return below, including the early ones, so each
    // Begin has its End.
    const TScopeGuard bracket([this] { EndSelectionChange(); });
    if (IsInMemoryMode()) return TCustomcvTreeListControl::SelectNodeRange(NodeA, NodeB);
    if (!IsBookmarkSelection()) return SelectRowsByAddress(NodeA, NodeB);
    if (!GetDataLink()->Active()) return;
    // Controls stay disabled until this function returns.
    TDisableControlsScope disable(dataSet);
    TcvTreeListNode* focused = FocusedNode();
    const int rowA = GetNodeRowIndex(NodeA);
    const int rowB = GetNodeRowIndex(NodeB);
    // For rowA 7 and rowB 3 the direction is navPrev and steps is 4, so rows 7, 6, 5, 4 and 3 are
    // focused and selected in turn.
    const TcvNavigation direction = rowB >= rowA ? navNext : navPrev;
    // Node by node rather than MoveFocus, whose single selection would follow the focus.
    TcvTreeListNode* node = NodeA;
    // The walk stops early if navigation runs out of nodes before the step count is reached.
    for (int step = 0, steps = std::abs(rowB - rowA); step <= steps && node; ++step) {
        FocusNode(node);
        SetNodeSelected(node, true);
        if (step < steps) node = GetNavigationNode(node, direction, false);
    }
    // The node focused before the walk is added to the selection, while focus stays on the last
    // node visited.
    if (focused) SetNodeSelected(focused, true);
}

// The union keeps FSelectedList sorted by address, which FindSelectedNode needs. Nodes already
// selected appear once, and every entry carries an empty string.
void TCustomcvDBTreeListControl::SelectRowsByAddress(TcvTreeListNode* NodeA, TcvTreeListNode* NodeB) {
    TUpdateGuard<TCustomcvTreeList> update(this);
    const int first = std::min(GetNodeRowIndex(NodeA), GetNodeRowIndex(NodeB));
    const int last = std::max(GetNodeRowIndex(NodeA), GetNodeRowIndex(NodeB));
    std::vector<TObject*> nodes;
    for (int row = first; row <= last; ++row)
        if (TcvTreeListNode* node = GetRowNode(row); node && CanNodeSelected(node)) nodes.push_back(node);
    const std::less<const TObject*> before;
    std::sort(nodes.begin(), nodes.end(), before);
    std::vector<TObject*> selected;
    for (int i = 0; i < FSelectedList->Count(); ++i)
        selected.push_back(FSelectedList->Objects(i));
    std::vector<TObject*> merged;
    // set_union needs both inputs sorted by the same order, so the existing entries must already
    // be in address order.
    std::set_union(nodes.begin(), nodes.end(), selected.begin(), selected.end(), std::back_inserter(merged), before);
    FSelectedList->Clear();
    for (TObject* node : merged)
        FSelectedList->AddObject(std::string(), node);
}

void TCustomcvDBTreeListControl::DropVanishedSelection() {
    // A requery reads the records again under new bookmarks, as many as
    // before: what the selection names is looked at after any change of
    // the records, not only after one that left fewer.
    const Int64 previous = std::exchange(FLastChangeCount, GetDataLink()->Active() ? DataSet()->ChangeCount() : -1);
    // For example, a count of 5 followed by 5 does nothing, while 5 followed by 6 checks every
    // selected bookmark.
    if (FLastChangeCount < 0 || FLastChangeCount == previous || !IsBookmarkSelection() || FSelectedList->Count() == 0)
        return;
    BeginSelectionChange();
    const TScopeGuard bracket([this] { EndSelectionChange(); });
    // Walking backward lets Delete shift only entries that have already been checked.
    for (int i = FSelectedList->Count() - 1; i >= 0; --i)
        if (!DataSet()->BookmarkValid(FSelectedList->Strings(i))) FSelectedList->Delete(i);
}

int TCustomcvDBTreeListControl::CompareSelectionItems(TcvTreeListNode* Node1, TcvTreeListNode* Node2) {
    const auto* node1 = dynamic_cast<const TcvDBTreeListControlNode*>(Node1);
    const auto* node2 = dynamic_cast<const TcvDBTreeListControlNode*>(Node2);
    // The result is 0 (equal) if either node is not a data node or has an empty key, and the base
    // comparison is then not consulted. Only equal keys fall through to it.
    if (!node1 || !node2 || node1->KeyValue.IsEmpty() || node2->KeyValue.IsEmpty()) return 0;
    const int result = cvDBCtrl::CompareVariants(node1->KeyValue, node2->KeyValue);
    return result != 0 ? result : TCustomcvTreeListControl::CompareSelectionItems(Node1, Node2);
}
