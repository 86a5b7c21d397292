// The tree list's mouse: MouseDown picks an operation by the hit code and
// enters its interaction state, MouseMove runs it (sizing lines within their
// limits, pressed looks, the 5-pixel drag threshold, row selection by
// dragging), MouseUp applies it. The delayed editor start and the
// row-selection auto-scroll timer live here too.
#include "treelist/TreeList.h"

#include "treelist/TreeListControl.h"

#include "editors/InplaceEdit.h"
#include "platform/ui/Focus.h"
#include "platform/ui/Input.h"
#include "platform/ui/Messages.h"
#include "platform/ui/SystemMetrics.h"
#include "platform/ui/Timers.h"
#include "platform/ui/Window.h"

#include <algorithm>
#include <cstdlib>

namespace {

// Timer ids are per window. The editor delay uses id 2; the row-selection auto-scroll uses id 1
// and fires every 60 milliseconds.
constexpr UINT_PTR EditorDelayTimerId = 2;
constexpr UINT_PTR DragScrollTimerId = 1;
constexpr UINT DragScrollInterval = 60;
// A press turns into a drag once the pointer leaves this square around it.
constexpr int DragThreshold = 5;
// The widest a band or column may be sized with OptionsEx bit 11.
constexpr int UnlimitedSizingMaximum = 100000;
// These OptionsEx bits are tested below. Without bit 17 or bit 19, a press on the band or header
// indicator is not taken as a button press.
constexpr unsigned tloex_UnlimitedSizing = 1u << 11;
constexpr unsigned tloex_BandButton = 1u << 17;
constexpr unsigned tloex_HeaderButton = 1u << 19;
// The hot header parts of a column's filter button and of the strip beside
// it, where a press does nothing.
constexpr int FilterButtonPart = 2;
constexpr int FilterStripPart = 3;

// The one delayed editor start of the process: the window whose timer runs
// (nullptr when none). Only that control may open an editor from it.
HWND DelayedEditWindow = nullptr;
// The direction of the row-selection auto-scroll timer.
bool DragScrollUp = false;

// True once either axis has moved more than DragThreshold. For example, after a press at
// (100,100), a move to (106,100) leaves the square but (105,105) does not.
bool LeftSquare(TPoint Down, int X, int Y) {
    return std::abs(X - Down.X) > DragThreshold || std::abs(Y - Down.Y) > DragThreshold;
}

} // namespace

// Runs on each tick. The timer stops itself once the window is no longer a tree list or its state
// has left 6, the state a left press on a node enters.
void cvTL::DragScrollTimerProc(HWND Wnd, UINT Msg, UINT_PTR Id, DWORD Time) {
    (void)Msg, (void)Time;
    auto* tree = dynamic_cast<TCustomcvTreeList*>(FindControl(Wnd));
    if (!tree || tree->State() != 6) {
        KillTimer(Wnd, Id);
        return;
    }
    // DragScrollUp holds the direction SelectRowsByDragging set last.
    tree->DragScrollRows(DragScrollUp);
}

// Delayed editor start --------------------------------------------------------------

void TCustomcvTreeList::CancelDelayedEdit() {
    if (DelayedEditWindow) KillTimer(DelayedEditWindow, EditorDelayTimerId);
    DelayedEditWindow = nullptr;
}

void TCustomcvTreeList::StartDelayedEdit() {
    // There is only one delayed start across all tree lists. Starting one first kills any other
    // window's pending timer, then arms this window's timer for one double-click time.
    CancelDelayedEdit();
    SetTimer(FHandle, EditorDelayTimerId, GetDoubleClickTime());
    DelayedEditWindow = FHandle;
}

// True for any control's pending start, not just this one's, so no second start begins while one
// waits.
bool TCustomcvTreeList::IsDelayedEditPending() {
    return DelayedEditWindow != nullptr;
}

void TCustomcvTreeList::HandleTimer(UINT_PTR Id) {
    if (Id != EditorDelayTimerId) return;
    KillTimer(FHandle, EditorDelayTimerId);
    // If another control has taken the shared slot, this tick only stops its own timer.
    if (DelayedEditWindow != FHandle) return;
    DelayedEditWindow = nullptr;
    // The editor opens only if the state is still 0 and the focus is still inside. A double click
    // in the meantime has already cancelled the start.
    if (FState == 0 && IsFocusedInside()) ShowEditor();
}

void TCustomcvTreeList::CancelOwnDelayedEdit() {
    // Cancels only this control's own pending start and leaves another control's alone.
    if (HandleAllocated() && DelayedEditWindow == FHandle) CancelDelayedEdit();
}

// Sizing ---------------------------------------------------------------------------

int TCustomcvTreeList::BandHeaderHeightFor(int Rows) const {
    // The fixed part of the current band header plus one line per row. For example, with a height
    // of 40 and 2 rows of 17, the fixed part is 6, so 3 rows give 57.
    return Rows * FBandLineHeight + (FBandHeaderHeight - FBandRowCount * FBandLineHeight);
}

void TCustomcvTreeList::StartSizing(Byte State, int Coord) {
    SetState(State);
    // MoveSizingLine and EndSizing call DrawSizingLine at the old coordinate before changing it,
    // which pairs with the draw here.
    FSizingStart = Coord;
    FSizingCoord = Coord;
    DrawSizingLine();
}

int TCustomcvTreeList::LimitSizingCoord(int Coord) {
    const TcvTreeListDrawInfo info = CalcDrawInfo();
    const TRect client = ClientRect();
    switch (FState) {
    // A band edge stays at least the band's minimum width right of its left edge (band 0 also adds
    // the group indent). It stays at most two pixels inside the client area unless the
    // unlimited-sizing bit is set.
    case 8: {
        const TcvTreeListBandInfo* band = FindBand(info, FLastHit.Band);
        if (!band) return Coord;
        const int minimum = band->Bounds.Left + GetBandMinWidth(FLastHit.Band) +
                            (FLastHit.Band == 0 ? GetGroupIndentWidth() : 0);
        const int maximum = (FOptionsEx & tloex_UnlimitedSizing) ? UnlimitedSizingMaximum : client.Right - 2;
        // std::max keeps the bounds in order, so a client narrower than the minimum pins the line
        // at the minimum.
        return std::clamp(Coord, minimum, std::max(minimum, maximum));
    }
    case 1: {
        const TcvTreeListHeaderCellInfo* cell = FindHeaderCell(info, FLastHit.Column);
        if (!cell) return Coord;
        // Only the first column of band 0 carries the group indent.
        const bool firstColumn = cell->Band == 0 && cell->Position == 0;
        const int minimum =
            cell->Bounds.Left + GetColumnMinWidth(FLastHit.Column) + (firstColumn ? GetGroupIndentWidth() : 0);
        // The first of these that applies sets the maximum: the unlimited value, the client edge
        // when a column edge sizes the band and no bands are shown, the band's right edge, or else
        // the client edge.
        int maximum;
        if (!IsAutoWidth() && (FOptionsEx & tloex_UnlimitedSizing))
            maximum = UnlimitedSizingMaximum;
        else if ((FOptionsEx & tloex_ColumnEdgeSizesBand) && !FShowBands)
            maximum = client.Right - 1;
        else if (const TcvTreeListBandInfo* band = FindBand(info, cell->Band))
            maximum = band->Bounds.Right;
        else
            maximum = client.Right - 1;
        return std::clamp(Coord, minimum, std::max(minimum, maximum));
    }
    case 12: {
        // The line snaps to the band-row boundary nearest to the pointer.
        const int top = info.Areas.BandHeader.Top;
        // For example, with a fixed part of 6 and lines of 17, the cut between 1 and 2 rows lies
        // at top+31, so a pointer at top+35 snaps the line to top+40.
        int rows = 1;
        while (Coord > top + (BandHeaderHeightFor(rows) + BandHeaderHeightFor(rows + 1)) / 2)
            ++rows;
        return top + BandHeaderHeightFor(rows);
    }
    case 13: {
        // Rounds to the nearest whole header row, from one up to the panel maximum. For example,
        // with rows of 20 and the pointer 47 below the top, (47+10)/20 is 2, so the line goes to
        // top+40.
        if (IsRectEmpty(info.Areas.Header) || FHeaderRowHeight <= 0) return Coord;
        const int top = info.Areas.Header.Top;
        const int rows = std::clamp((Coord - top + FHeaderRowHeight / 2) / FHeaderRowHeight, 1,
                                    std::max(GetHeaderPanelMaxRowCount(), 1));
        return top + rows * FHeaderRowHeight;
    }
    // The row's bottom cannot go above the height GetRowHeight gives the node for FRowHeight, nor
    // past the footer or the client bottom. A row with a negative Top is not limited.
    case 14: {
        const TRect row = GetNodeRowRect(FPressedNode, false);
        if (row.Top < 0) return Coord;
        const int minimum = row.Top + GetRowHeight(FPressedNode, FRowHeight, true);
        const int maximum = IsRectEmpty(info.Areas.Footer) ? client.Bottom - 1 : info.Areas.Footer.Top - 1;
        return std::clamp(Coord, minimum, std::max(minimum, maximum));
    }
    default:
        return Coord;
    }
}

void TCustomcvTreeList::MoveSizingLine(int Coord) {
    const int limited = LimitSizingCoord(Coord);
    // Redraws only when the limited coordinate actually changes.
    if (limited == FSizingCoord) return;
    DrawSizingLine();
    FSizingCoord = limited;
    DrawSizingLine();
}

void TCustomcvTreeList::EndSizing(int Coord) {
    // The state is read before SetState(0) clears it.
    const Byte state = FState;
    // Removes the line before anything is resized.
    DrawSizingLine();
    const int coord = LimitSizingCoord(Coord);
    SetState(0);
    const TcvTreeListDrawInfo info = CalcDrawInfo();
    // One layout and repaint for whatever the result changes.
    TUpdateGuard<TCustomcvTreeList> update(this);
    switch (state) {
    case 8:
        // An edge released where it was pressed changes nothing, and no width event fires.
        if (coord == FSizingStart) break;
        if (const TcvTreeListBandInfo* band = FindBand(info, FLastHit.Band)) {
            // For example, a band with its left edge at 100 and the line at 249 gets width 151.
            const int width = coord - band->Bounds.Left + 2;
            if (IsAutoWidth())
                SizeBandAutoWidth(FLastHit.Band, width);
            else
                SizeBandWidth(FLastHit.Band, width);
            DoChangedColumnsWidth();
        }
        break;
    case 1:
        if (coord == FSizingStart) break;
        if (const TcvTreeListHeaderCellInfo* cell = FindHeaderCell(info, FLastHit.Column)) {
            const int width = coord - cell->Bounds.Left + 1;
            if ((FOptionsEx & tloex_ColumnEdgeSizesBand) && !IsAutoWidth() && GetBandRowCountOf(cell->Band) < 2)
                SizeColumnInSingleRowBand(FLastHit.Column, width);
            else
                SizeColumnAutoWidth(FLastHit.Column, width);
            DoChangedColumnsWidth();
        }
        break;
    case 12: {
        const int top = info.Areas.BandHeader.Top;
        // Counts the rows whose full height fits above the line, capped at GetBandMaxRowCount. For
        // example, with a fixed part of 6 and lines of 17, a line at top+40 gives 2.
        int rows = 0;
        while (rows < GetBandMaxRowCount() && coord >= top + BandHeaderHeightFor(rows + 1))
            ++rows;
        SizeBandRowCount(rows);
        break;
    }
    // Same rounding as LimitSizingCoord, with at least one row.
    case 13:
        if (FHeaderRowHeight > 0)
            SizeHeaderPanelRowCount(
                std::max((coord - info.Areas.Header.Top + FHeaderRowHeight / 2) / FHeaderRowHeight, 1));
        break;
    case 14:
        if (coord != FSizingStart && FPressedNode) SizeRowHeightTo(coord);
        break;
    default:
        break;
    }
}

void TCustomcvTreeList::SizeRowHeightTo(int Bottom) {
    const TRect row = GetNodeRowRect(FPressedNode, false);
    if (row.Top < 0) return;
    const int dragged = Bottom - row.Top;
    // Takes the largest setting from FMinRowHeight up whose resulting row height fits the dragged
    // height. If none fits, FDefaultRowHeight is used.
    int chosen = FDefaultRowHeight;
    for (int height = FMinRowHeight; height <= dragged; ++height)
        if (GetRowHeight(FPressedNode, height, true) <= dragged) chosen = height;
    SizeDefaultRowHeight(chosen);
}

const TcvTreeListBandInfo* TCustomcvTreeList::FindBand(const TcvTreeListDrawInfo& Info, int Band) {
    // The returned pointer points into Info, so it stays valid only while Info lives.
    for (const TcvTreeListBandInfo& band : Info.Bands)
        if (band.Band == Band) return &band;
    return nullptr;
}

// MouseDown ----------------------------------------------------------------------------

bool TCustomcvTreeList::IsNodeAreaKind(int Kind) {
    // Hit kinds on a node row. A right press on any of them also goes through NodeMouseDown.
    switch (Kind) {
    case htImage:
    case htStateImage:
    case htCell:
    case htNewItemRow:
    case htRowFooter:
    case htPreview:
        return true;
    default:
        return false;
    }
}

void TCustomcvTreeList::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
    // An editor that blocks the host's mouse keeps the press to itself.
    if (FState == 2 && FInplaceEditor && FInplaceEditor->BlocksHostMouse()) return;
    if (FInplaceEditor && !FInplaceEditor->IsStateFlagSet()) HideEditorAndFocus();
    // The per-press flags are reset before any early return.
    FSelectionBracketOpen = false;
    FDeferredSingleSelect = false;
    FNewItemRowClicked = false;
    bool wasFocused = true;
    if (!ComponentState().Contains(csDesigning) && CanFocus()) {
        // wasFocused comes from ButtonDown's reading taken before the window took the focus. A
        // press that gives the control the focus therefore never starts a delayed edit.
        wasFocused = FFocusedBeforePress && IsFocusedInside();
        SetFocus();
        if (!IsFocusedInside()) {
            // Another control kept the focus (a failed validation): the click is dropped.
            ReleaseCapture();
            return;
        }
    }
    // FLastHit stays for MouseUp's same-cell check and for the band and column LimitSizingCoord
    // and EndSizing read.
    GetHitInfo({X, Y}, FLastHit);
    const TcvTreeListHitInfo& hit = FLastHit;
    // A right press during an operation cancels it.
    if (FState != 0 && Button == mbRight) CancelMouseOperation();
    const bool doubleClick = Shift.Contains(ssDouble);
    // A header press starts its operation and returns before the base MouseDown runs.
    if (Button == mbLeft && FState == 0 && HeaderMouseDown(hit, doubleClick)) return;
    if (Button == mbLeft && hit.Kind == htFilterBar && IsInFilterPanelButton({X, Y})) SetFilterPanelButtonHot(true);
    bool clickEnded = false;
    // clickEnded is true when NodeMouseDown handled an expand button, a double click or a
    // Ctrl/Shift selection. No second DblClick or panning follows then.
    if (FState == 0 && (Button == mbLeft || (Button == mbRight && IsNodeAreaKind(hit.Kind))))
        clickEnded = NodeMouseDown(Button, Shift, X, Y, wasFocused);
    else if (FState == 2)
        HideEditorAndFocus();
    // Double clicks on empty space or on the kinds from htButton to htOutside raise DblClick here.
    if (!clickEnded && Button == mbLeft && doubleClick && IsDblClickEnabled() &&
        (hit.Kind == htNowhere || (hit.Kind >= htButton && hit.Kind <= htOutside)))
        DblClick();
    if (!clickEnded && Button == mbMiddle && FState == 0) Panning();
    TCustomcvContainer::MouseDown(Button, Shift, X, Y);
}

bool TCustomcvTreeList::HeaderMouseDown(const TcvTreeListHitInfo& Hit, bool DoubleClick) {
    switch (Hit.Kind) {
    case htBandEdge:
        // A double click on an edge best-fits at once; a single press starts sizing along X.
        if (Hit.Band < 0) return false;
        if (DoubleClick)
            BandEdgeDblClick(Hit.Band);
        else
            StartSizing(8, Hit.X);
        return true;
    case htColumnEdge:
        if (Hit.Column < 0) return false;
        if (DoubleClick)
            ColumnEdgeDblClick(Hit.Column);
        else
            StartSizing(1, Hit.X);
        return true;
    case htBandHeightEdge:
    case htHeaderHeightEdge:
    case htRowHeightEdge:
        FPressedNode = Hit.Node;
        // The state is 12 plus the hit kind's offset from htBandHeightEdge. FPressedNode gives the
        // row-height case its node.
        StartSizing(Byte(12 + Hit.Kind - htBandHeightEdge), Hit.Y);
        return true;
    case htBandHeader:
        SetState(10);
        FPressedBand = Hit.Band;
        FBandDown = true;
        // The press point is the centre of MouseMove's drag threshold square.
        FMouseDownPoint = {Hit.X, Hit.Y};
        InvalidateBandHeader();
        return true;
    case htColumnHeader:
        // A press on the filter button enters state 15. A press on the strip beside it starts
        // nothing, yet the press is still used up and the header repainted.
        if (IsFilterActive() && HotHeaderPart() == FilterButtonPart) {
            SetState(15);
            FFilterButtonColumn = Hit.Column;
            FFilterButtonDown = true;
        } else if (!IsFilterActive() || HotHeaderPart() != FilterStripPart) {
            SetState(4);
            FPressedColumn = Hit.Column;
            FColumnDown = true;
            FMouseDownPoint = {Hit.X, Hit.Y};
        }
        InvalidateHeader();
        return true;
    case htBandIndicator:
        if (!(FOptionsEx & tloex_BandButton)) return false;
        SetState(11);
        FBandButtonDown = true;
        InvalidateBandCorner();
        return true;
    case htHeaderIndicator:
        if (!(FOptionsEx & tloex_HeaderButton)) return false;
        SetState(7);
        FHeaderButtonDown = true;
        InvalidateHeaderCorner();
        return true;
    default:
        return false;
    }
}

void TCustomcvTreeList::SetFilterPanelButtonHot(bool Value) {
    FFilterPanelButtonHot = Value;
    // State 16 marks the hot filter-bar button until MouseUp.
    SetState(Value ? 16 : 0);
    InvalidateAreaNow(CalcRectInfo().FilterBar);
    // The button's hint: after a pause over it, gone when the pointer goes.
    if (Value)
        ShowFilterHint(false);
    else
        HideFilterHint();
}

int TCustomcvTreeList::HotHeaderPart() const {
    // The hot-track kind counts as a header part only when no node is hot.
    return FHotTrack.Node ? 0 : FHotTrack.Kind;
}

int TCustomcvTreeList::GetHeaderButtonState(int Column) const {
    if (!IsFilterActive() || !IsFilterButtonShown()) return 0;
    // Pressed only while state 15 holds this column's button down; active while the pointer is
    // over it.
    int state = cvTL::fbsShown;
    if (FState == 15 && FFilterButtonDown && FFilterButtonColumn == Column) state |= cvTL::fbsPressed;
    if (FHotTrack.Column == Column && HotHeaderPart() == FilterButtonPart) state |= cvTL::fbsActive;
    return state;
}

bool TCustomcvTreeList::IsHeaderHotPart(TPoint Point, int Column, Byte& Part) const {
    if (!(GetHeaderButtonState(Column) & cvTL::fbsShown)) return false;
    // The layout is computed afresh; nothing of this object changes.
    const TcvTreeListDrawInfo info = const_cast<TCustomcvTreeList*>(this)->CalcDrawInfo();
    const TcvTreeListHeaderCellInfo* cell = FindHeaderCell(info, Column);
    // The button sits inside the header's frame and shows only when it fits.
    constexpr int FrameWidth = 1;
    // The button takes FilterButtonWidth pixels left of the right frame, and a point on the frame
    // itself is outside it.
    if (!cell || cell->Bounds.Width() < cvTL::FilterButtonWidth + 2 * FrameWidth) return false;
    const int right = cell->Bounds.Right - FrameWidth;
    if (Point.X < right - cvTL::FilterButtonWidth || Point.X >= right) return false;
    Part = FilterButtonPart;
    return true;
}

bool TCustomcvTreeList::NodeMouseDown(TMouseButton Button, TShiftState Shift, int X, int Y, bool WasFocused) {
    const TcvTreeListHitInfo& hit = FLastHit;
    // An expand button toggles its node on any press and cancels the pending edit.
    if (hit.Kind == htButton) {
        CancelDelayedEdit();
        if (hit.Node) hit.Node->SetExpanded(!hit.Node->Expanded());
        if (Shift.Contains(ssDouble) && IsDblClickEnabled()) DblClick();
        return true;
    }
    const bool nodeArea = IsNodeAreaKind(hit.Kind) || hit.Kind == htButton;
    if (Shift.Contains(ssDouble) && nodeArea) {
        CancelDelayedEdit();
        if (FDblClkExpanding && hit.Node) hit.Node->SetExpanded(!hit.Node->Expanded());
        if (IsDblClickEnabled()) DblClick();
        return true;
    }
    // A press off any column keeps the focused column.
    const int clickedColumn = hit.Column >= 0 ? GetVisibleIndex(hit.Column) : GetFocusedColumn();
    if (hit.Kind == htNewItemRow) {
        // EnsureCellEdit is asked for a focused node; if there still is none, the press ends.
        if (!FFocusedNode) EnsureCellEdit();
        if (!FFocusedNode) return false;
        const bool wasActive = FNewItemRowActive;
        const int oldColumn = GetFocusedColumn();
        SetFocusedColumn(clickedColumn);
        SetNewItemRowActive(true);
        FNewItemRowClicked = true;
        // A second left press on the same column of an already active new-item row, with the
        // control focused beforehand, starts the delayed edit.
        if (Button == mbLeft && !IsRowSelect() && hit.Column >= 0 && wasActive && oldColumn == GetFocusedColumn() &&
            WasFocused && FState != 2 && !IsDelayedEditPending())
            StartDelayedEdit();
        return false;
    }
    // Only node rows and the indicator go further.
    if (!hit.Node || !(nodeArea || hit.Kind == htIndicator)) return false;
    // A left press off the indicator enters state 6, which MouseMove turns into a drag or a row
    // selection.
    if (Button == mbLeft && hit.Kind != htIndicator) SetState(6);
    FPressedNode = hit.Node;
    SetNewItemRowActive(false);
    BeginSelectionChange();
    const TScopeGuard bracket([this] { EndSelectionChange(); });
    // FPrevFocusedNode later tells whether the press hit the focused node, and gives Shift its
    // default anchor.
    FPrevFocusedNode = FFocusedNode;
    const int oldColumn = GetFocusedColumn();
    SetFocusedCell(hit.Node, clickedColumn, true);
    FMouseDownPoint = {X, Y};
    if (FFocusedNode && IsMultiSelect()) {
        FShiftExtension = false;
        const bool ctrl = Shift.Contains(ssCtrl);
        const bool shift = Shift.Contains(ssShift);
        if (ctrl || shift) {
            BeginSelectionChange();
            const TScopeGuard nested([this] { EndSelectionChange(); });
            // FSelectionBracketOpen stops PressedNodeMove from clearing this Ctrl/Shift selection
            // when a drag begins.
            FSelectionBracketOpen = true;
            if (!shift) {
                SetNodeSelected(FFocusedNode, !IsNodeSelected(FFocusedNode));
                SetSelectionAnchor(FFocusedNode);
                return true;
            }
            // Shift without an anchor takes the node focused before the press. Ctrl+Shift adds the
            // range; Shift alone replaces the selection with it.
            if (!FSelectionAnchor) SetSelectionAnchor(FPrevFocusedNode);
            if (!ctrl) ClearSelection();
            if (FSelectionAnchor)
                SelectNodeRange(FSelectionAnchor, FFocusedNode);
            else
                SetNodeSelected(FFocusedNode, !IsNodeSelected(FFocusedNode));
            return true;
        }
        // A press on an unselected node makes it the only selection at once. On a selected node, a
        // non-right press defers the narrowing to MouseUp, and a drag cancels it.
        if (!IsNodeSelected(FFocusedNode)) {
            {
                BeginSelectionChange();
                const TScopeGuard clearing([this] { EndSelectionChange(); });
                ClearSelection();
            }
            SetNodeSelected(FFocusedNode, true);
            SetSelectionAnchor(FFocusedNode);
        } else if (Button != mbRight) {
            FDeferredSingleSelect = true;
        }
    }
    // The rest applies only to left presses on a cell in cell mode.
    if (Button != mbLeft || hit.Kind != htCell || hit.Column < 0 || IsRowSelect()) return false;
    const bool sameNode = FFocusedNode == FPrevFocusedNode;
    // An immediate-editor click opens the editor now and hands the press on to it.
    if (IsImmediateEditorClick()) {
        SetState(0);
        ShowEditor();
        if (FState == 2 && FInplaceEditor) FInplaceEditor->ForwardMouseDown(X, Y);
    } else if (sameNode && oldColumn == GetFocusedColumn() && WasFocused && FState != 2 && !IsDelayedEditPending()) {
        StartDelayedEdit();
    }
    return false;
}

// MouseMove ----------------------------------------------------------------------------

void TCustomcvTreeList::MouseMove(TShiftState Shift, int X, int Y) {
    TcvTreeListHitInfo hit;
    GetHitInfo({X, Y}, hit);
    // State 6 ends once a move arrives without the left button held.
    if (!Shift.Contains(ssLeft) && FState == 6) SetState(0);
    switch (FState) {
    case 8:
    case 1:
        // Width edges follow X; height edges follow Y.
        MoveSizingLine(X);
        break;
    case 12:
    case 13:
    case 14:
        MoveSizingLine(Y);
        break;
    case 10:
        // A pressed band or column header starts its drag once the pointer leaves the threshold
        // square, if dragging is allowed.
        if (FPressedBand >= 0 && CanBandDragging(FPressedBand) && LeftSquare(FMouseDownPoint, X, Y))
            StartBandDragging(FPressedBand);
        break;
    case 4:
        if (FPressedColumn >= 0 && CanHeaderDragging(FPressedColumn) && LeftSquare(FMouseDownPoint, X, Y))
            DoStartHeaderDragging(FPressedColumn);
        break;
    case 6:
        PressedNodeMove(X, Y);
        break;
    default:
        break;
    }
    // Pressed looks and hot tracking follow every move, whatever the state.
    FollowPressedLooks(hit);
    UpdateHotTrack(hit);
    TCustomcvContainer::MouseMove(Shift, X, Y);
}

void TCustomcvTreeList::PressedNodeMove(int X, int Y) {
    // Without automatic drag, holding the button selects rows by dragging. With it, nothing
    // happens until the pointer leaves the threshold square.
    if (DragMode() != dmAutomatic) {
        if (CanMouseSelectRows() && Count() > 0) SelectRowsByDragging(Y);
        return;
    }
    if (!LeftSquare(FMouseDownPoint, X, Y)) return;
    TcvTreeListNode* node = FPressedNode ? FPressedNode : GetHitNode(X, Y);
    if (node) {
        // A Ctrl/Shift selection made by the press is kept; otherwise the pressed node becomes the
        // only selection.
        if (!FSelectionBracketOpen) ClearSelection();
        SetFocusedCell(node, GetFocusedColumn(), true);
        SetNodeSelected(node, true);
    }
    FSelectionBracketOpen = false;
    FDeferredSingleSelect = false;
    // The drag carries the pressed node, wherever the pointer is when the
    // drag itself starts.
    if (!DragNode()) SetDragNode(node);
    BeginDrag(false);
}

void TCustomcvTreeList::SelectRowsByDragging(int Y) {
    const TRect rows = CalcRectInfo().Rows;
    // Inside the rows, the focus follows the pointer's row and the auto-scroll stops. In
    // multi-select, the focused node becomes the only selection.
    if (Y >= rows.Top && Y < rows.Bottom) {
        TcvTreeListNode* node = GetHitNode(rows.Left, Y);
        if (node && node != FFocusedNode) SetFocusedCell(node, GetFocusedColumn(), true);
        KillTimer(FHandle, DragScrollTimerId);
        if (IsMultiSelect() && FFocusedNode) {
            ClearSelection();
            SetNodeSelected(FFocusedNode, true);
        }
        return;
    }
    // Above or below the rows, the focus goes to the top or bottom visible row. Each such move
    // re-arms the same timer id, which keeps scrolling toward the pointer.
    DragScrollUp = Y < rows.Top;
    const int row = DragScrollUp ? GetTopRowIndex() : GetTopRowIndex() + FVisibleRowCount - 1;
    if (row != GetFocusedRowIndex()) SetFocusedRowIndex(row);
    SetTimer(FHandle, DragScrollTimerId, DragScrollInterval, cvTL::DragScrollTimerProc);
}

void TCustomcvTreeList::FollowPressedLooks(const TcvTreeListHitInfo& Hit) {
    // Each pressed look stays on only while the pointer is over the part that was pressed, and it
    // repaints only when that changes.
    auto follow = [](bool& Flag, bool Value, const std::function<void()>& Repaint) {
        if (Flag == Value) return;
        Flag = Value;
        Repaint();
    };
    switch (FState) {
    case 10:
        follow(FBandDown, Hit.Kind == htBandHeader && Hit.Band == FPressedBand, [this] { InvalidateBandHeader(); });
        break;
    case 15:
        follow(FFilterButtonDown,
               Hit.Kind == htColumnHeader && Hit.Column == FFilterButtonColumn && HotHeaderPart() == FilterButtonPart,
               [this] { InvalidateHeader(); });
        break;
    case 4:
        follow(FColumnDown, Hit.Kind == htColumnHeader && Hit.Column == FPressedColumn,
               [this] { InvalidateHeader(); });
        break;
    case 11:
        follow(FBandButtonDown, Hit.Kind == htBandIndicator, [this] { InvalidateBandCorner(); });
        break;
    case 7:
        follow(FHeaderButtonDown, Hit.Kind == htHeaderIndicator, [this] { InvalidateHeaderCorner(); });
        break;
    default:
        break;
    }
}

// MouseUp ------------------------------------------------------------------------------

void TCustomcvTreeList::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
    BeginSelectionChange();
    const TScopeGuard bracket([this] { EndSelectionChange(); });
    TcvTreeListHitInfo hit;
    GetHitInfo({X, Y}, hit);
    // The state is saved here because CancelMouseOperation and EndSizing reset it.
    const Byte state = FState;
    switch (state) {
    case 8:
    case 1:
    case 12:
    case 13:
    case 14:
        EndSizing(state == 8 || state == 1 ? X : Y);
        break;
    case 10: {
        // The pressed band is read before CancelMouseOperation, and the click counts only when the
        // release is over that same band.
        const int band = FPressedBand;
        CancelMouseOperation();
        if (hit.Kind == htBandHeader && hit.Band == band) DoBandClick(band);
        break;
    }
    case 9:
        EndBandDrag(true);
        break;
    case 15: {
        const int column = FFilterButtonColumn;
        CancelMouseOperation();
        if (hit.Kind == htColumnHeader && hit.Column == column && HotHeaderPart() == FilterButtonPart &&
            !ComponentState().Contains(csDesigning))
            FilterDropDown(column);
        break;
    }
    case 16: {
        const bool hot = FFilterPanelButtonHot;
        CancelMouseOperation();
        // FilterDropDownClosed runs only if the button was still hot at release.
        if (hot) FilterDropDownClosed();
        break;
    }
    case 4: {
        const int column = FPressedColumn;
        CancelMouseOperation();
        if (hit.Kind == htColumnHeader && hit.Column == column)
            ClickColumnHeader(column, Shift.Contains(ssShift), Shift.Contains(ssCtrl));
        break;
    }
    case 3:
        EndColumnDrag(true);
        break;
    case 11:
    case 7: {
        // The button's pressed look tells whether the release is still over it.
        const bool down = state == 11 ? FBandButtonDown : FHeaderButtonDown;
        CancelMouseOperation();
        if (down && state == 11) DoBandButtonClick();
        if (down && state == 7) DoHeaderButtonClick();
        break;
    }
    default:
        break;
    }
    // A press on an already selected node that did not become a drag narrows the selection to that
    // node now.
    if (FDeferredSingleSelect) {
        FDeferredSingleSelect = false;
        ClearSelection();
        SetNodeSelected(FFocusedNode, true);
        SetSelectionAnchor(FFocusedNode);
    }
    const bool nodeClick = FState == 2 || FState == 5 || FState == 6;
    // A release on the same kind, row and column as the press opens the editor, if
    // EditorConvertsDblClick allows it. With Shift or Ctrl held, the state is only reset.
    if ((nodeClick || FNewItemRowClicked) && EditorConvertsDblClick() && !IsRowSelect() && Button == mbLeft &&
        hit.Column == FLastHit.Column && hit.Row == FLastHit.Row && hit.Kind == FLastHit.Kind &&
        (hit.Kind == htNewItemRow || (hit.Kind == htCell && FFocusedNode == hit.Node))) {
        SetState(0);
        if (!Shift.Contains(ssShift) && !Shift.Contains(ssCtrl)) {
            ShowEditor();
            if (FState == 2 && FInplaceEditor) FInplaceEditor->ActivateByClick();
        }
    }
    FNewItemRowClicked = false;
    // A node press that did not become a drag leaves state 6 here.
    if (FState == 6) SetState(0);
    if (nodeClick) Click();
    TCustomcvContainer::MouseUp(Button, Shift, X, Y);
}

// Messages ------------------------------------------------------------------------------

void TCustomcvTreeList::ButtonDown(TMessage& Message) {
    // The window takes the focus before MouseDown runs; the click needs to
    // know whether it had it already.
    FFocusedBeforePress = IsFocusedInside();
    // MouseDown decides when an automatic drag begins (after the threshold),
    // so the framework's immediate start is bypassed.
    const bool left = Message.Msg == WM_LBUTTONDOWN || Message.Msg == WM_LBUTTONDBLCLK;
    // Right and middle presses, manual drag mode, a drag already running and design time all go
    // straight through.
    if (!left || DragMode() != dmAutomatic || Dragging() || ComponentState().Contains(csDesigning)) {
        TCustomcvContainer::WndProc(Message);
        return;
    }
    // The drag mode is manual only while the base handler runs; the guard restores automatic on
    // every exit.
    SetDragMode(dmManual);
    const TScopeGuard automatic([this] { SetDragMode(dmAutomatic); });
    TCustomcvContainer::WndProc(Message);
}

bool TCustomcvTreeList::DragKeyDown(Word Key) {
    // During an automatic drag, Escape cancels it and the keypad plus and minus keys expand or
    // collapse the node under the cursor. True means the key was used.
    if (DragMode() != dmAutomatic || !Dragging()) return false;
    if (Key == VK_ESCAPE) {
        EndDrag(false);
        return true;
    }
    if (Key != VK_ADD && Key != VK_SUBTRACT) return false;
    TPoint point;
    GetCursorPos(point);
    point = ScreenToClient(point);
    TcvTreeListNode* node = GetHitNode(point.X, point.Y);
    const bool expand = Key == VK_ADD;
    // Only parents whose expanded state would actually change are touched.
    if (node && node->HasChildren() && node->Expanded() != expand) node->SetExpanded(expand);
    return true;
}

// The control's sizing results and header clicks ------------------------------------------

void TCustomcvTreeListControl::SizeBandWidth(int Band, int Width) {
    // An index with no visible band does nothing.
    if (TcvTreeListBand* band = VisibleBand(Band)) band->SetWidth(Width);
}

void TCustomcvTreeListControl::SizeColumnWidth(int Column, int Width) {
    TcvTreeListColumn* column = Columns(Column);
    // A column with sizing off keeps its width; a change clears the cached layout.
    if (!column || !column->Sizing()) return;
    column->SizeWidth(Width);
    ClearLayoutCache();
}

void TCustomcvTreeListControl::BandEdgeDblClick(int Band) {
    {
        // Best-fits every column in every row of the band under one update, then fires the width
        // event once.
        TUpdateGuard<TCustomcvTreeList> update(this);
        for (int row = 0; row < GetBandRowCountOf(Band); ++row)
            for (int position = 0; position < GetColumnCountInBandRow(Band, row); ++position)
                ApplyBestFit(Columns(GetColumnAt(Band, row, position)));
    }
    DoChangedColumnsWidth();
}

void TCustomcvTreeListControl::ColumnEdgeDblClick(int Column) {
    ApplyBestFit(Columns(Column));
    DoChangedColumnsWidth();
}

void TCustomcvTreeListControl::DoBandButtonClick() {
    Fire(OnBandButtonClick, this);
}

void TCustomcvTreeListControl::DoBandClick(int Band) {
    Fire(OnBandClick, this, VisibleBand(Band));
}

void TCustomcvTreeListControl::DoChangedColumnsWidth() {
    Fire(OnChangedColumnsWidth, this);
}

void TCustomcvTreeListControl::DoHeaderButtonClick() {
    Fire(OnHeaderButtonClick, this);
}
