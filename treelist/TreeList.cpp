// The tree list's object: nodes, update lock, state, options, focus and the
// shown rows, which the node lists count.
#include "treelist/TreeList.h"

#include "editors/InplaceEdit.h"
#include "editors/PopupControl.h"
#include "platform/ui/Focus.h"
#include "platform/ui/ImageList.h"
#include "platform/ui/Painting.h"
#include "platform/ui/Window.h"
#include "treelist/cvTL.h"
#include "treelist/TreeListNode.h"
#include "treelist/TreeListNodeList.h"

#include <vector>

TCustomcvTreeList::TCustomcvTreeList(TComponent* AOwner)
    : TCustomcvContainer(AOwner), FRoots(std::make_unique<TcvTreeListNodeList>()), FBandFont(std::make_unique<TFont>()),
      FHeaderFont(std::make_unique<TFont>()), FPreviewFont(std::make_unique<TFont>()) {
    // Keeps the current position and gives the control its default size of 250 by 150 pixels.
    SetBounds(Left(), Top(), 250, 150);
    SetColor(clWindow);
    SetParentColor(false);
    SetTabStop(true);
    // No csDoubleClicks: MouseDown decides by the hit code when a double-click
    // fires DblClick (the window class still asks for double-clicks).
    FControlStyle = TControlStyle{csCaptureMouse, csOpaque, csDisplayDragImage};
    // The preview font turns blue before the OnChange hooks below are attached, so this change
    // does not yet run FontOfPartChanged.
    FPreviewFont->SetColor(clBlue);
    // A change to any of the three part fonts runs FontOfPartChanged; the fonts already exist from
    // the initializer list, so the hooks can be attached here.
    const auto partFontChanged = [this](TObject*) { FontOfPartChanged(); };
    FBandFont->OnChange = partFontChanged;
    FHeaderFont->OnChange = partFontChanged;
    FPreviewFont->OnChange = partFontChanged;
    // Each image list reaches the control through its own change link, and any change to a list
    // only repaints the control.
    FImagesLink = std::make_unique<TChangeLink>();
    FStateImagesLink = std::make_unique<TChangeLink>();
    const auto repaint = [this](TObject*) { Invalidate(); };
    FImagesLink->OnChange = repaint;
    FStateImagesLink->OnChange = repaint;
    // Until the first layout the metrics are the fonts' own.
    CalcMetricValues();
    cvTL::PaintExpandBitmaps();
}

TCustomcvTreeList::~TCustomcvTreeList() {
    // Destroying sets csDestroying first, so ClearNodes skips its update bracket, ResetRowHeights
    // returns at once and ResetEditorCell removes no editor.
    Destroying();
    if (HandleAllocated()) DestroyWnd();
    SetParent(nullptr);
    ResetEditorCell();
    ClearNodes();
    SetImages(nullptr);
    SetStateImages(nullptr);
}

// Nodes ------------------------------------------------------------------

TcvTreeListNode* TCustomcvTreeList::Insert(TcvTreeListNode* BeforeNode) {
    // Link with a nil parent makes the node a root, placed before BeforeNode; NodeInserted then
    // sets the top node if there is none and updates the shown rows.
    TcvTreeListNode* node = CreateNode();
    node->Link(nullptr, BeforeNode);
    NodeInserted(node);
    return node;
}

TcvTreeListNode* TCustomcvTreeList::Items(int Index) const {
    return FRoots->Items(Index);
}

int TCustomcvTreeList::IndexOf(const TcvTreeListNode* Node) const {
    return FRoots->IndexOf(Node);
}

int TCustomcvTreeList::Count() const {
    return FRoots->Count();
}

void TCustomcvTreeList::ClearNodes() {
    const bool destroying = ComponentState().Contains(csDestroying);
    // During destruction there is no update bracket, because EndUpdate would lay out a control
    // that is being torn down.
    if (!destroying) BeginUpdate();
    // FClearing makes ResetRowHeights, called through ClearCache, return at once, so no walk runs
    // over nodes that are about to be freed.
    FClearing = true;
    ClearCache();
    ClearSelection();
    // Every stored node pointer is reset before the roots are deleted, so none of them is left
    // pointing at a freed node.
    ResetNodeReferences();
    for (TcvTreeListNode* root : FRoots->Nodes())
        delete root;
    FRoots->Forget();
    FClearing = false;
    if (!destroying) EndUpdate();
}

// Clears every member that holds a node; the hot record goes back to its defaults (Node nil,
// Column -1, Kind 0).
void TCustomcvTreeList::ResetNodeReferences() {
    FTopNode = nullptr;
    FFocusedNode = nullptr;
    FEditorNode = nullptr;
    FEditorColumn = -1;
    FSelectionAnchor = nullptr;
    FPendingSelectionNode = nullptr;
    FHotTrack = {};
    FPressedNode = nullptr;
    FPrevFocusedNode = nullptr;
    FLastHit.Node = nullptr;
}

// Update lock and state ------------------------------------------------------

void TCustomcvTreeList::BeginUpdate() {
    // The lock is counted, but the rest of this runs on every call, nested or not: a node drag in
    // state 5 is marked as cancelled and the interaction returns to normal.
    ++FLockCount;
    if (FState == 5) FDragCancelled = true;
    // The editor cell is cleared before RemoveEditor, so an open edit is dropped rather than
    // posted; callers that want to keep it call HideEditor first.
    FEditorColumn = -1;
    FEditorNode = nullptr;
    SetState(0);
    RemoveEditor(false);
    ClearCache();
    // Only the outermost bracket records the selected count, so one OnSelectedCountChange can
    // cover the whole batch.
    BeginSelectionChange();
}

void TCustomcvTreeList::EndUpdate() {
    // LayoutChanged does nothing while the lock is still above zero, so only the outermost
    // EndUpdate lays out; the calls must be balanced.
    --FLockCount;
    LayoutChanged();
    EndSelectionChange();
}

// Same as EndUpdate but with no layout, for callers that have nothing to relayout or that lay out
// themselves.
void TCustomcvTreeList::EndUpdateNoLayout() {
    --FLockCount;
    EndSelectionChange();
}

void TCustomcvTreeList::SetState(Byte Value) {
    if (FState == Value) return;
    FState = Value;
    // Only entering state 2 (editing) has side effects: the caret moves to the end of the text and
    // incremental search ends.
    if (Value != 2) return;
    if (FInplaceEditor) FInplaceEditor->CaretToEnd();
    EndIncrementalSearch();
}

// Options --------------------------------------------------------------------

void TCustomcvTreeList::SetOptions(unsigned Value) {
    if (Value == FOptions) return;
    // The edit is posted before the guard opens an update, because that update would otherwise
    // drop the editor cell without posting it.
    HideEditor();
    TUpdateGuard<TCustomcvTreeList> update(this);
    // RowSelect and InvertSelect exclude each other; SetOptionsEx clears RowSelect in the other
    // direction.
    if (Value & tlo_RowSelect) SetOptionsEx(FOptionsEx & ~tloex_InvertSelect);
    // Sort keys are cleared only when AutoSort goes from off to on, not when it is already set.
    if ((Value & tlo_AutoSort) && !(FOptions & tlo_AutoSort)) ClearSortKeys();
    // True only when AutoWidth goes from on to off.
    const bool autoWidthOff = (FOptions & tlo_AutoWidth) && !(Value & tlo_AutoWidth);
    // Read while the widths are still shared out.
    if ((FOptionsEx & tloex_KeepColumnWidths) && autoWidthOff) RecalcColumnWidths();
    FOptions = Value;
    // Outside loading, the selection is reset to the focused node alone, because the selection
    // mode may have changed.
    if (!ComponentState().Contains(csLoading)) {
        ClearSelection();
        if (FFocusedNode) SetNodeSelected(FFocusedNode, true);
    }
}

void TCustomcvTreeList::SetOptionsEx(unsigned Value) {
    if (Value == FOptionsEx) return;
    HideEditor();
    TUpdateGuard<TCustomcvTreeList> update(this);
    if (Value & tloex_InvertSelect) FOptions &= ~tlo_RowSelect;
    // The XOR holds the bits that flip. For example, with the default 0x303E and a Value that adds
    // tloex_AnsiSort, changed is 1u << 27 and the sort keys are cleared.
    const unsigned changed = Value ^ FOptionsEx;
    if (((changed & tloex_MultiSort) && !(Value & tloex_MultiSort)) || (changed & tloex_AnsiSort)) ClearSortKeys();
    FOptionsEx = Value;
    // The header panel row count is adjusted only when the option is switched on.
    if ((changed & tloex_AutoHeaderPanelRowCount) && (Value & tloex_AutoHeaderPanelRowCount))
        AdjustHeaderPanelRowCount();
    if (FSearching && !(Value & tloex_IncSearch)) EndIncrementalSearch();
}

// Focus ------------------------------------------------------------------------

int TCustomcvTreeList::GetFocusedColumn() const {
    // Out-of-range indexes read as column 0. For example, with 3 visible columns and a stored
    // index of 5, the result is 0.
    if ((FOptions & tlo_RowSelect) || FFocusedColumn < 0 || FFocusedColumn >= GetVisibleColumnCount()) return 0;
    return FFocusedColumn;
}

void TCustomcvTreeList::SetFocusedColumn(int Index) {
    // Repeats and out-of-range indexes are ignored; otherwise the focused node keeps the focus and
    // the new column is scrolled into view.
    if (Index == FFocusedColumn || Index < 0 || Index >= GetVisibleColumnCount()) return;
    SetFocusedCell(FFocusedNode, Index, true);
}

int TCustomcvTreeList::GetFocusedRowIndex() const {
    // With no focused node the answer is 0, not -1 as for the top row; a focused node under a
    // collapsed ancestor still gives -1.
    return FFocusedNode ? GetNodeRowIndex(FFocusedNode) : 0;
}

int TCustomcvTreeList::GetTopRowIndex() const {
    return FTopNode ? GetNodeRowIndex(FTopNode) : -1;
}

void TCustomcvTreeList::SetTopVisibleNode(TcvTreeListNode* Node) {
    // There is no equality check: the visible rows are recounted from the new top and the event
    // fires even for the same node.
    FTopNode = Node;
    CalcVisibleRows();
    Fire(OnChangeTopVisibleNode, this);
}

bool TCustomcvTreeList::FocusNode(TcvTreeListNode* Node) {
    // The node's SetFocused does the work; the base class always reports success.
    Node->SetFocused(true);
    return true;
}

bool TCustomcvTreeList::IsFocusedInside() {
    if (!HandleAllocated()) return false;
    // Walks from the window that has the focus up through its parents, so focus in any child
    // window of the control also counts.
    for (HWND wnd = GetFocus(); wnd; wnd = GetParent(wnd))
        if (wnd == FHandle) return true;
    return false;
}

bool TCustomcvTreeList::IsFocused() {
    // While editing, the editor may hold the focus outside this window chain, so the editor is
    // asked as well.
    return IsFocusedInside() || (FState == 2 && FInplaceEditor && FInplaceEditor->IsFocused());
}

// Shown rows ---------------------------------------------------------------------

void TCustomcvTreeList::ClearCache() {
    // -1 makes GetFocusedAbsoluteIndex compute the focused column's absolute index again.
    FFocusedAbsoluteIndex = -1;
    ResetRowHeights();
}

void TCustomcvTreeList::ResetRowHeights() {
    // While clearing or destroying, the nodes are about to go, so their heights are not reset.
    if (FClearing || ComponentState().Contains(csDestroying)) return;
    // List by list over the leaves' arrays: every outermost EndUpdate runs
    // this over the whole tree, where stepping node by node in tree order
    // pays a search in the node lists at each step.
    std::vector<const TcvTreeListNodeList*> lists{FRoots.get()};
    while (!lists.empty()) {
        const TcvTreeListNodeList* list = lists.back();
        lists.pop_back();
        // Every node's cached height is reset to 0, expanded or not, because a collapsed subtree
        // may be shown later.
        list->ForEach([&lists](TcvTreeListNode* Node) {
            Node->CachedRowHeight = 0;
            if (Node->FChildren) lists.push_back(Node->FChildren.get());
        });
    }
}

int TCustomcvTreeList::GetNodeRowIndex(const TcvTreeListNode* Node) const {
    // Returns -1 for nil, for a node owned by another control, and for a node with a collapsed
    // ancestor.
    if (!Node || Node->Owner() != this || !IsNodeVisible(Node)) return -1;
    // The rows before the node in its list, then, for every ancestor, the
    // ancestor's own row and the rows before it in its list.
    int row = 0;
    for (const TcvTreeListNode* node = Node; node; node = node->Parent()) {
        const TcvTreeListNodeList* list = node->FLinks.List;
        if (!list) return -1; // not in the tree
        // Example: roots A (expanded, children A1 and A2) and B. For A2 the count is RowsBefore 1
        // + 0, then for A it is 0 + 1, so A2 is row 2.
        row += list->RowsBefore(node) + (node == Node ? 0 : 1);
    }
    return row;
}

TcvTreeListNode* TCustomcvTreeList::GetRowNode(int Row) const {
    for (const TcvTreeListNodeList* list = FRoots.get(); list;) {
        int rowInNode = 0;
        TcvTreeListNode* node = list->NodeAtRow(Row, rowInNode);
        // rowInNode is the row's offset inside the node's block of rows, and 0 is the node's own
        // row. For example, row 2 in the tree above falls in A's block at offset 2, and offset 1
        // among A's children gives A2.
        if (!node || rowInNode == 0) return node;
        Row = rowInNode - 1;
        list = node->FChildren.get();
    }
    return nullptr;
}

// The root list already counts all shown rows, so no walk is needed.
int TCustomcvTreeList::GetVisibleRowCount() const {
    return FRoots->Rows();
}

TcvTreeListNode* TCustomcvTreeList::GetNextVisibleNode(const TcvTreeListNode* Node) const {
    if (!Node) return nullptr;
    // Order: the first child when the node is expanded; otherwise the next sibling of the node or
    // of its nearest ancestor that has one; nil after the last row.
    if (Node->Expanded() && Node->Count() > 0) return Node->GetFirstChild();
    for (const TcvTreeListNode* node = Node; node; node = node->Parent())
        if (TcvTreeListNode* sibling = node->GetNextSibling()) return sibling;
    return nullptr;
}

TcvTreeListNode* TCustomcvTreeList::GetPrevVisibleNode(const TcvTreeListNode* Node) const {
    if (!Node) return nullptr;
    TcvTreeListNode* sibling = Node->GetPrevSibling();
    // The row above is the previous sibling's deepest last shown descendant, or the parent when
    // there is no previous sibling; for the first root, Parent gives nil.
    return sibling ? sibling->GetLastExpandedDescendant() : Node->Parent();
}

bool TCustomcvTreeList::IsNodeVisible(const TcvTreeListNode* Node) {
    // Only the ancestors are checked, so a root is always visible; Node must not be nil.
    for (const TcvTreeListNode* node = Node->Parent(); node; node = node->Parent())
        if (!node->Expanded()) return false;
    return true;
}

TcvTreeListNode* TCustomcvTreeList::GetLastVisibleNode() const {
    // When the list is empty, Items(-1) gives nil.
    TcvTreeListNode* last = Items(Count() - 1);
    return last ? last->GetLastExpandedDescendant() : nullptr;
}

void TCustomcvTreeList::MakeNodeVisible(TcvTreeListNode* Node) {
    if (!Node) return;
    if (!IsNodeVisible(Node)) {
        // The update drops an open editor's cell: its edit goes in first.
        HideEditor();
        TUpdateGuard<TCustomcvTreeList> update(this);
        for (TcvTreeListNode* node = Node->Parent(); node; node = node->Parent())
            if (!node->Expanded()) node->SetExpanded(true);
    }
    // The guard has already closed, so the rows are counted with the ancestors expanded.
    const int row = GetNodeRowIndex(Node);
    const int top = GetTopRowIndex();
    if (row < 0) return;
    // Example: top row 10 and a page of 5. Row 8 becomes the top row; row 16 is past 14, so the
    // top moves until row 16 is the last row shown; row 12 scrolls nothing.
    if (top < 0 || row < top)
        SetTopRowIndex(row);
    else if (row >= top + FVisibleRowCount)
        SetTopRowIndex(GetTopRowShowingLast(row));
}

void TCustomcvTreeList::InvalidateNode(TcvTreeListNode* Node, bool Relayout) {
    // Inside an update the outermost EndUpdate repaints everything, so a single row is not
    // invalidated.
    if (IsUpdating() || ComponentState().Contains(csDestroying) || !Node || !IsNodeVisible(Node)) return;
    if (!HandleAllocated()) return;
    // A relayout may change the heights of the rows below.
    TRect row = GetNodeRowRect(Node, Relayout);
    // A Top of -1 means the row is not among those shown.
    if (row.Top < 0) return;
    row.Left = ClientRect().Left; // with the indicator cell
    InvalidateRect(FHandle, &row, false);
}

void TCustomcvTreeList::InvalidateRowsFrom(TcvTreeListNode* Node) {
    // Relayout makes GetNodeRowRect stretch the rectangle to the bottom of the rows area, so every
    // row below is repainted too.
    InvalidateNode(Node, true);
}

// Navigation ---------------------------------------------------------------------

TcvTreeListNode* TCustomcvTreeList::GetNavigationNode(TcvTreeListNode* Node, TcvNavigation Direction,
                                                      bool InTreeOrder) {
    // Next and Last follow the tree order when InTreeOrder is set, expanded or not; Prev and First
    // always step by shown rows.
    if (!Node) return nullptr;
    switch (Direction) {
    case navFirst:
        return Items(0);
    case navPrev:
        return GetPrevVisibleNode(Node);
    case navNext:
        return InTreeOrder ? Node->GetNext() : GetNextVisibleNode(Node);
    case navLast: {
        TcvTreeListNode* last = Items(Count() - 1);
        if (!InTreeOrder) return GetLastVisibleNode();
        while (last && last->Count() > 0)
            last = last->GetLastChild();
        return last;
    }
    }
    return nullptr;
}

TcvTreeListNode* TCustomcvTreeList::MoveFocus(TcvNavigation Direction, bool InTreeOrder) {
    if (!FFocusedNode) return nullptr;
    // Worked out before focusing: when the focused node is the only selected one in multi-select,
    // the selection moves with the focus.
    const bool selectionFollows = (FOptions & tlo_MultiSelect) && SelectedCount() == 1 && IsNodeSelected(FFocusedNode);
    TcvTreeListNode* node = GetNavigationNode(FFocusedNode, Direction, InTreeOrder);
    if (!node) return nullptr;
    node->SetFocused(true);
    if (selectionFollows) {
        ClearSelection();
        SetNodeSelected(node, true);
    }
    return node;
}

bool TCustomcvTreeList::IsBOF() const {
    // An empty list counts as both BOF and EOF.
    return Count() == 0 || FFocusedNode == Items(0);
}

bool TCustomcvTreeList::IsEOF() const {
    return Count() == 0 || FFocusedNode == GetLastVisibleNode();
}

// Editor ---------------------------------------------------------------------------

void TCustomcvTreeList::HideEditor() {
    if (FState != 2) return;
    // Validation is skipped while destroying; the cell is still set, so RemoveEditor then posts
    // the value.
    if (!ComponentState().Contains(csDestroying) && FInplaceEditor) FInplaceEditor->ValidateEdit();
    SetState(0);
    RemoveEditor(false);
}

void TCustomcvTreeList::HideEditorAndFocus() {
    // Only an open editor hands the focus back: a resize or a change of look
    // must not take it from another control.
    const bool editing = FState == 2;
    HideEditor();
    if (editing && CanFocus()) SetFocus();
}

void TCustomcvTreeList::RemoveEditor(bool Focus) {
    if (!FInplaceEditor) return;
    // FInplaceEditor keeps the editor; it is only hidden, and the guard clears its hiding flag
    // even when posting throws.
    TcvInplaceEdit* editor = FInplaceEditor;
    editor->SetHostHiding(true);
    const TScopeGuard hidden([editor] { editor->SetHostHiding(false); });
    // Posting needs the editor cell, so it runs before the cell is cleared below.
    if (!editor->ComponentState().Contains(csDestroying)) PostEditorValue();
    FEditorColumn = -1;
    FEditorNode = nullptr;
    // Read before the window hides, because hiding moves the focus.
    const bool editorHadFocus = editor->HandleAllocated() && editor->Focused();
    editor->HideEditorWindow();
    if ((Focus || (editorHadFocus && HandleAllocated() && IsWindowVisible(FHandle))) && CanFocus()) SetFocus();
}

void TCustomcvTreeList::ResetEditorCell() {
    FEditorColumn = -1;
    FEditorNode = nullptr;
    if (FState != 2 || ComponentState().Contains(csDestroying)) return;
    // With the cell gone nothing is posted, so nothing is validated either: a
    // refusal could only throw, and this runs inside a node's destructor.
    SetState(0);
    RemoveEditor(false);
    if (CanFocus()) SetFocus();
}

TcvPopupBorder TCustomcvTreeList::GetEditorPopupBorder() {
    return LookAndFeel() != lfStandard ? pbSingle : pbFrame3D;
}

// Selection bracket ---------------------------------------------------------------

void TCustomcvTreeList::BeginSelectionChange() {
    // Nested brackets only raise the level; the count recorded at the outermost start is kept.
    if (FSelectionChangeLevel++ == 0) FSelectedCountBefore = SelectedCount();
}

void TCustomcvTreeList::EndSelectionChange() {
    // Example: 3 selected at the start; the bracket selects 2 and then deselects 2, so the count
    // is 3 again and no event fires.
    if (--FSelectionChangeLevel == 0 && SelectedCount() != FSelectedCountBefore) DoSelectedCountChange();
}

// Node data and notifications -------------------------------------------------------

std::string TCustomcvTreeList::GetNodeString(const TcvTreeListNode* Node, int Column) const {
    (void)Node, (void)Column;
    return {};
}

void TCustomcvTreeList::GetNodeValue(const TcvTreeListNode* Node, int Column, Variant& Value) const {
    // A descendant that overrides GetNodeString also supplies the values through this.
    Value = GetNodeString(Node, Column);
}

void TCustomcvTreeList::StoreNodeString(TcvTreeListNode* Node, int Column, const std::string& Text) {
    (void)Node, (void)Column, (void)Text;
}

bool TCustomcvTreeList::HasChildNodes(const TcvTreeListNode* Node) const {
    // The base class answers from the children that exist; a descendant may report children that
    // are not loaded yet.
    return Node->Count() > 0;
}

void TCustomcvTreeList::NodeInserted(TcvTreeListNode* Node) {
    // The first node added to an empty control becomes the top node.
    if (!FTopNode) SetTopVisibleNode(Node);
    ShownRowsChanged(Node);
}

void TCustomcvTreeList::ShownRowsChanged(TcvTreeListNode* Node) {
    if (IsUpdating() || ComponentState().Contains(csLoading) || ComponentState().Contains(csDestroying)) return;
    // The node lists keep the rows counted: no walk over the other nodes.
    CalcVisibleRows();
    // Rows gone at the end (a collapse, a delete) pull the view up so the last
    // page stays full; then every shown row moved.
    if (ClampTopRow()) Node = nullptr;
    UpdateScrollBars();
    if (Node)
        InvalidateRowsFrom(Node);
    else
        Invalidate();
    // Rows moved, so the open editor follows its cell or ends.
    FollowEditorCell();
}

int TCustomcvTreeList::CompareSelectionItems(TcvTreeListNode* Node1, TcvTreeListNode* Node2) {
    return cvTL::ComparePointers(Node1, Node2);
}

void TCustomcvTreeList::DoCollapsing(TcvTreeListNode* Node, bool& Allow) {
    // Allow goes to the handler by reference, so OnCollapsing can refuse the collapse.
    Fire(OnCollapsing, this, Node, Allow);
}
void TCustomcvTreeList::DoExpanding(TcvTreeListNode* Node, bool& Allow) {
    Fire(OnExpanding, this, Node, Allow);
}
void TCustomcvTreeList::DoCollapsed(TcvTreeListNode* Node) {
    Fire(OnCollapsed, this, Node);
}
void TCustomcvTreeList::DoExpanded(TcvTreeListNode* Node) {
    Fire(OnExpanded, this, Node);
}
