// The grid's keys: they act on the dataset (delete, insert, append, cancel,
// first and last record, record ranges) before the tree list's own handler.
#include "dbgrid/DBGrid.h"

#include "platform/rtl/ScopeGuard.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/Messages.h"

#include <algorithm>

// The saved handler is fired once by hand while OnKeyDown is cleared, since the inherited handler
// would fire it too. The guard restores it and ends the selection change on every exit, early
// returns and exceptions included.
void TCustomcvDBGrid::KeyDown(Word& Key, TShiftState Shift) {
    // The inherited handler would fire OnKeyDown a second time.
    const TKeyEvent handler = OnKeyDown;
    OnKeyDown = nullptr;
    BeginSelectionChange();
    const TScopeGuard restored([this, handler] {
        OnKeyDown = handler;
        EndSelectionChange();
    });
    Fire(handler, this, Key, Shift);
    const TGesture gesture(this, IsPickingKey(Key, Shift));

    TcvDBTreeListControlDataLink* const link = GetDataLink();
    const bool ctrl = Shift.Contains(ssCtrl);
    const bool shift = Shift.Contains(ssShift);
    // In partial load mode, Shift makes the focused node the selection anchor before the key is
    // handled.
    if (IsPartialLoadMode() && shift && link->Active()) SetSelectionAnchor(FocusedNode());
    const bool editorKey = Key == VK_BACK || Key == VK_ESCAPE || Key == VK_DELETE || (Key == VK_RETURN && (shift || ctrl));
    // While State() is 2, Backspace, Escape, Delete and Shift or Ctrl+Enter skip the dataset
    // handling.
    if (!(State() == 2 && editorKey) && link->Active() && CanHandleKey(Key, Shift)) {
        // Ctrl+Delete never reaches the inherited handler, whether or not a record was deleted.
        if (Key == VK_DELETE && ctrl) {
            CtrlDeleteKeyDown();
            return;
        }
        // Escape drops the link's pending edits if there are any, else cancels the dataset, and
        // still falls through to the inherited handler.
        if (Key == VK_ESCAPE && State() != 2) {
            if (link->Editing())
                link->CancelChanges();
            else
                DataSet()->Cancel();
        } else if (IsBufferMode() ? BufferModeKeyDown(Key, Shift) : NodeModeKeyDown(Key, Shift)) {
            return;
        }
    }
    // With whole rows selected, Left and Right on a data row scroll the view one step; zeroing Key
    // keeps the inherited handler from acting on it.
    if (Options().Contains(egoRowSelect) && (Key == VK_LEFT || Key == VK_RIGHT) && FocusedNode() &&
        !IsGroupNode(FocusedNode())) {
        PostMessage(Handle(), WM_HSCROLL, Key == VK_LEFT ? SB_LINELEFT : SB_LINERIGHT, 0);
        Key = 0;
    }
    TCustomcvDBTreeListControl::KeyDown(Key, Shift);
}

TCustomcvDBGrid::TGesture::TGesture(TCustomcvDBGrid* Grid, bool Picks) : FGrid(Grid), FPlaced(Grid->FHighlightPlaced) {
    if (Picks) FGrid->FHighlightPlaced = false;
}

// Puts the saved flag back only when FScope.Unwinding() holds; otherwise it stays cleared.
TCustomcvDBGrid::TGesture::~TGesture() {
    if (FScope.Unwinding()) FGrid->FHighlightPlaced = FPlaced;
}

// Traced: Ctrl+Space yes; plain Up yes, Ctrl+Up no, Ctrl+Shift+Up only with CanSelectRange();
// Ctrl+PgDn no, Ctrl+Shift+PgDn yes; Shift+Home yes, plain Home only with whole-row selection,
// Ctrl+Home no.
bool TCustomcvDBGrid::IsPickingKey(Word Key, TShiftState Shift) const {
    const bool ctrl = Shift.Contains(ssCtrl);
    const bool shift = Shift.Contains(ssShift);
    switch (Key) {
    case VK_SPACE:
        return ctrl;
    case VK_UP:
    case VK_DOWN:
        // Ctrl+Shift ranges of records are the rows' own: without them Ctrl wins.
        return !ctrl || (shift && CanSelectRange());
    case VK_PRIOR:
    case VK_NEXT:
        return !ctrl || shift;
    case VK_HOME:
    case VK_END:
        // Outside whole rows the plain keys go to the first or last column.
        return shift || (!ctrl && IsRowSelect());
    default:
        return false;
    }
}

bool TCustomcvDBGrid::IsDataSetEditing() const {
    const TDataSetState state = DataSet()->State();
    return state == dsEdit || state == dsInsert || state == dsSetKey;
}

// An inserted record that neither the dataset nor the data link has changed yet, that is, a blank
// new row.
bool TCustomcvDBGrid::IsUntouchedInsert() const {
    return DataSet()->State() == dsInsert && !DataSet()->Modified() && !GetDataLink()->Modified();
}

// Always returns true, so Ctrl+Delete is consumed even when a check fails or the user cancels.
bool TCustomcvDBGrid::CtrlDeleteKeyDown() {
    TcvTreeListNode* const node = FocusedNode();
    if (State() != 0 || !Options().Contains(egoCanDelete) || !Options().Contains(egoCanNavigation) || !node ||
        IsGroupNode(node))
        return true;
    TDataSet* const data = DataSet();
    if (data->IsEmpty() || !data->CanModify() || !ConfirmDelete()) return true;
    if (SelectedCount() == 0)
        static_cast<TcvDBGridNode*>(node)->Delete();
    else
        DeleteSelection();
    return true;
}

// True means the key was consumed. The editing branch's Up and Down call the inherited handler
// themselves and return true, so KeyDown does not call it again.
bool TCustomcvDBGrid::BufferModeKeyDown(Word Key, TShiftState Shift) {
    TDataSet* const data = DataSet();
    const bool ctrl = Shift.Contains(ssCtrl);
    const bool shift = Shift.Contains(ssShift);
    // Home and End without Shift jump the dataset to its first or last record under whole-row
    // selection or with Ctrl.
    if ((Key == VK_END || Key == VK_HOME) && !shift && (Options().Contains(egoRowSelect) || ctrl)) {
        if (Key == VK_END)
            data->Last();
        else
            data->First();
        // Ctrl only moves; otherwise the reached row alone is selected and
        // starts the next range, as after the tree list's own Home and End.
        if (!ctrl) {
            ClearSelection();
            SetSelectionAnchor(nullptr);
            SetNodeSelected(FocusedNode(), true);
        }
        return true;
    }
    if ((Key == VK_UP || Key == VK_DOWN || Key == VK_INSERT) && data->CanModify() &&
        Options().Contains(egoEditing) && !Options().Contains(egoRowSelect)) {
        if (Key == VK_UP) {
            if (IsUntouchedInsert() && data->Eof())
                data->Cancel();
            else
                TCustomcvDBTreeListControl::KeyDown(Key, Shift);
            return true;
        }
        if (Key == VK_DOWN) {
            if (IsUntouchedInsert()) {
                // Down on an untouched insert: in mid data the row is cancelled; at the end the
                // key is swallowed, so no second blank row is appended.
                if (!data->Eof()) data->Cancel();
                return true;
            }
            TCustomcvDBTreeListControl::KeyDown(Key, Shift);
            // Reaching the end appends a record when both appending and inserting are allowed; a
            // lone selected row is cleared first.
            if (Options().Contains(egoCanAppend) && Options().Contains(egoCanInsert) && data->Eof()) {
                if (SelectedCount() == 1) ClearSelection();
                data->Append();
            }
            return true;
        }
        if (!ctrl && Options().Contains(egoCanInsert) && Options().Contains(egoCanNavigation)) {
            ClearSelection();
            data->Insert();
            return true;
        }
    }
    if (!Options().Contains(egoMultiSelect) || !shift) return false;
    // Rows to the top or bottom edge; from the edge itself, a page.
    const auto pageRows = [this](int ToEdge) { return std::max(1, ToEdge > 0 ? ToEdge : VisibleRowCount() - 1); };
    const int focused = GetFocusedRowIndex();
    const int top = GetTopRowIndex();
    switch (Key) {
    case VK_PRIOR:
        SelectRecordRange(true, pageRows(focused - top));
        return true;
    case VK_NEXT:
        // Top 3, 20 visible rows and focus on 10 give 3+20-1-10 = 12.
        SelectRecordRange(false, pageRows(top + VisibleRowCount() - 1 - focused));
        return true;
    case VK_END:
        SelectRecordRange(false, 0);
        return true;
    case VK_HOME:
        SelectRecordRange(true, 0);
        return true;
    default:
        return false;
    }
}

bool TCustomcvDBGrid::NodeModeKeyDown(Word Key, TShiftState Shift) {
    TDataSet* const data = DataSet();
    TcvTreeListNode* const node = FocusedNode();
    const bool rowSelect = Options().Contains(egoRowSelect);
    const bool canAdd = data->CanModify() && Options().Contains(egoCanInsert) && Options().Contains(egoCanNavigation);
    switch (Key) {
    case VK_LEFT:
    case VK_RIGHT:
        // Left collapses an expanded parent and Right expands a collapsed one, outside whole-row
        // selection and while State() is 0; the key still goes on to the inherited handler.
        if (!rowSelect && State() == 0 && node && node->HasChildren() && node->Expanded() == (Key == VK_LEFT))
            node->SetExpanded(Key == VK_RIGHT);
        return false;
    case VK_INSERT:
        if (Shift.Contains(ssCtrl) || rowSelect || !canAdd) return false;
        HideEditor();
        ClearSelection();
        data->Insert();
        ShowEditor();
        return true;
    case VK_UP:
        if (!IsDataSetEditing()) return false;
        // An untouched row appended at the end is cancelled and focus goes to the last visible
        // node.
        if (IsUntouchedInsert() && data->Eof()) {
            data->Cancel();
            FocusNode(GetLastVisibleNode());
            return true;
        }
        // On the first node the edit is posted before the inherited handler moves focus.
        if (IsFirstNode(node)) data->Post();
        return false;
    case VK_DOWN:
        if (!node || !IsLastNode(node)) return false;
        // An untouched insert on the last node swallows Down, so repeated presses add no further
        // rows.
        if (IsUntouchedInsert()) return true;
        if (canAdd && Options().Contains(egoCanAppend)) {
            if (SelectedCount() == 1) ClearSelection();
            data->Append();
            return true;
        }
        if (IsDataSetEditing()) data->Post();
        return false;
    default:
        return false;
    }
}

// Any answer but Cancel counts as yes; with the option off no box is shown.
bool TCustomcvDBGrid::ConfirmDelete() {
    if (!Options().Contains(egoConfirmDelete)) return true;
    const char* question = SelectedCount() > 0 ? cvDBCtrl::SDeleteSelectedQuestion : cvDBCtrl::SDeleteRecordQuestion;
    return MessageBox(Handle(), question, cvDBCtrl::SConfirmCaption, MB_OKCANCEL | MB_ICONQUESTION) != IDCANCEL;
}
