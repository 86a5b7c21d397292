// The tree list's event dispatchers, the focused-cell move with its change
// events, the repair after a node is deleted, and the custom-draw hooks: the
// tree list answers "nobody draws", the control asks its events and then the
// column's.
#include "treelist/TreeList.h"
#include "treelist/TreeListControl.h"

#include "platform/ui/MessageQueue.h"
#include "platform/ui/Painting.h"

#include <algorithm>

// Dispatchers ---------------------------------------------------------------------

void TCustomcvTreeList::DoEdited(TcvTreeListNode* Node) {
    Fire(OnEdited, this, Node);
}

void TCustomcvTreeList::DoEditing(TcvTreeListNode* Node, bool& Allow) {
    Fire(OnEditing, this, Node, Allow);
}

void TCustomcvTreeList::DoChangeColumn(TcvTreeListNode* Node, int Column) {
    Fire(OnChangeColumn, this, Node, Column);
}

void TCustomcvTreeList::DoChangeLeftCoord() {
    Fire(OnChangeLeftCoord, this);
}

void TCustomcvTreeList::DoChangeNode(TcvTreeListNode* OldNode, TcvTreeListNode* Node) {
    Fire(OnChangeNode, this, OldNode, Node);
}

void TCustomcvTreeList::DoEditChange(TObject* Sender) {
    Fire(OnEditChange, Sender);
}

void TCustomcvTreeList::DoEditValidate(TObject* Sender, std::string& ErrorText, bool& Accept) {
    Fire(OnEditValidate, Sender, ErrorText, Accept);
}

// Focused cell ---------------------------------------------------------------------

void TCustomcvTreeList::MakeColumnVisible(int Column) {
    // Column is a shown index, turned into an absolute one so it can be found among the header
    // cells. A column with no header cell, or one in a fixed band (which never scrolls), leaves
    // the scroll position as it is.
    const TcvTreeListDrawInfo info = CalcDrawInfo();
    const int absolute = GetAbsoluteIndex(Column);
    const auto cell = std::find_if(info.HeaderCells.begin(), info.HeaderCells.end(),
                                   [absolute](const TcvTreeListHeaderCellInfo& c) { return c.Column == absolute; });
    if (cell == info.HeaderCells.end()) return;
    if (cell->Band == GetFixedLeftBandIndex() || cell->Band == GetFixedRightBandIndex()) return;
    const TRect area = GetScrollingBandsRect();
    // Scrolling right moves by the overflow past the right edge, but never so far that the left
    // edge leaves the area. With the area at 100..400 and a cell at 350..500, the view shifts by
    // min(100, 250) = 100. With a cell at 150..600, it shifts by min(200, 50) = 50, and the cell's
    // left edge lands on the area's left edge.
    if (cell->Bounds.Left < area.Left)
        SetLeftCoord(FLeftCoord - (area.Left - cell->Bounds.Left));
    else if (cell->Bounds.Right > area.Right)
        SetLeftCoord(FLeftCoord + std::min(cell->Bounds.Right - area.Right, cell->Bounds.Left - area.Left));
}

void TCustomcvTreeList::SetFocusedCell(TcvTreeListNode* Node, int Column, bool MakeVisible) {
    // A null node changes nothing and raises no events.
    if (!Node) return;
    // The editor closes before the focus moves.
    HideEditor();
    FFocusedAbsoluteIndex = -1;
    TcvTreeListNode* const oldNode = FFocusedNode;
    const int oldColumn = FFocusedColumn;
    // While updating, only the fields change: no scrolling and no repaint. The change events below
    // still fire.
    if (IsUpdating()) {
        FFocusedNode = Node;
        FFocusedColumn = Column;
    } else if (Node == oldNode) {
        if (Column != oldColumn && !IsRowSelect()) {
            FFocusedColumn = Column;
            MakeColumnVisible(Column);
            InvalidateNode(Node, false);
            InvalidateNewItemRow();
        }
    } else {
        // A new node also deactivates the new-item row, and repaints both the old and the new row.
        // In row-select mode the column stays as it was.
        if (!IsRowSelect()) {
            FFocusedColumn = Column;
            MakeColumnVisible(Column);
        }
        FFocusedNode = Node;
        InvalidateNode(oldNode, false);
        InvalidateNode(Node, false);
        SetNewItemRowActive(false);
    }
    // Scrolls to the node now focused. During an update that is already the new node.
    if (MakeVisible) MakeNodeVisible(FFocusedNode);
    // The change flags compare the final state with the saved one, so a call that ends where it
    // started raises no events.
    const bool nodeChanged = FFocusedNode != oldNode;
    const bool columnChanged = FFocusedColumn != oldColumn;
    // A search step focusing its find keeps the search going.
    if ((nodeChanged && FSearchDepth == 0) || columnChanged) EndIncrementalSearch();
    // The node event comes before the column event, and both come after the search has ended.
    if (nodeChanged) DoChangeNode(oldNode, FFocusedNode);
    if (columnChanged) DoChangeColumn(FFocusedNode, FFocusedColumn);
}

void TCustomcvTreeList::SetFocusedRowIndex(int Row) {
    if (Count() == 0) return;
    // The row is clamped to the shown rows. With 10 rows, 15 becomes 9 and -3 becomes 0. The
    // focused column is kept, and the row is scrolled into view.
    Row = std::clamp(Row, 0, GetVisibleRowCount() - 1);
    // Refocusing the row already focused does nothing. Without a focused node, the row is focused
    // even if it matches.
    if (FFocusedNode && Row == GetFocusedRowIndex()) return;
    SetFocusedCell(GetRowNode(Row), GetFocusedColumn(), true);
}

// Deletion -------------------------------------------------------------------------

void TCustomcvTreeList::DoNodeDeletion(TcvTreeListNode* Node, TcvTreeListNode* Previous, bool Relayout,
                                       TcvTreeListNode* Next) {
    // A failing handler is reported and the references are repaired all the
    // same: the node is gone whatever the handler did.
    RunGuarded([&] { Fire(OnDeletion, this, Node); });
    // While the whole list is cleared, the per-node repairs below are skipped.
    if (FClearing) return;
    const bool destroying = ComponentState().Contains(csDestroying);
    // The node leaves the selection so that no selected entry points at freed memory.
    SetNodeSelected(Node, false);
    // After the last node goes, every reference is reset at once. The caches and shown rows are
    // refreshed only when the control is not being destroyed.
    if (Count() == 0) {
        if (!destroying) ClearCache();
        ResetNodeReferences();
        ResetEditorCell(); // an editor left open has no cell any more
        if (!destroying) ShownRowsChanged(nullptr);
        return;
    }
    // References to the deleted node move to its previous node, or else its next one. The same
    // node is the starting point for the repaint.
    TcvTreeListNode* const replacement = Previous ? Previous : Next;
    TcvTreeListNode* repaint = replacement;
    if (FTopNode == Node) FTopNode = replacement;
    if (FFocusedNode == Node) FFocusedNode = replacement;
    if (FSelectionAnchor == Node) FSelectionAnchor = replacement;
    // References that must not jump to another node are dropped instead of moved: the pending
    // selection, the hot-tracked cell, the pressed node, the previous focus and the last hit.
    if (FPendingSelectionNode == Node) FPendingSelectionNode = nullptr;
    if (FHotTrack.Node == Node) FHotTrack = {};
    if (FPressedNode == Node) FPressedNode = nullptr;
    if (FPrevFocusedNode == Node) FPrevFocusedNode = nullptr;
    if (FLastHit.Node == Node) FLastHit.Node = nullptr;
    // Last: dropping the editor hands the focus back, which reads the
    // references repaired above.
    if (FEditorNode == Node) ResetEditorCell();
    // No repaint when the caller asked for none, during an update, or while the control is
    // destroyed.
    if (!Relayout || IsUpdating() || destroying) return;
    // The rows from the deleted one down moved; when the node to repaint from
    // lies above the shown rows (a parent scrolled away), all of them did.
    ShownRowsChanged(GetNodeRowRect(repaint, false).Top < 0 ? nullptr : repaint);
}

// Custom drawing ----------------------------------------------------------------

bool TCustomcvTreeList::HasCustomDrawCell(TcvTreeListNode*, int) const {
    // The base tree list has no custom drawing: each Has… answers false, and each hook below
    // leaves ADone and the values as they came.
    return false;
}

bool TCustomcvTreeList::HasCustomDrawFooter(TcvTreeListNode*, int, int) const {
    return false;
}

bool TCustomcvTreeList::HasCustomDrawColumnHeader(int) const {
    return false;
}

void TCustomcvTreeList::DoCustomDrawBand(int, TCanvas*, const TRect&, std::string&, TColor&, TFont*, TAlignment&,
                                         bool&) {}

void TCustomcvTreeList::DoCustomDrawColumnHeader(int, TCanvas*, const TRect&, std::string&, TColor&, TFont*,
                                                 TAlignment&, TcvTreeListColumnSort&, bool&) {}

void TCustomcvTreeList::DoCustomDrawCell(TCanvas*, const TRect&, TcvTreeListNode*, int, bool, bool, bool, std::string&,
                                         TColor&, TFont*, TAlignment&, bool&) {}

void TCustomcvTreeList::DoCustomDrawFooter(TcvTreeListNode*, int, int, TCanvas*, const TRect&, std::string&, TColor&,
                                           TFont*, TAlignment&, bool&) {}

void TCustomcvTreeList::DoCustomDrawPreview(TCanvas*, const TRect&, TcvTreeListNode*, bool, std::string&, TColor&,
                                            TColor&, TFont*, bool&) {}

void TCustomcvTreeList::DoGetLevelColor(int, TColor&) {}

bool TCustomcvTreeList::IsExistFooterCell(int) {
    return false;
}

// The control's custom drawing -------------------------------------------------------

bool TCustomcvTreeListControl::HasCustomDrawCell(TcvTreeListNode*, int Column) const {
    // Columns returns nullptr out of range, so an unknown index only counts the control's events.
    const TcvTreeListColumn* column = Columns(Column);
    return OnCustomDrawCellEx || OnCustomDrawCell || (column && column->HasCustomDrawCell());
}

bool TCustomcvTreeListControl::HasCustomDrawFooter(TcvTreeListNode* Node, int, int) const {
    // A footer row of a node uses OnCustomDrawFooterNode; the footer without a node uses
    // OnCustomDrawFooter. The column and footer index do not matter here.
    return Node ? bool(OnCustomDrawFooterNode) : bool(OnCustomDrawFooter);
}

bool TCustomcvTreeListControl::HasCustomDrawColumnHeader(int Column) const {
    const TcvTreeListColumn* column = Columns(Column);
    return OnCustomDrawColumnHeader || (column && column->HasCustomDrawColumnHeader());
}

void TCustomcvTreeListControl::DoCustomDrawBand(int VisibleBand, TCanvas* ACanvas, const TRect& ARect,
                                                std::string& AText, TColor& AColor, TFont* AFont,
                                                TAlignment& AAlignment, bool& ADone) {
    const TRect rect = ARect;
    // "this->" is needed because the parameter named VisibleBand hides the member function that
    // maps a shown index to its band.
    Fire(OnCustomDrawBand, this, this->VisibleBand(VisibleBand), ACanvas, rect, AText, AColor, AFont, AAlignment,
         ADone);
}

void TCustomcvTreeListControl::DoCustomDrawColumnHeader(int Column, TCanvas* ACanvas, const TRect& ARect,
                                                        std::string& AText, TColor& AColor, TFont* AFont,
                                                        TAlignment& AAlignment, TcvTreeListColumnSort& ASorted,
                                                        bool& ADone) {
    TcvTreeListColumn* column = Columns(Column);
    // The control's event goes first, with a null column when the index is out of range. The
    // column draws only when the event left ADone false.
    Fire(OnCustomDrawColumnHeader, this, column, ACanvas, ARect, AText, AColor, AFont, AAlignment, ASorted, ADone);
    if (!ADone && column)
        column->DoCustomDrawColumnHeader(ACanvas, ARect, AText, AColor, AFont, AAlignment, ASorted, ADone);
}

void TCustomcvTreeListControl::DoCustomDrawCell(TCanvas* ACanvas, const TRect& ARect, TcvTreeListNode* ANode,
                                                int Column, bool ASelected, bool AFocused, bool ANewItemRow,
                                                std::string& AText, TColor& AColor, TFont* AFont,
                                                TAlignment& AAlignment, bool& ADone) {
    TcvTreeListColumn* column = Columns(Column);
    // OnCustomDrawCellEx, then OnCustomDrawCell, each only while ADone is still false, both with
    // the same values. The text, colour, font and alignment one event changes reach the next.
    for (const TcvTLCustomDrawCell* event : {&OnCustomDrawCellEx, &OnCustomDrawCell})
        if (!ADone)
            Fire(*event, this, ACanvas, ARect, ANode, column, ASelected, AFocused, ANewItemRow, AText, AColor, AFont,
                 AAlignment, ADone);
    if (ADone || !column) return;
    // On the new-item row the column draws only while inserting. On other rows it draws on every
    // node but a group node.
    const bool columnDraws = ANewItemRow ? IsInserting() : !IsGroupNode(ANode);
    if (columnDraws)
        column->DoCustomDrawCell(ACanvas, ARect, ANode, ASelected, AFocused, ANewItemRow, AText, AColor, AFont,
                                 AAlignment, ADone);
}

void TCustomcvTreeListControl::DoCustomDrawFooter(TcvTreeListNode* ANode, int Column, int FooterIndex, TCanvas* ACanvas,
                                                  const TRect& ARect, std::string& AText, TColor& AColor, TFont* AFont,
                                                  TAlignment& AAlignment, bool& ADone) {
    TcvTreeListColumn* column = Columns(Column);
    // Only the node footer event learns the footer index.
    if (ANode)
        Fire(OnCustomDrawFooterNode, this, ACanvas, ARect, ANode, column, FooterIndex, AText, AColor, AFont, AAlignment,
             ADone);
    else
        Fire(OnCustomDrawFooter, this, ACanvas, ARect, ANode, column, AText, AColor, AFont, AAlignment, ADone);
}

void TCustomcvTreeListControl::DoCustomDrawPreview(TCanvas* ACanvas, const TRect& ARect, TcvTreeListNode* ANode,
                                                   bool ASelected, std::string& AText, TColor& AColor,
                                                   TColor& ATextColor, TFont* AFont, bool& ADone) {
    // OnCustomDrawPreview sees the text read-only. OnCustomDrawPreviewCell, asked only if the
    // first left ADone false, may change the text, colours and font.
    Fire(OnCustomDrawPreview, this, ACanvas, ARect, ANode, ASelected, static_cast<const std::string&>(AText), ADone);
    if (!ADone)
        Fire(OnCustomDrawPreviewCell, this, ACanvas, ARect, ANode, ASelected, AText, AColor, ATextColor, AFont, ADone);
}

void TCustomcvTreeListControl::DoGetLevelColor(int Level, TColor& AColor) {
    Fire(OnGetLevelColor, this, Level, AColor);
}

bool TCustomcvTreeListControl::IsExistFooterCell(int Column) {
    // Starts false: without a handler, no column has a footer cell.
    bool exist = false;
    Fire(OnIsExistFooterCell, this, Column, exist);
    return exist;
}
