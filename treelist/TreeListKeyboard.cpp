// The tree list's keys: KeyDown runs the key map (navigation, Shift and Ctrl
// selection, search control, editor start and stop, copy) inside one
// selection bracket; the typed '+', '-', '*' and Ctrl+C act on the focused
// node. Both go only through the focus, selection and node operations, so
// the grid's overrides steer them.
#include "treelist/TreeList.h"

#include "editors/InplaceEdit.h"
#include "platform/rtl/Utf8.h"
#include "platform/ui/Messages.h"

#include <algorithm>

namespace {

// Ctrl+C reaches NodeKeyPress as this control character, not as the letter c.
constexpr char32_t CtrlC = 3;

// The mouse operations during which the keyboard only cancels.
bool IsMouseOperationState(Byte State) {
    // KeyDown checks this before any other handling, so in these states every key except Escape is
    // dropped, and Escape goes to CancelMouseOperation.
    switch (State) {
    case 1:
    case 3:
    case 8:
    case 9:
    case 12:
    case 13:
    case 14:
        return true;
    default:
        return false;
    }
}

// Returns -1, 0 or 1. For example, Sign(-3) is -1. RowStep compares the sign of the distance to
// the anchor with the sign of the step.
int Sign(int Value) {
    return (Value > 0) - (Value < 0);
}

} // namespace

// Leaving the control closes any open in-place editor once the base class has done its exit
// handling.
void TCustomcvTreeList::DoExit() {
    TCustomcvContainer::DoExit();
    HideEditor();
}

// KeyDown ----------------------------------------------------------------------------

void TCustomcvTreeList::EditorKeyDown(Word& Key, TShiftState Shift) {
    // The keys the in-place editor counts as row keys go to this control's KeyDown, so they move
    // through the grid. All other keys stay with the base class handling.
    if (TcvInplaceEdit::IsRowKey(Key))
        KeyDown(Key, Shift);
    else
        TCustomcvContainer::EditorKeyDown(Key, Shift);
}

void TCustomcvTreeList::KeyDown(Word& Key, TShiftState Shift) {
    // The bracket opens before any handling. The scope guard closes it on every return path, so
    // all the selection changes one key makes reach EndSelectionChange together.
    BeginSelectionChange();
    const TScopeGuard bracket([this] { EndSelectionChange(); });
    TCustomcvContainer::KeyDown(Key, Shift);
    // A refused key becomes 0. It matches no case below, but the mouse-state check and the final
    // selection of the focused node still run for it.
    if (!CanHandleKey(Key, Shift)) Key = 0;
    if (IsMouseOperationState(FState)) {
        if (Key == VK_ESCAPE) CancelMouseOperation();
        return;
    }
    // With no nodes there is nothing to focus or select.
    if (Count() == 0) return;
    // While FState is 2, these keys first hide the editor and give the focus back. Escape stops
    // there; the other keys then go on to move the focus.
    if (FState == 2) {
        switch (Key) {
        case VK_TAB:
        case VK_RETURN:
        case VK_ESCAPE:
        case VK_PRIOR:
        case VK_NEXT:
        case VK_UP:
        case VK_DOWN:
            HideEditorAndFocus();
            if (Key == VK_ESCAPE) return;
            break;
        default:
            break;
        }
    }
    const bool ctrl = Shift.Contains(ssCtrl);
    const bool shift = Shift.Contains(ssShift);
    // From the new-item row, Page Down and Down go to the top node. Without Ctrl or Shift, that
    // node becomes the only selection and no anchor is set.
    if (FNewItemRowActive && (Key == VK_NEXT || Key == VK_DOWN)) {
        SetNewItemRowActive(false);
        SetFocusedCell(FTopNode, GetFocusedColumn(), true);
        if (!ctrl && !shift) {
            ClearSelection();
            SetSelectionAnchor(nullptr);
            SetNodeSelected(FFocusedNode, true);
        }
        return;
    }
    // While a search runs, these keys edit or steer it instead of navigating. Plain Enter is not
    // one of them.
    if (FSearching && (Key == VK_BACK || Key == VK_ESCAPE || Key == VK_DELETE || (Key == VK_RETURN && (shift || ctrl)))) {
        SearchKeyDown(Key, ctrl);
        return;
    }
    // Ctrl keys go to CtrlKeyDown. The exception is Shift held with a range key in a grid that can
    // select ranges: Ctrl+Shift+Down then falls through to NavigationKeyDown and extends the
    // range.
    if (ctrl && !(shift && CanSelectRange() && IsRangeKey(Key))) {
        CtrlKeyDown(Key);
        return;
    }
    NavigationKeyDown(Key, Shift);
    // If navigation left nothing selected, the focused node becomes the selection.
    if (SelectedCount() == 0 && FFocusedNode) SetNodeSelected(FFocusedNode, true);
}

bool TCustomcvTreeList::IsRangeKey(Word Key) {
    return Key == VK_PRIOR || Key == VK_NEXT || Key == VK_END || Key == VK_HOME || Key == VK_UP || Key == VK_DOWN;
}

void TCustomcvTreeList::SearchKeyDown(Word Key, bool Ctrl) {
    SyncSearchColumn();
    // Backspace and Delete search again from the focused node with the changed text. Only
    // Shift+Enter or Ctrl+Enter picks a direction.
    int direction = sdFromFocused;
    switch (Key) {
    case VK_ESCAPE:
        EndIncrementalSearch();
        InvalidateNode(FFocusedNode, false);
        return;
    case VK_BACK: // one whole character, however many bytes it takes
        FSearchText.erase(Utf8PrevCharBoundary(FSearchText, FSearchText.size()));
        break;
    case VK_DELETE:
        FSearchText.clear();
        break;
    default: // Shift+Enter searches backward, Ctrl+Enter forward
        direction = Ctrl ? sdForward : sdBackward;
        break;
    }
    SearchNode(FSearchText, direction, false);
}

void TCustomcvTreeList::CtrlKeyDown(Word Key) {
    // Any Ctrl key ends a Shift extension, so the next Shift+arrow in RowStep starts from the
    // anchor again instead of changing one row at a time.
    FShiftExtension = false;
    switch (Key) {
    case VK_SPACE:
        // Ctrl+Space toggles the focused node's selection and moves the anchor to it, but only in
        // row select or when CanEditing refuses.
        if (IsRowSelect() || !CanEditing()) {
            SetNodeSelected(FFocusedNode, !IsNodeSelected(FFocusedNode));
            SetSelectionAnchor(FFocusedNode);
        }
        break;
    case VK_PRIOR:
    case VK_NEXT:
        PageStep(Key == VK_NEXT ? 1 : -1);
        break;
    case VK_END:
        // Ctrl+End and Ctrl+Home jump to the last and first visible rows and leave the selection
        // as it is.
        SetFocusedRowIndex(GetVisibleRowCount() - 1);
        break;
    case VK_HOME:
        SetFocusedRowIndex(0);
        break;
    case VK_LEFT:
        SetFocusedColumn(0);
        break;
    case VK_RIGHT:
        SetFocusedColumn(GetVisibleColumnCount() - 1);
        break;
    case VK_UP:
        // Ctrl+Up on the first node enters the new-item row instead of staying put.
        if (IsFirstNode(FFocusedNode))
            SetNewItemRowActive(true);
        else
            SetFocusedRowIndex(GetFocusedRowIndex() - 1);
        break;
    case VK_DOWN:
        SetFocusedRowIndex(GetFocusedRowIndex() + 1);
        break;
    case VK_INSERT:
        // Ctrl+Insert copies without the tloex_CopyByCtrlC check that Ctrl+C goes through in
        // NodeKeyPress.
        CopySelectedToClipboard();
        break;
    default:
        break;
    }
}

void TCustomcvTreeList::NavigationKeyDown(Word Key, TShiftState& Shift) {
    const bool shift = Shift.Contains(ssShift);
    switch (Key) {
    case VK_HOME:
    case VK_END:
        // In cell mode without Shift, Home and End move to the first or last column. In row
        // select, or with Shift, they jump to the first or last row.
        if (!IsRowSelect() && !shift) {
            SetFocusedColumn(Key == VK_HOME ? 0 : GetVisibleColumnCount() - 1);
            break;
        }
        ClearSelection();
        if (shift && CanSelectRange()) {
            // An existing anchor is kept; otherwise the node focused before the jump becomes the
            // anchor. So Shift+End from row 3 selects row 3 through the last row.
            if (!FSelectionAnchor) SetSelectionAnchor(FFocusedNode);
            SetFocusedRowIndex(Key == VK_HOME ? 0 : GetVisibleRowCount() - 1);
            SelectNodeRange(FSelectionAnchor, FFocusedNode);
        } else {
            // Without a range the anchor is dropped. KeyDown then selects the newly focused node,
            // because the selection was cleared.
            SetSelectionAnchor(nullptr);
            SetFocusedRowIndex(Key == VK_HOME ? 0 : GetVisibleRowCount() - 1);
        }
        break;
    case VK_PRIOR:
    case VK_NEXT: {
        // A page key keeps or sets the anchor when Shift selects a range and drops it otherwise.
        // The range is rebuilt from the anchor once the focus has moved.
        ClearSelection();
        const bool range = shift && CanSelectRange();
        if (range && !FSelectionAnchor)
            SetSelectionAnchor(FFocusedNode);
        else if (!range)
            SetSelectionAnchor(nullptr);
        // Page Up on the first node enters the new-item row instead of paging.
        if (Key == VK_PRIOR && IsFirstNode(FFocusedNode))
            SetNewItemRowActive(true);
        else
            PageStep(Key == VK_NEXT ? 1 : -1);
        if (range && FSelectionAnchor) SelectNodeRange(FSelectionAnchor, FFocusedNode);
        break;
    }
    case VK_RIGHT:
        // In row select, Right expands or descends. In cell mode, with wrapping on, Right from the
        // last column goes to the first tab-stop column of the next row.
        if (IsRowSelect())
            RowSelectRight();
        else if (GetFocusedColumn() == GetVisibleColumnCount() - 1 && IsArrowWrapsRows())
            NextRowStep();
        else
            SetFocusedColumn(GetFocusedColumn() + 1);
        break;
    case VK_LEFT:
        if (IsRowSelect())
            RowSelectLeft();
        else if (GetFocusedColumn() == 0 && IsArrowWrapsRows())
            PrevRowStep();
        else
            SetFocusedColumn(GetFocusedColumn() - 1);
        break;
    case VK_UP:
        // With band-row navigation, Up and Down first move between the band's column rows. Only
        // when BandRowStep returns false does the focus change node.
        if (IsBandRowNavigation() && BandRowStep(true)) break;
        if (IsFirstNode(FFocusedNode))
            SetNewItemRowActive(true);
        else
            RowStep(-1, shift);
        break;
    case VK_DOWN:
        if (IsBandRowNavigation() && BandRowStep(false)) break;
        RowStep(1, shift);
        break;
    case VK_F2:
        ShowEditor();
        break;
    case VK_TAB:
        TabKeyDown(shift, Shift.Contains(ssAlt));
        // Shift has already served as Tab's direction, so it is taken out of the state.
        Shift -= ssShift;
        break;
    case VK_RETURN:
        // Enter moves to the next tab-stop column, or to the next row's first tab stop when it is
        // past the last one, and opens the editor there.
        if (IsEnterMovesToNextCell()) {
            const int next = FindTabStopColumn(GetFocusedColumn() + 1, true);
            if (next < GetVisibleColumnCount())
                SetFocusedColumn(next);
            else
                NextRowStep();
            ShowEditor();
        }
        break;
    case VK_ESCAPE:
        // Escape drops the selection and refreshes the editor, putting its caret at the end,
        // before hiding it and returning the focus.
        ClearSelection();
        RefreshEditor();
        if (FInplaceEditor) FInplaceEditor->CaretToEnd();
        HideEditorAndFocus();
        break;
    default:
        break;
    }
}

void TCustomcvTreeList::TabKeyDown(bool Shift, bool Alt) {
    // Alt+Tab is left to the system.
    if (Alt) return;
    // In row select, Tab moves one row down and Shift+Tab one row up, and both clear the
    // selection.
    if (IsRowSelect()) {
        ClearSelection();
        SetFocusedRowIndex(GetFocusedRowIndex() + (Shift ? -1 : 1));
        return;
    }
    if (!Shift) {
        const int next = FindTabStopColumn(GetFocusedColumn() + 1, true);
        // When no tab stop lies to the right, FindTabStopColumn returns the visible column count;
        // with row wrapping on, this is what sends the focus to the next row.
        if (next >= GetVisibleColumnCount() && IsTabWrapsRows())
            NextRowStep();
        else
            SetFocusedColumn(next); // past the last column it leaves the focus where it is
        return;
    }
    // With no tab stop to the left the result is -1. Without wrapping, Shift+Tab then does
    // nothing.
    const int previous = FindTabStopColumn(GetFocusedColumn() - 1, false);
    if (previous >= 0)
        SetFocusedColumn(previous);
    else if (IsTabWrapsRows())
        PrevRowStep();
}

// A leaf moves down one row, a collapsed parent expands, and an expanded parent moves the focus to
// its first child and selects it. While the new-item row is active, only the scroll into view
// happens.
void TCustomcvTreeList::RowSelectRight() {
    TcvTreeListNode* node = FFocusedNode;
    if (!node) return;
    MakeNodeVisible(node);
    if (FNewItemRowActive) return;
    if (!node->HasChildren()) {
        ClearSelection();
        SetFocusedRowIndex(GetFocusedRowIndex() + 1);
    } else if (!node->Expanded()) {
        node->SetExpanded(true);
    } else if (TcvTreeListNode* child = node->GetFirstChild()) {
        ClearSelection();
        SetFocusedCell(child, GetFocusedColumn(), true);
        SetNodeSelected(child, true);
    }
}

// An expanded parent collapses, a first child moves to its parent, and any other node moves up one
// row. Each move clears the selection.
void TCustomcvTreeList::RowSelectLeft() {
    TcvTreeListNode* node = FFocusedNode;
    if (!node) return;
    MakeNodeVisible(node);
    if (FNewItemRowActive) return;
    if (node->HasChildren() && node->Expanded()) {
        node->SetExpanded(false);
    } else if (node->Index() == 0 && node->Parent()) {
        TcvTreeListNode* parent = node->Parent();
        ClearSelection();
        SetFocusedCell(parent, GetFocusedColumn(), true);
        SetNodeSelected(parent, true);
    } else {
        ClearSelection();
        SetFocusedRowIndex(GetFocusedRowIndex() - 1);
    }
}

// Steps ----------------------------------------------------------------------------

void TCustomcvTreeList::RowStep(int Delta, bool Shift) {
    // Without multi-select the arrows only move the focus; KeyDown then selects the new node.
    if (!IsMultiSelect()) {
        SetFocusedRowIndex(GetFocusedRowIndex() + Delta);
        return;
    }
    TcvTreeListNode* node = FFocusedNode;
    bool selectNew = false;
    // The first Shift step sets FShiftExtension. Later Shift steps take this branch and add or
    // remove one row at a time instead of rebuilding the range.
    if (Shift && FShiftExtension) {
        // Moving back toward the anchor gives up the row left behind.
        if (CompareToSelectionAnchor(node) == -Delta)
            SetNodeSelected(node, false);
        else
            selectNew = true;
    } else {
        // The selection survives when the focus cannot move: Up on the first node while one node
        // is selected, or Down on the last node.
        const bool keepAtEdge = (SelectedCount() == 1 && Delta == -1 && IsFirstNode(node)) ||
                                (Delta == 1 && IsLastNode(node));
        if (!keepAtEdge) ClearSelection();
        if (Shift) {
            if (!CanSelectRange() || !FSelectionAnchor) {
                SetSelectionAnchor(node);
                SetNodeSelected(node, true);
            } else {
                SelectNodeRange(FSelectionAnchor, node);
                // A grid may make the range by loading its rows anew: the
                // node that was focused is gone, its record focused afresh.
                node = FFocusedNode;
                // For example, with the anchor at row 2, the node at row 5 and Delta +1, toAnchor
                // is -3. The signs differ, so the node stays selected. With Delta -1 it is
                // deselected.
                const int toAnchor = GetNodeRowIndex(FSelectionAnchor) - GetNodeRowIndex(node);
                SetNodeSelected(node, Sign(toAnchor) != Sign(Delta));
            }
            FShiftExtension = true;
            selectNew = true;
        } else {
            SetSelectionAnchor(nullptr);
        }
    }
    // selectNew then adds the node the step lands on.
    SetFocusedRowIndex(GetFocusedRowIndex() + Delta);
    if (selectNew) SetNodeSelected(FFocusedNode, true);
}

void TCustomcvTreeList::PageStep(int Delta) {
    if (!FFocusedNode) return;
    const int rows = GetVisibleRowCount();
    const int focused = GetFocusedRowIndex();
    // With fewer than two rows, a page is one row, and the focus never moves past the first or
    // last node.
    if (rows < 2) {
        if ((Delta < 0 && IsFirstNode(FFocusedNode)) || (Delta > 0 && IsLastNode(FFocusedNode))) return;
        SetFocusedRowIndex(focused + Delta);
        return;
    }
    const int top = GetTopRowIndex();
    const int bottom = std::min(top + FVisibleRowCount - 1, rows - 1);
    // Inside the page, the focus first jumps to the page's top or bottom row; from an edge it
    // moves one page less one row. For example, with top 10 and 20 rows shown, Page Down from 15
    // goes to 29, and from 29 to 48.
    if (focused > top && focused < bottom)
        SetFocusedRowIndex(Delta > 0 ? bottom : top);
    else
        SetFocusedRowIndex(focused + Delta * std::max(FVisibleRowCount - 1, 1));
}

// Scans visible columns from From whose absolute column is a tab stop. Returns the column count
// going forward, or -1 going backward, when there is none. A From already out of range comes back
// unchanged.
int TCustomcvTreeList::FindTabStopColumn(int From, bool Forward) const {
    const int count = GetVisibleColumnCount();
    int column = From;
    if (Forward) {
        while (column < count && !GetColumnTabStop(GetAbsoluteIndex(column)))
            ++column;
    } else {
        while (column >= 0 && !GetColumnTabStop(GetAbsoluteIndex(column)))
            --column;
    }
    return column;
}

// If no column is a tab stop, the focus moves down a row but the column stays.
void TCustomcvTreeList::NextRowStep() {
    ClearSelection();
    SetFocusedRowIndex(GetFocusedRowIndex() + 1);
    const int first = FindTabStopColumn(0, true);
    if (first < GetVisibleColumnCount()) SetFocusedColumn(first);
}

// If no column is a tab stop, the focus moves up a row but the column stays.
void TCustomcvTreeList::PrevRowStep() {
    ClearSelection();
    SetFocusedRowIndex(GetFocusedRowIndex() - 1);
    const int last = FindTabStopColumn(GetVisibleColumnCount() - 1, false);
    if (last >= 0) SetFocusedColumn(last);
}

// Returns true when the focus moved within the band's column rows, so the caller skips the node
// step. Row select, group nodes, no focused column, or a band with fewer than two rows all give
// false.
bool TCustomcvTreeList::BandRowStep(bool Up) {
    const int column = GetFocusedAbsoluteIndex();
    if (IsRowSelect() || IsGroupNode(FFocusedNode) || column < 0) return false;
    int band = -1, row = 0, position = 0;
    const int rows = FindShownColumn(column, band, row, position) ? GetBandRowCountOf(band) : 0;
    if (rows < 2) return false;
    const int lastRow = rows - 1;
    // A wrapped step leaves the band's top or bottom column row. At the first or last node there
    // is no neighbour to wrap onto, so the arrow goes on to the node step.
    const bool wrapped = Up ? row == 0 : row == lastRow;
    if (wrapped && (Up ? IsFirstNode(FFocusedNode) : IsLastNode(FFocusedNode))) return false;
    const int newRow = wrapped ? (Up ? lastRow : 0) : row + (Up ? -1 : 1);
    // The position is clamped to the new row's column count. For example, position 3 into a row of
    // 2 columns gives 1.
    position = std::min(position, GetColumnCountInBandRow(band, newRow) - 1);
    SetFocusedColumn(GetVisibleIndex(GetColumnAt(band, newRow, position)));
    // A wrapped step lets the row step move on to the neighbouring node.
    return !wrapped;
}

// KeyPress ---------------------------------------------------------------------------

void TCustomcvTreeList::NodeKeyPress(char32_t Key) {
    // Nothing happens while FState is 2 or when no node is focused.
    if (FState == 2 || !FFocusedNode) return;
    TcvTreeListNode* const node = FFocusedNode;
    switch (Key) {
    case CtrlC:
        if (FOptionsEx & tloex_CopyByCtrlC) CopySelectedToClipboard();
        break;
    case U'*':
        // '*' calls Expand(true), and only on parents. '+' and '-' scroll the node into view, then
        // expand or collapse it.
        if (node->HasChildren()) node->Expand(true);
        break;
    case U'+':
    case U'-':
        MakeNodeVisible(node);
        node->SetExpanded(Key == U'+');
        break;
    default:
        break;
    }
}
